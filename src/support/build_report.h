// BuildReport: what one build met that did not stop it: the entries that could not be
// indexed (full path and reason, in the order the build met them) and the tables that
// filled. The build and every reader of documents add to it; the skins show it once,
// when the build ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet {

struct BuildProblem {
  std::string path;    // the entry's full path, bytes as the system gave them
  std::string reason;  // why it is not in the index, such as "Error 2: file not found"
};

class BuildReport {
 public:
  // A new build begins: the problems and notices of the one before are forgotten.
  void clear();

  // One entry that could not be indexed. The reason is its kind: the report counts the
  // entries by reason.
  void addProblem(std::string_view path, std::string_view reason);
  // The word table found no room for a word. True the first time in this build of one
  // that someone watches: the caller shows its notice then, and never again in the same
  // build.
  bool noteWordTableFull();
  // The words that found no room, counted by noteWordTableFull.
  std::int64_t wordsRefused() const { return m_wordsRefused; }
  // A file that the build would have indexed, had the document table not been full.
  void noteDocumentLeftOut() { ++m_documentsLeftOut; }
  // The memory for the index ran out after `documents` documents: the build stopped.
  void noteMemoryRanOut(std::int32_t documents) { m_documentsWhenMemoryRanOut = documents; }
  // The documents indexed when the memory ran out (0 while it did not).
  std::int32_t documentsWhenMemoryRanOut() const { return m_documentsWhenMemoryRanOut; }

  const std::vector<BuildProblem>& problems() const { return m_problems; }
  bool wordTableFilled() const { return m_wordsRefused > 0; }
  std::int64_t documentsLeftOut() const { return m_documentsLeftOut; }
  // Nothing to report: every entry was indexed and no table filled.
  bool empty() const {
    return m_problems.empty() && m_wordsRefused == 0 && m_documentsLeftOut == 0;
  }

  // True for a build that nobody may be watching (the daily rebuild): its notices wait
  // for the report instead of stopping the build. Kept by clear().
  bool unattended = false;

  // Called with every problem as it is added (quillonet-cli prints each at once); may be
  // empty.
  std::function<void(const BuildProblem&)> onProblem;

 private:
  std::vector<BuildProblem> m_problems;
  std::int64_t m_wordsRefused = 0;
  std::int64_t m_documentsLeftOut = 0;
  std::int32_t m_documentsWhenMemoryRanOut = 0;
};

}  // namespace quillonet
