// Launcher: hands a document to the desktop, which opens it with the application
// associated with its type. Never through a shell; the result is not awaited.
#pragma once

#include <string_view>

namespace quillonet::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;
  // `file` is the document's path as listed, `directory` the one it lies in. False when
  // the desktop could not hand it to any application (none for the type, no xdg-open).
  virtual bool open(std::string_view file, std::string_view directory) = 0;
};

}  // namespace quillonet::platform
