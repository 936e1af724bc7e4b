// The format readers of the program: the module quillonet-formats.so beside the
// executable (a build tree) or in the installed module directory (lib/quillonet), loaded
// by the first document that needs it, a PDF file or a zip package, and never by a
// process that reads none (a search, the windows until they read a document).
#pragma once

#include <string>
#include <string_view>

#include "documents/format_readers.h"
#include "platform/loadable_module.h"

namespace quillonet::documents {

inline constexpr std::string_view kFormatModuleName = "quillonet-formats.so";

struct LoadedFormatReaders {
  // nullptr when the module could not be loaded: then `error` says why, naming it.
  const FormatReaders* readers = nullptr;
  std::string error;
  platform::LoadableModule module;
};

// The module at `path`: loaded and asked for its table, refused when its table is of
// another layout.
LoadedFormatReaders loadFormatReaders(std::string_view path);

// Where the module of the executable in `executableDirectory` lies: beside it when it is
// there, else in the installed module directory when it is there, else beside it (so
// that the message of a build tree names the place it uses).
std::string formatModulePath(std::string_view executableDirectory);

// The program's format readers, loaded once by the first caller on any thread and kept
// as they are, loaded or not, until the process ends.
const LoadedFormatReaders& formatReaders();

}  // namespace quillonet::documents
