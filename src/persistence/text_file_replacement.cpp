#include "persistence/text_file_replacement.h"

#include "persistence/io_error_text.h"
#include "support/bounded_string.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"

namespace quillonet {

bool openTextForReplacing(Program& program, LineFile& file, platform::FileReplacement& replacement,
                          std::string_view name) {
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  // A name longer than the program holds is refused whole, before anything is created.
  std::int32_t code =
      pathHeldWhole(program.compatibility, name) ? replacement.begin(name) : kPathTooLongError;
  if (code == 0) {
    file.assign(replacement.temporaryPath());
    file.openForWriting();
    code = program.pendingIoError.take();
  }
  if (code == 0) return true;
  replacement.abandon();
  program.dialog.show(messages::fileWriteFailed(ioErrorText(code), name));
  return false;
}

}  // namespace quillonet
