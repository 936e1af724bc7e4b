#include "persistence/text_file_access.h"

#include "persistence/io_error_text.h"
#include "support/bounded_string.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/version_line.h"

namespace quillonet {
namespace {

// The version line is judged by this many characters.
constexpr std::size_t kVersionLineMax = 250;

}  // namespace

bool openTextForReading(Program& program, LineFile& file, std::string_view name) {
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  // A name longer than the program holds is refused whole: cut, it would name another
  // file. The message names the whole of it.
  std::int32_t code = kPathTooLongError;
  if (pathHeldWhole(program.compatibility, name)) {
    file.assign(name);
    file.openForReading();
    code = program.pendingIoError.take();
  }
  if (code == 0) return true;
  reportOpenFailure(program, name, code);
  return false;
}

bool checkFormatVersion(Program& program, LineFile& file, std::string_view name,
                        std::int32_t expected) {
  // Copied before the skip, which may move the file's buffer under the view.
  const Text250 firstLine(file.readLine(kVersionLineMax));
  file.skipLine();
  // A first buffer that could not be read says nothing of the version.
  if (const std::int32_t code = program.pendingIoError.peek(); code != 0) {
    program.dialog.show(
        messages::damagedIndexFile(heldPath(program.compatibility, name), unreadFileProblem(code)));
    file.close();
    return false;
  }
  if (checkVersionLine(program, firstLine, name, expected)) return true;
  file.close();
  return false;
}

bool checkVersionLine(Program& program, std::string_view line, std::string_view name,
                      std::int32_t expected) {
  if (isVersionLine(line.substr(0, kVersionLineMax), expected)) return true;
  program.dialog.show(messages::wrongVersion(heldPath(program.compatibility, name)));
  return false;
}

void reportOpenFailure(Program& program, std::string_view name, std::int32_t code) {
  program.dialog.show(messages::fileOpenFailed(ioErrorText(code), name));
}

}  // namespace quillonet
