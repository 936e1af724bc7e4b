// BuildDialogView: what the build reads and writes of the build-index dialog, whether
// the dialog is shown or not. The build runs on a thread of its own: the windows take
// these calls from any thread.
#pragma once

#include <string_view>

namespace quillonet {

class BuildDialogView {
 public:
  virtual ~BuildDialogView() = default;
  // The dialog's status bar; repainted at once.
  virtual void setStatusText(std::string_view text) = 0;
  // The check box CB_inclusief_subdirs.
  virtual bool includeSubdirectories() const = 0;
  // True once the user asked the running build to stop. The build asks between entries,
  // and the readers of documents ask it from any thread while they read.
  virtual bool stopRequested() const = 0;
};

}  // namespace quillonet
