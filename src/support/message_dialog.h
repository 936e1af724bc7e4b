// MessageDialog: the program's one modal message window, as the logic sees it. A
// Message is everything one use of the window sets; the texts of every message are
// written once, in message_catalogue.h.
#pragma once

#include <string>

namespace quillonet {

struct Message {
  std::string caption;
  std::string line1;
  std::string line2;
  std::string okCaption;
  std::string secondCaption;  // set by every use; "Cancel" unless the message says otherwise
  bool secondVisible = false;
  bool focusOk = false;
  // A question that can be called off has a third button with this caption, and then
  // Escape and the window's close box call it off too. Empty: no third button.
  std::string cancelCaption;
};

// The result of a modal show: the OK button, the second button, or the question called
// off (its third button, Escape or the close box).
enum class DialogResult { Ok = 1, Second = 2, Cancel = 3 };

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  // Shows the message modally and returns the button that closed it.
  virtual DialogResult show(const Message& message) = 0;
};

}  // namespace quillonet
