/*
 * Turns each outcome of the open into a bool and, on failure, one message, so the caller has
 * nothing left to report. The damage message has a function of its own, which also serves damage
 * found after the open.
 */
#include "app/mapped_index_open.h"

#include "persistence/io_error_text.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"

namespace quillonet {

bool openMappedIndex(const Program& program, MessageDialog& dialog, std::string_view path,
                     MappedIndex& index) {
  switch (index.open(path)) {
    case MappedIndex::Opened::Done:
      return true;
    case MappedIndex::Opened::OpenFailed:
      // A file that could not be opened is named as it was given, whole.
      dialog.show(messages::fileOpenFailed(ioErrorText(index.ioError()), path));
      return false;
    case MappedIndex::Opened::WrongVersion:
      dialog.show(messages::wrongVersion(heldPath(program.compatibility, path)));
      return false;
    case MappedIndex::Opened::Damaged:
      showMappedIndexDamaged(program, dialog, path, index);
      return false;
  }
  // Reached only by a value outside the four cases; it counts as a failure, with no message.
  return false;
}

void showMappedIndexDamaged(const Program& program, MessageDialog& dialog, std::string_view path,
                            const MappedIndex& index) {
  dialog.show(messages::damagedIndexFile(heldPath(program.compatibility, path), index.problem()));
}

}  // namespace quillonet
