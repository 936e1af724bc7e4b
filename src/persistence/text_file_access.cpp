#include "persistence/text_file_access.h"

#include "support/bounded_string.h"
#include "support/path_capacity.h"
#include "support/version_line.h"

namespace quillonet {
namespace {

// The version line is judged by this many characters.
constexpr std::size_t kVersionLineMax = 250;

}  // namespace

bool openTextForReading(Program& program, LineFile& file, std::string_view name,
                        std::int32_t& failure) {
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  // A name longer than the program holds is refused whole: cut, it would name another
  // file.
  failure = kPathTooLongError;
  if (pathHeldWhole(program.compatibility, name)) {
    file.assign(name);
    file.openForReading();
    failure = program.pendingIoError.take();
  }
  return failure == 0;
}

VersionCheck checkFormatVersion(Program& program, LineFile& file, std::int32_t expected,
                                std::int32_t alsoAccepted) {
  // Copied before the skip, which may move the file's buffer under the view.
  const Text250 firstLine(file.readLine(kVersionLineMax));
  const bool read = program.pendingIoError.peek() == 0;
  std::int32_t version = 0;
  if (read && versionLineMatches(firstLine, expected))
    version = expected;
  else if (read && alsoAccepted != 0 && versionLineMatches(firstLine, alsoAccepted))
    version = alsoAccepted;
  const bool matches = version != 0;
  // Only a line that matches is skipped: a wrong one (a file of zeros) may run on for
  // gigabytes without a CR.
  if (matches) file.skipLine();
  VersionCheck check;
  // A first buffer that could not be read says nothing of the version.
  if (const std::int32_t code = program.pendingIoError.peek(); code != 0) {
    check.result = VersionCheck::Result::Unread;
    check.readError = code;
  } else if (!matches) {
    check.result = VersionCheck::Result::Wrong;
  } else {
    check.version = version;
  }
  if (check.result != VersionCheck::Result::Matches) file.close();
  return check;
}

bool versionLineMatches(std::string_view line, std::int32_t expected) {
  return isVersionLine(line.substr(0, kVersionLineMax), expected);
}

}  // namespace quillonet
