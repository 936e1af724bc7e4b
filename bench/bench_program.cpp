#include "bench_program.h"

namespace quillonet::bench {

BenchProgram::BenchProgram(std::string_view listDirectory)
    : program{store, dialog, mainWindow, buildDialog, timerDialog, {}, {}, {}, 1} {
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

}  // namespace quillonet::bench
