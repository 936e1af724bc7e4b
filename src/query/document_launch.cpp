#include "query/document_launch.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "support/bounded_string.h"
#include "support/message_catalogue.h"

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

void launchDocument(ProgramViews& views, platform::Launcher& launcher) {
  const MainWindowView& view = views.mainWindow;
  const std::int32_t count = view.resultCount();
  if (count == 0) return;
  std::int32_t item = view.selectedResult();
  // Nothing selected yet: the document the quick view would show, the first one. The
  // selection itself is left as it is.
  if (item < 0 || item >= count) item = 0;
  const LaunchTarget target = launchTarget(view.resultText(item));
  // A launch that opens nothing says so instead of doing nothing.
  if (!launcher.open(target.file, target.directory))
    views.dialog.show(messages::launchFailed(target.file));
}

}  // namespace quillonet
