/*
 * Turns each unusable list file into one line of text. listFileProblems only gathers the lines and
 * checkListFiles prints them; neither reports failure to its caller.
 */
#include "ui/list_file_check.h"

#include <cstdio>

#include "core/index_build.h"
#include "documents/list_file.h"
#include "state/index_store.h"
#include "support/decimal.h"
#include "support/version_line.h"

namespace quillonet::ui {

std::vector<std::string> listFileProblems(std::string_view programDirectory, bool rawDocuments) {
  std::vector<std::string> problems;
  for (const std::string_view name : {kStopWordFileName, kPatternFileName}) {
    const std::string path = std::string(programDirectory) + "/" + std::string(name);
    // Read as the build reads it, so that what passes here passes there.
    const documents::ListFile list = documents::readListFile(path, rawDocuments);
    // A file gives at most one problem: one that failed to open is not judged by its lines as
    // well. The empty test has to precede front(), which needs a line to exist, so a readable file
    // without lines is reported as lacking its version line.
    if (list.openError != 0) {
      problems.push_back(path + ": missing or unreadable; building an index will stop");
    } else if (list.lines.empty() || !isVersionLine(list.lines.front(), FORMAT_VERSION)) {
      problems.push_back(path + ": does not begin with the version line " +
                         decimal(FORMAT_VERSION));
    }
  }
  return problems;
}

void checkListFiles(std::string_view programDirectory, bool rawDocuments) {
  for (const std::string& problem : listFileProblems(programDirectory, rawDocuments))
    (void)std::fprintf(stderr, "quillonet: %s\n", problem.c_str());
}

}  // namespace quillonet::ui
