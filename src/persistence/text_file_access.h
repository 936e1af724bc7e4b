// The guarded open of a text file for reading and the version check of its first line.
// They show nothing: a failure comes back as its code, and the caller says it.
#pragma once

#include <cstdint>
#include <string_view>

#include "persistence/line_file.h"
#include "state/program.h"

namespace quillonet {

// Opens `name` for reading; true when open. On failure `failure` holds the code of the
// failed open (ioErrorText says it); a name longer than the program holds
// (support/path_capacity.h) is refused with code 3 without being opened.
bool openTextForReading(Program& program, LineFile& file, std::string_view name,
                        std::int32_t& failure);

// What the first line of a text file says of its version.
struct VersionCheck {
  enum class Result {
    Matches,
    // The line is not the expected version.
    Wrong,
    // The first buffer could not be read (readError): the line says nothing.
    Unread,
  };
  Result result = Result::Matches;
  std::int32_t readError = 0;
  // The version matched: `expected` or `alsoAccepted`.
  std::int32_t version = 0;
};

// Reads the first line (at most 250 characters) and, when it matches, skips to the
// second. It matches when it holds exactly the integer `expected` (blanks and a sign
// allowed before the digits), or `alsoAccepted` (0: none). Otherwise the file is closed.
VersionCheck checkFormatVersion(Program& program, LineFile& file, std::int32_t expected,
                                std::int32_t alsoAccepted = 0);
// The same check of a first line already read (its first 250 characters are judged).
bool versionLineMatches(std::string_view line, std::int32_t expected);

}  // namespace quillonet
