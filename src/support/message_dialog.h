// MessageDialog: the program's one modal message window, as the logic sees it: it shows
// a Message (support/message.h) and says which button closed it.
#pragma once

#include "support/message.h"

namespace quillonet {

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
