/*
 * Turns what a build reported into text, either a summary counted by reason or a list with a line
 * for each entry. The summary first groups the problems, then words them as one sentence; the
 * capacity notices follow as lines of their own. The one-line form is joined from that summary, so
 * new wording reaches both.
 */
#include "app/build_report_text.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "support/decimal.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
  return decimal(count) + " " + std::string(count == 1 ? one : many);
}

// Trims ' ' alone, not tabs or line feeds. The result is a view into `text`, to be copied while
// that text still lives.
std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The reasons in the order they first occur, each with its number of entries.
struct ReasonCount {
  std::string_view reason;
  std::int64_t count = 0;
};

std::vector<ReasonCount> countByReason(const std::vector<BuildProblem>& problems) {
  std::vector<ReasonCount> counts;
  std::unordered_map<std::string_view, std::size_t> position;
  for (const BuildProblem& problem : problems) {
    // counts.size() is read before the push_back, so it is the index a new reason is about to
    // take: reasons A, B, A give A 2 and B 1.
    const auto [it, added] = position.try_emplace(problem.reason, counts.size());
    if (added) counts.push_back({problem.reason, 0});
    ++counts[it->second].count;
  }
  return counts;
}

}  // namespace

std::vector<std::string> buildReportSummary(const BuildReport& report) {
  std::vector<std::string> lines;
  const std::vector<BuildProblem>& problems = report.problems();
  if (!problems.empty()) {
    const std::vector<ReasonCount> kinds = countByReason(problems);
    // The documents kept by their names only are one kind, with their reasons counted in
    // brackets, where the first of them is met.
    std::string nameOnly;
    std::int64_t nameOnlyCount = 0;
    // A pass of its own, because total and brackets must be complete when the loop below meets the
    // first such kind. Reasons x (2) and y (1) by name and one damaged PDF give "4 entries could
    // not be read: 3 indexed by their names only (2 x, 1 y), 1 damaged PDF."
    for (const ReasonCount& kind : kinds) {
      if (!kind.reason.starts_with(messages::kIndexedByNameOnly)) continue;
      if (!nameOnly.empty()) nameOnly += ", ";
      nameOnly += decimal(kind.count) + " ";
      nameOnly += kind.reason.substr(messages::kIndexedByNameOnly.size());
      nameOnlyCount += kind.count;
    }
    std::string line = counted(static_cast<std::int64_t>(problems.size()),
                               "entry could not be read: ", "entries could not be read: ");
    bool first = true;
    bool nameOnlyTold = false;
    for (const ReasonCount& kind : kinds) {
      const bool byName = kind.reason.starts_with(messages::kIndexedByNameOnly);
      // Already counted in the brackets; skipped before the comma is written, or a stray ", "
      // would stay.
      if (byName && nameOnlyTold) continue;
      if (!first) line += ", ";
      first = false;
      if (byName) {
        line +=
            counted(nameOnlyCount, "indexed by its name only (", "indexed by their names only (") +
            nameOnly + ")";
        nameOnlyTold = true;
      } else {
        line += decimal(kind.count) + " " + std::string(kind.reason);
      }
    }
    line += '.';
    lines.push_back(std::move(line));
  }
  // The capacity notices in the words of their messages.
  if (report.wordTableFilled()) lines.emplace_back(withoutBlanks(messages::entryTableFull().line1));
  // Outside the test for problems: a build without any can still fill a table.
  if (report.documentsLeftOut() > 0)
    lines.emplace_back(withoutBlanks(messages::documentTableFull(report.documentsLeftOut()).line1));
  return lines;
}

std::string buildReportSummaryLine(const BuildReport& report) {
  std::string line;
  for (const std::string& part : buildReportSummary(report)) {
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

// Reasons stand whole here, even those by name only.
std::string buildReportList(const BuildReport& report) {
  std::string list;
  for (const BuildProblem& problem : report.problems()) {
    list += problem.path;
    list += "  (";
    list += problem.reason;
    list += ")\n";
  }
  return list;
}

}  // namespace quillonet
