// LatestText: the last text that work on another thread wants on screen, such as the
// file a build reads. The work writes it as often as it likes; the window takes it when
// it paints, and sees only the last one.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillonet {

class LatestText {
 public:
  void set(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    m_text.assign(text);
    m_new = true;
  }
  // The text set last, when it was set since the last take; otherwise nothing.
  std::optional<std::string> take() {
    const std::lock_guard lock(m_mutex);
    if (!m_new) return std::nullopt;
    m_new = false;
    return m_text;
  }

 private:
  std::mutex m_mutex;
  std::string m_text;
  bool m_new = false;
};

}  // namespace quillonet
