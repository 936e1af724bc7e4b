// The guarded open of a text file for reading and the version check of its first line. A
// failure is shown in the message dialog; the caller decides what follows.
#pragma once

#include <cstdint>
#include <string_view>

#include "persistence/line_file.h"
#include "state/program.h"

namespace quillonet {

// Opens `name` for reading; true when open. On failure shows "  Check while file open
// procedure" with ioErrorText and the whole name; a name longer than the program holds
// (support/path_capacity.h) is refused with code 3 without being opened.
bool openTextForReading(Program& program, LineFile& file, std::string_view name);
// Reads the first line (at most 250 characters) and skips to the second. True when it
// holds exactly the integer `expected` (blanks and a sign allowed before the digits).
// Otherwise shows the wrong-version message, closes the file and returns false; when
// the read itself failed, the message of a load whose file could not be read instead.
bool checkFormatVersion(Program& program, LineFile& file, std::string_view name,
                        std::int32_t expected);
// The same check of a first line already read (its first 250 characters are judged);
// shows the wrong-version message when it fails. Nothing is closed.
bool checkVersionLine(Program& program, std::string_view line, std::string_view name,
                      std::int32_t expected);
// Shows the failed open for reading of `name` with the text of `code`, as a guarded open
// does.
void reportOpenFailure(Program& program, std::string_view name, std::int32_t code);

}  // namespace quillonet
