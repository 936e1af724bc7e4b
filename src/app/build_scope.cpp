/*
 * Turns the build dialog's exclusion text into patterns and back, and runs an update over a scope
 * given by the caller.
 */
#include "app/build_scope.h"

namespace quillonet {

std::vector<std::string> exclusionPatternsOf(std::string_view text) {
  std::vector<std::string> patterns;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(",\n");
    std::string_view pattern = text.substr(0, end);
    // Without the test, npos + 1 would wrap to 0 and the last pattern would be read again without
    // end.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t first = pattern.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    // For " *.tmp " first is 1 and the last kept character is at 5, so 5 characters stay.
    pattern = pattern.substr(first, pattern.find_last_not_of(" \t\r") + 1 - first);
    patterns.emplace_back(pattern);
  }
  return patterns;
}

std::string exclusionLineOf(const std::vector<std::string>& patterns) {
  std::string line;
  for (const std::string& pattern : patterns) {
    if (!line.empty()) line += ", ";
    line += pattern;
  }
  return line;
}

UpdateResult updateIndexOver(Program& program, ProgramViews& views, const IndexScope& scope) {
  IndexStore& store = program.store;
  const IndexScope before = store.scope;
  // The update takes no scope argument, so the new one must be in the store before it runs.
  store.scope = scope;
  UpdateResult result = updateIndex(program, views);
  if (result.outcome == BuildOutcome::Stopped || result.outcome == BuildOutcome::OutOfMemory ||
      result.outcome == BuildOutcome::ListFileFailed) {
    store.scope = before;
  } else if (store.scope != before) {
    store.dataModified = true;
  }
  return result;
}

}  // namespace quillonet
