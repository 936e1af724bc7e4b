// Message: everything one use of the message window sets. The texts of every message
// are written once, in message_catalogue.h.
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

}  // namespace quillonet
