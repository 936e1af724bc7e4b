// The texts of a build's report: what happened, counted by kind, and the list of the
// entries that could not be indexed. Bytes of the system's encoding, like the paths.
#pragma once

#include <string>
#include <vector>

#include "support/build_report.h"

namespace quillonet {

// One line for each thing that happened: the entries that could not be indexed by
// reason ("3 entries could not be read: 2 Error 2: file not found, 1 damaged PDF."),
// then the notices of the tables that filled, in the words of their messages. Empty for
// an empty report.
std::vector<std::string> buildReportSummary(const BuildReport& report);
// The summary as one line, its parts joined by a blank.
std::string buildReportSummaryLine(const BuildReport& report);
// One line for each entry that could not be indexed, in the build's order: its full
// path, two blanks and the reason in parentheses. Each line ends with a line feed.
std::string buildReportList(const BuildReport& report);

}  // namespace quillonet
