// The "Launch application" button: opens the selected document with its associated
// application.
#pragma once

#include <string>
#include <string_view>

#include "platform/launcher.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

struct LaunchTarget {
  std::string file;
  std::string directory;
};

// The file and directory handed to the desktop for a listed path: the path as listed
// (first 250 characters), and the part before its last '/' ("/" for a document in the
// root, "" for a path without '/').
LaunchTarget launchTarget(std::string_view listedPath);
// Exactly one call of the launcher for the selected document, or for the first listed
// one when none is selected; nothing when the list is empty. Nothing else changes.
void launchDocument(ProgramViews& views, platform::Launcher& launcher);

}  // namespace quillonet
