// ProgressLine: the one line of build progress on a terminal's standard error, rewritten
// in place with '\r' and drawn at most every 100 ms. Switched off, it writes nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillonet::cli {

class ProgressLine {
 public:
  // `enabled` is normally "the stream is a terminal" (see forStandardError).
  ProgressLine(std::FILE* stream, bool enabled);
  // On standard error when that is a terminal, otherwise switched off.
  static ProgressLine forStandardError();

  bool enabled() const { return m_enabled; }
  // The files indexed so far and the file at hand; drawn when the last drawing is at
  // least 100 ms old (the first one at once).
  void update(std::int32_t filesIndexed, std::string_view path);
  // Removes the line from the screen, so that other output starts on a clean line;
  // the next update draws it again.
  void clear();
  // Ends the progress for good with a closing line of its own.
  void finish(std::string_view closingLine);

 private:
  void draw(std::int32_t filesIndexed, std::string_view path);

  std::FILE* m_stream;
  bool m_enabled;
  bool m_shown = false;
  bool m_drawnOnce = false;
  std::int64_t m_lastDraw = 0;
};

}  // namespace quillonet::cli
