#include "persistence/replacement_output.h"

namespace quillonet {

void ReplacementOutput::put(std::uint64_t offset, std::string_view bytes) {
  // After a failed write (a full disk, a file-size limit) the rest is dropped: the file is
  // abandoned, and the first code is the one that tells.
  if (bytes.empty() || m_code.load() != 0) return;
  const std::int32_t code = m_replacement.writeAt(offset, bytes.data(), bytes.size());
  if (code != 0) {
    std::int32_t none = 0;
    m_code.compare_exchange_strong(none, code);
    return;
  }
  m_replacement.startWriteback(offset, bytes.size());
}

}  // namespace quillonet
