// The start-up check of the two list files beside the program (the stop words and the
// file-name patterns): each must be there and begin with the format version line. A
// build ends at a list file it cannot use, so a problem is told early, on standard error;
// start-up goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillonet::ui {

// One line per list file of `programDirectory` that is missing, cannot be read or does
// not begin with the version line, judged by the build's own reading of list files
// (documents/list_file.h) with the same switch; nothing when both are fine.
std::vector<std::string> listFileProblems(std::string_view programDirectory, bool rawDocuments);

// Writes the problems, one line each, to standard error.
void checkListFiles(std::string_view programDirectory, bool rawDocuments);

}  // namespace quillonet::ui
