// The "Launch application" button: opens the selected document of the result list with
// its associated application.
#pragma once

#include "platform/launcher.h"
#include "support/program_views.h"

namespace quillonet {

// Exactly one call of the launcher for the selected document, or for the first listed
// one when none is selected; nothing when the list is empty. Nothing else changes.
void launchDocument(ProgramViews& views, platform::Launcher& launcher);

}  // namespace quillonet
