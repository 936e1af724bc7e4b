/*
 * Wires one store and the quiet views into a Program, and reads files piece by piece until an
 * empty piece, which is also how a size is counted.
 */
#include "bench_program.h"

namespace quillonet::bench {

// Members initialise in the order the struct declares them, so views must stay below the dialogs
// it takes, and progress below views.
BenchProgram::BenchProgram(std::string_view listDirectory, StoreCapacities capacities)
    : store(capacities),
      views{dialog, mainWindow, buildDialog, dailyRebuildDialog},
      progress(views),
      program(store) {
  program.programDirectory = listDirectory;
}

PieceReader::PieceReader(std::size_t pieceSize)
    : m_buffer(new char[pieceSize]), m_size(pieceSize) {}

bool PieceReader::open(std::string_view path) { return m_file.openForReading(path) == 0; }

std::string_view PieceReader::next() {
  const std::size_t got = m_file.read(m_buffer.get(), m_size);
  return {m_buffer.get(), got};
}

void PieceReader::close() {
  if (m_file.isOpen()) m_file.close();
}

std::uint64_t fileSize(const std::string& path) {
  PieceReader reader(1024 * 1024);
  std::uint64_t size = 0;
  if (!reader.open(path)) return 0;
  for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
    size += piece.size();
  reader.close();
  return size;
}

}  // namespace quillonet::bench
