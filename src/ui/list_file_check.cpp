#include "ui/list_file_check.h"

#include <cstdio>

#include "core/index_build.h"
#include "platform/raw_file.h"
#include "state/index_store.h"
#include "support/decimal.h"

namespace quillonet::ui {
namespace {

// The first line of a file, without its line end; nothing when it cannot be opened.
bool readFirstLine(const std::string& path, std::string& line) {
  platform::RawFile file;
  if (file.openForReading(path) != 0) return false;
  char buffer[64];
  const std::size_t size = file.read(buffer, sizeof buffer);
  file.close();
  line.assign(buffer, size);
  const std::size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);
  return true;
}

}  // namespace

std::vector<std::string> listFileProblems(std::string_view programDirectory) {
  std::vector<std::string> problems;
  const std::string version = decimal(FORMAT_VERSION);
  for (const std::string_view name : {kStopWordFileName, kPatternFileName}) {
    const std::string path = std::string(programDirectory) + "/" + std::string(name);
    std::string firstLine;
    if (!readFirstLine(path, firstLine)) {
      problems.push_back(path + ": missing or unreadable; building an index will stop");
    } else if (firstLine != version) {
      problems.push_back(path + ": does not begin with the version line " + version);
    }
  }
  return problems;
}

void checkListFiles(std::string_view programDirectory) {
  for (const std::string& problem : listFileProblems(programDirectory))
    std::fprintf(stderr, "quillonet: %s\n", problem.c_str());
}

}  // namespace quillonet::ui
