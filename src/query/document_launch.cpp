#include "query/document_launch.h"

#include <string>
#include <string_view>

namespace quillonet {

LaunchTarget launchTarget(std::string_view listedPath) {
  // The path as the index holds it, whole.
  const std::string_view path = listedPath;
  LaunchTarget target;
  target.file = std::string(path);
  const std::size_t slash = path.rfind('/');
  // A document in the root keeps the '/' as its directory; no '/' at all gives none.
  if (slash != std::string_view::npos)
    target.directory.assign(path.substr(0, slash == 0 ? 1 : slash));
  return target;
}

}  // namespace quillonet
