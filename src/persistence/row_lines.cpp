#include "persistence/row_lines.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "persistence/number_text.h"
#include "state/index_store.h"

namespace quillonet {
namespace {

// Rows per piece: some hundreds of kilobytes of text, which the file takes without copying
// it into its buffer.
constexpr std::int32_t kPieceRows = 8 * 1024;
// The longest line of a row: a word (of Unicode's words, the longest) and its CR LF, or
// a number and its CR LF.
constexpr std::size_t kLineMax = std::max(WORD_BYTES_MAX, kIntegerTextMax) + 2;
constexpr std::size_t kPieceBytesMax = kPieceRows * 2 * kLineMax;
// The file takes the text more slowly than a few threads make it: more would only hold
// more memory.
constexpr unsigned kMakersMax = 4;
// Pieces made ahead of the one being written, per thread that makes them.
constexpr unsigned kPiecesAheadPerThread = 2;

// The text of rows first..end-1 (0-based) at `out`; returns its length.
std::size_t formatRows(const IndexTables& tables, std::int32_t first, std::int32_t end, char* out) {
  const WordDictionary& dictionary = tables.dictionary();
  const std::uint32_t* words = tables.entryWordNumbers();
  std::int32_t document = tables.entryDocument(first + 1);
  std::int32_t documentEnd = tables.documentRows(document).second;
  // The rows of one document follow each other: its number's text is made once.
  char number[kIntegerTextMax + 2];
  std::size_t numberLength = 0;
  auto makeNumber = [&] {
    numberLength = formatInteger(document, number);
    number[numberLength++] = '\r';
    number[numberLength++] = '\n';
  };
  makeNumber();
  char* at = out;
  for (std::int32_t row = first; row < end; ++row) {
    if (row >= documentEnd) {
      while (row >= documentEnd) documentEnd = tables.documentRows(++document).second;
      makeNumber();
    }
    const std::string_view word = dictionary.word(words[row]);
    std::memcpy(at, word.data(), word.size());
    at += word.size();
    *at++ = '\r';
    *at++ = '\n';
    std::memcpy(at, number, numberLength);
    at += numberLength;
  }
  return static_cast<std::size_t>(at - out);
}

// The pieces, made by the threads in turn into a ring of buffers that the writer empties
// in order.
class PieceRing {
 public:
  PieceRing(const IndexTables& tables, std::size_t buffers)
      : m_tables(tables),
        m_rows(tables.entryCount()),
        m_pieces((m_rows + kPieceRows - 1) / kPieceRows),
        m_buffers(buffers) {
    for (Buffer& buffer : m_buffers) buffer.text.reset(new char[kPieceBytesMax]);
  }

  std::int64_t pieces() const { return m_pieces; }

  // A maker's loop: takes the next piece not taken, waits for its buffer, fills it.
  void make() {
    for (;;) {
      std::int64_t piece = 0;
      Buffer* buffer = nullptr;
      {
        std::unique_lock lock(m_mutex);
        if (m_stopping || m_taken == m_pieces) return;
        piece = m_taken++;
        buffer = &m_buffers[static_cast<std::size_t>(piece) % m_buffers.size()];
        // Free once the piece a ring before it has been written.
        m_freed.wait(
            lock, [&] { return m_stopping || m_written + std::int64_t(m_buffers.size()) > piece; });
        if (m_stopping) return;
      }
      const auto first = static_cast<std::int32_t>(piece * kPieceRows);
      const auto end = static_cast<std::int32_t>(
          std::min<std::int64_t>(m_rows, first + std::int64_t{kPieceRows}));
      const std::size_t size = formatRows(m_tables, first, end, buffer->text.get());
      {
        std::lock_guard lock(m_mutex);
        buffer->size = size;
        buffer->piece = piece;
        buffer->ready = true;
      }
      m_made.notify_all();
    }
  }

  // The writer's loop: each piece in order once it is made.
  void write(const std::function<void(std::string_view)>& write) {
    for (std::int64_t piece = 0; piece < m_pieces; ++piece) {
      Buffer& buffer = m_buffers[static_cast<std::size_t>(piece) % m_buffers.size()];
      {
        std::unique_lock lock(m_mutex);
        m_made.wait(lock, [&] { return buffer.ready && buffer.piece == piece; });
      }
      write({buffer.text.get(), buffer.size});
      {
        std::lock_guard lock(m_mutex);
        buffer.ready = false;
        ++m_written;
      }
      m_freed.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_freed.notify_all();
  }

 private:
  struct Buffer {
    std::unique_ptr<char[]> text;
    std::size_t size = 0;
    std::int64_t piece = -1;
    bool ready = false;
  };

  const IndexTables& m_tables;
  const std::int64_t m_rows;
  const std::int64_t m_pieces;
  std::vector<Buffer> m_buffers;
  std::mutex m_mutex;
  std::condition_variable m_made;
  std::condition_variable m_freed;
  std::int64_t m_taken = 0;
  std::int64_t m_written = 0;
  bool m_stopping = false;
};

}  // namespace

void writeRowLines(const IndexTables& tables, const std::function<void(std::string_view)>& write) {
  const std::int32_t rows = tables.entryCount();
  const auto pieces = static_cast<unsigned>((rows + kPieceRows - 1) / kPieceRows);
  const unsigned makers =
      std::min({std::max(1u, std::thread::hardware_concurrency()), kMakersMax, pieces});
  PieceRing ring(tables, std::max(1u, makers) * kPiecesAheadPerThread);
  std::vector<std::thread> threads;
  try {
    for (unsigned t = 0; makers > 1 && t < makers; ++t)
      threads.emplace_back([&ring] { ring.make(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for make the pieces.
  } catch (const std::bad_alloc&) {
  }
  if (threads.empty()) {
    // A small index, or no thread to be had: this one makes each piece and writes it.
    ring.stop();
    std::unique_ptr<char[]> text(new char[kPieceBytesMax]);
    for (std::int32_t first = 0; first < rows; first += kPieceRows)
      write(
          {text.get(), formatRows(tables, first, std::min(rows, first + kPieceRows), text.get())});
    return;
  }
  ring.write(write);
  for (std::thread& thread : threads) thread.join();
}

}  // namespace quillonet
