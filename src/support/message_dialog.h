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
};

// The result of a modal show: the OK button or the second button.
enum class DialogResult { Ok = 1, Second = 2 };

class MessageDialog {
 public:
  virtual ~MessageDialog() = default;
  // Shows the message modally and returns the button that closed it.
  virtual DialogResult show(const Message& message) = 0;
};

}  // namespace quillonet
