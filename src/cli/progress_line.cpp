#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/terminal_text.h"
#include "platform/clock.h"
#include "support/decimal.h"

namespace quillonet::cli {
namespace {

constexpr std::int64_t kRedrawIntervalMs = 100;
constexpr std::size_t kDefaultColumns = 80;
// Erases from the cursor to the end of the line.
constexpr std::string_view kEraseToEnd = "\x1b[K";

std::size_t terminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters on screen, counting a UTF-8 sequence as one.
std::size_t screenWidth(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text) width += isUtf8Continuation(c) ? 0 : 1;
  return width;
}

// The end of `path` that fits `room` characters, marked with "..." when cut; the cut
// never falls inside a UTF-8 sequence.
std::string tailThatFits(std::string_view path, std::size_t room) {
  if (screenWidth(path) <= room) return std::string(path);
  if (room <= 3) return std::string(room, '.');
  std::size_t start = path.size();
  std::size_t width = 0;
  while (start > 0 && width < room - 3) {
    --start;
    if (!isUtf8Continuation(path[start])) ++width;
  }
  return "..." + std::string(path.substr(start));
}

// A control byte in a file name would break the one line; it shows as '?'.
std::string withoutControlBytes(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool enabled)
    : m_stream(stream), m_enabled(enabled) {}

ProgressLine ProgressLine::forStandardError() {
  return ProgressLine(stderr, ::isatty(STDERR_FILENO) == 1);
}

void ProgressLine::update(std::int32_t filesIndexed, std::string_view path) {
  if (!m_enabled) return;
  const std::int64_t now = platform::tickCount();
  if (m_drawnOnce && now - m_lastDraw < kRedrawIntervalMs) return;
  m_drawnOnce = true;
  m_lastDraw = now;
  draw(filesIndexed, path);
}

void ProgressLine::draw(std::int32_t filesIndexed, std::string_view path) {
  const std::string head = decimal(filesIndexed) + " files indexed  ";
  const std::size_t columns = terminalColumns(m_stream);
  // One column stays free, so that the cursor never wraps to the next line.
  const std::size_t room = columns > head.size() + 1 ? columns - head.size() - 1 : 0;
  const std::string line =
      "\r" + head + tailThatFits(withoutControlBytes(path), room) + std::string(kEraseToEnd);
  writeAndFlush(m_stream, line);
  m_shown = true;
}

void ProgressLine::clear() {
  if (!m_enabled || !m_shown) return;
  const std::string line = "\r" + std::string(kEraseToEnd);
  writeAndFlush(m_stream, line);
  m_shown = false;
  // The next update draws again at once, so the line comes back right after a message.
  m_drawnOnce = false;
}

void ProgressLine::finish(std::string_view closingLine) {
  if (!m_enabled) return;
  clear();
  const std::string line = std::string(closingLine) + "\n";
  writeAndFlush(m_stream, line);
}

}  // namespace quillonet::cli
