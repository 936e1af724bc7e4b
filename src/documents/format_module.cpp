#include "documents/format_module.h"

#include <string>

#include "platform/file_system.h"
#include "platform/process.h"

namespace quillonet::documents {

LoadedFormatReaders loadFormatReaders(std::string_view path) {
  LoadedFormatReaders loaded;
  std::string why;
  const FormatReaders* readers = nullptr;
  if (loaded.module.open(path, why)) {
    if (void* entry = loaded.module.symbol(kFormatReadersEntry, why); entry != nullptr) {
      readers = reinterpret_cast<FormatReadersEntry>(entry)();
      if (readers == nullptr || readers->layout != kFormatReadersLayout) {
        why = std::string(path) + ": a module of another build of the program";
        readers = nullptr;
      }
    }
  }
  if (readers == nullptr) {
    loaded.error = "the document readers cannot be loaded (" + why + ")";
    loaded.module = platform::LoadableModule();
  }
  loaded.readers = readers;
  return loaded;
}

std::string formatModulePath(std::string_view executableDirectory) {
  std::string beside = std::string(executableDirectory) + "/" + std::string(kFormatModuleName);
  if (platform::pathExists(beside)) return beside;
  // Set by the build from the install directories, as seen from the executables'.
  std::string installed = std::string(executableDirectory) + "/" + QUILLONET_MODULES_FROM_BINARIES +
                          "/" + std::string(kFormatModuleName);
  if (platform::pathExists(installed)) return installed;
  return beside;
}

const LoadedFormatReaders& formatReaders() {
  // Made once, by whichever thread asks first, and never changed after: the loader's
  // own state, not the program's.
  static const LoadedFormatReaders loaded =
      loadFormatReaders(formatModulePath(platform::executableDirectory()));
  return loaded;
}

}  // namespace quillonet::documents
