#include "persistence/text_file_replacement.h"

#include "support/path_capacity.h"

namespace quillonet {

bool openTextForReplacing(Program& program, LineFile& file, platform::FileReplacement& replacement,
                          std::string_view name, std::int32_t& failure) {
  // An error left by an earlier, unchecked operation must not be taken for this one.
  program.pendingIoError.take();
  // A name longer than the program holds is refused whole, before anything is created.
  failure =
      pathHeldWhole(program.compatibility, name) ? replacement.begin(name) : kPathTooLongError;
  if (failure == 0) {
    file.assign(replacement.temporaryPath());
    file.openForWriting();
    failure = program.pendingIoError.take();
  }
  if (failure == 0) return true;
  replacement.abandon();
  return false;
}

}  // namespace quillonet
