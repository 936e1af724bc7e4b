// WordSink: where word extraction puts the words it keeps. StoreWordSink appends them to
// the IndexStore as rows of its current document and shows the notice of a full table;
// a build's readers on other cores keep them in a buffer of the document instead.
#pragma once

#include <string_view>

#include "core/build_progress.h"
#include "state/program.h"

namespace quillonet {

enum class Kept {
  Yes,
  // No room: the document's content ends after the block being read.
  NoRoom,
  // The memory for the word was not there: nothing more is kept.
  NoMemory,
};

class WordSink {
 public:
  // Keeps `word` (3..30 bytes, folded).
  virtual Kept keep(std::string_view word) = 0;

 protected:
  ~WordSink() = default;
};

class StoreWordSink final : public WordSink {
 public:
  StoreWordSink(Program& program, BuildProgress& progress)
      : m_program(program), m_progress(progress) {}
  // When the entry table is full, shows the notice the first time in the build.
  Kept keep(std::string_view word) override;

 private:
  Program& m_program;
  BuildProgress& m_progress;
};

}  // namespace quillonet
