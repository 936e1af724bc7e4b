#include "core/word_sink.h"

#include "support/message_catalogue.h"

namespace quillonet {

Kept StoreWordSink::keep(std::string_view word) {
  IndexStore& store = m_program.store;
  if (store.entryCount() >= store.capacities().entries) [[unlikely]] {
    // Once per build: every later word finds the table full too.
    if (m_program.buildReport.noteWordTableFull())
      m_progress.showNotice(messages::entryTableFull());
    return Kept::NoRoom;
  }
  return store.appendEntry(word) ? Kept::Yes : Kept::NoMemory;
}

}  // namespace quillonet
