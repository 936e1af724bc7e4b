// TempDir: a fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillonet::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // path() + "/" + relative.
  std::string file(std::string_view relative) const;
  // Writes `bytes` to path()/relative, creating the directories on the way.
  std::string write(std::string_view relative, std::string_view bytes) const;
  // Creates the directory path()/relative and those on the way.
  std::string mkdir(std::string_view relative) const;

 private:
  std::string m_path;
};

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// The names in a directory in the order the system lists them, "." and ".." left out
// (none when it cannot be read).
std::vector<std::string> namesIn(const std::string& directory);

}  // namespace quillonet::testing
