#include "persistence/text_file_replacement.h"

#include "persistence/io_error_text.h"
#include "support/bounded_string.h"
#include "support/message_catalogue.h"

namespace quillonet {

bool openTextForReplacing(Program& program, LineFile& file, platform::FileReplacement& replacement,
                          std::string_view name) {
  const Text250 fileName(name);
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  std::int32_t code = replacement.begin(fileName);
  if (code == 0) {
    file.assign(replacement.temporaryPath());
    file.openForWriting();
    code = program.pendingIoError.take();
  }
  if (code == 0) return true;
  replacement.abandon();
  program.dialog.show(messages::fileWriteFailed(ioErrorText(code), fileName));
  return false;
}

}  // namespace quillonet
