/*
 * Chooses where the blocks of a document come from: the text read so far continued from its still
 * open file, the file itself by its path, or the text in memory.
 */
#include "core/document_file.h"

#include <utility>

namespace quillonet {

std::int32_t openDocumentFile(BlockFile& file, std::string_view path,
                              const documents::DocumentSwitches& switches,
                              documents::DocumentBytes& bytes) {
  bytes = documents::readDocument(path, switches);
  return openDocumentFile(file, path, bytes);
}

std::int32_t openDocumentFile(BlockFile& file, std::string_view path,
                              documents::DocumentBytes& bytes) {
  // `file` may still hold an earlier document, so it is closed before the code is returned.
  if (bytes.openError != 0) {
    file.close();
    return bytes.openError;
  }
  if (bytes.rest.isOpen()) {
    file.openContinued(std::move(bytes.text), std::move(bytes.rest), bytes.restEncoding,
                       std::move(bytes.restCarry), bytes.restTarget);
    return 0;
  }
  if (bytes.asIs) return file.open(path);
  file.openBytes(bytes.text);
  return 0;
}

}  // namespace quillonet
