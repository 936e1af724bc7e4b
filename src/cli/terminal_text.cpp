/*
 * Passes valid UTF-8 through and decodes anything else from 1252; UTF-8 is tested first because
 * 1252 decoding would garble valid paths.
 */
#include "cli/terminal_text.h"

#include "support/cp1252.h"

namespace quillonet::cli {

std::string textForTerminal(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

void writeAndFlush(std::FILE* stream, std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stream);
  (void)std::fflush(stream);
}

}  // namespace quillonet::cli
