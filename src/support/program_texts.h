// The texts that name the program and its state in more than one skin: its revision,
// the main window's caption, a directory as the program holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/bounded_string.h"

namespace quillonet {

// The revision of an index file format version: version * 0.1 with one decimal, then
// "beta" (10 gives "1.0beta"). The about box and quillonet-cli --version show it.
std::string revisionText(std::int32_t formatVersion);

// The main window's caption for the index file in use: "Quillonet   [<path>]", cut to
// the 255 characters a caption holds.
Text255 mainWindowCaption(std::string_view indexFilePath);
// The caption while the index has no file: "Quillonet   [untitled index of <directory>]"
// (the root shown as "/"), cut the same way.
Text255 untitledIndexCaption(std::string_view indexedDirectory);

// A directory as the program holds it: every trailing '/' left out, so the root is the
// empty text.
std::string withoutTrailingSlashes(std::string directory);

}  // namespace quillonet
