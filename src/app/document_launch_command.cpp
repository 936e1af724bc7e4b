#include "app/document_launch_command.h"

#include <cstdint>

#include "query/document_launch.h"
#include "support/message_catalogue.h"

namespace quillonet {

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
