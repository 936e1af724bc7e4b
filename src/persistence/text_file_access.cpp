#include "persistence/text_file_access.h"

#include "persistence/io_error_text.h"
#include "persistence/number_text.h"
#include "platform/process.h"
#include "support/bounded_string.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"

namespace quillonet {
namespace {

// The exit code of a program that cannot open one of its list files.
constexpr int kExitCannotOpenListFile = 3;
// The version line is judged by this many characters.
constexpr std::size_t kVersionLineMax = 250;

enum class OpenFor { Reading, Writing };

bool openGuarded(Program& program, LineFile& file, std::string_view name, bool haltOnFailure,
                 OpenFor purpose) {
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  // A name longer than the program holds is refused whole: cut, it would name another
  // file. The message names the whole of it.
  std::int32_t code = kPathTooLongError;
  if (pathHeldWhole(program.compatibility, name)) {
    file.assign(name);
    if (purpose == OpenFor::Reading)
      file.openForReading();
    else
      file.openForWriting();
    code = program.pendingIoError.take();
  }
  if (code == 0) return true;
  const Text250 errorText = ioErrorText(code);
  program.dialog.show(purpose == OpenFor::Reading ? messages::fileOpenFailed(errorText, name)
                                                  : messages::fileWriteFailed(errorText, name));
  if (haltOnFailure) platform::exitProcess(kExitCannotOpenListFile);
  return false;
}

// The whole text as a signed decimal integer: blanks and a sign before the digits, and
// nothing else around them.
bool convertVersionLine(std::string_view text, std::int32_t& value) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return parseInteger(text.data() + first, text.data() + text.size(), value);
}

}  // namespace

bool openTextForReading(Program& program, LineFile& file, std::string_view name,
                        bool haltOnFailure) {
  return openGuarded(program, file, name, haltOnFailure, OpenFor::Reading);
}

bool openTextForWriting(Program& program, LineFile& file, std::string_view name,
                        bool haltOnFailure) {
  return openGuarded(program, file, name, haltOnFailure, OpenFor::Writing);
}

bool checkFormatVersion(Program& program, LineFile& file, std::string_view name,
                        std::int32_t expected) {
  const Text250 fileName(name);
  // Copied before the skip, which may move the file's buffer under the view.
  const Text250 firstLine(file.readLine(kVersionLineMax));
  file.skipLine();
  std::int32_t version = 0;
  if (convertVersionLine(firstLine, version) && version == expected) return true;
  program.dialog.show(messages::wrongVersion(fileName));
  file.close();
  return false;
}

}  // namespace quillonet
