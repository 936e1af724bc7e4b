/*
 * Converts a binary index file by loading it into a fresh test program and saving that as text in
 * a temporary directory, from where it is read back; a text file is read directly.
 */
#include "testing/index_file_text.h"

#include <filesystem>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/mapped_index.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet::testing {

std::string indexFileAsText(const std::string& path) {
  if (!isBinaryIndexFile(path)) return readFile(path);
  TestProgram t(StoreCapacities::large(), kLarge);
  if (!loadIndexFile(t.program, t.views, path)) return {};
  TempDir dir;
  const std::string text = dir.file("as-text.qlx");
  if (!writeIndexFileAs(t.program, text, IndexFileFormat::Text).done()) return {};
  return readFile(text);
}

}  // namespace quillonet::testing
