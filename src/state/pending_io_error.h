// PendingIoError: the one error code of the text-file layer (0 = none). A failed file or
// directory operation records its code here instead of raising an error; taking the
// code resets it to 0.
#pragma once

#include <cstdint>

namespace quillonet {

class PendingIoError {
 public:
  void record(std::int32_t code) { m_code = code; }
  std::int32_t take() {
    const std::int32_t code = m_code;
    m_code = 0;
    return code;
  }
  std::int32_t peek() const { return m_code; }

 private:
  std::int32_t m_code = 0;
};

}  // namespace quillonet
