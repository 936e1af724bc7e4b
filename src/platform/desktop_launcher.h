// DesktopLauncher: a document handed to the desktop (xdg-open through QDesktopServices),
// which opens it with the application associated with its type. No shell is involved.
#pragma once

#include "platform/launcher.h"

namespace quillonet::platform {

class DesktopLauncher : public Launcher {
 public:
  // The desktop opens the file itself; the directory has no part in it.
  bool open(std::string_view file, std::string_view directory) override;
};

}  // namespace quillonet::platform
