// A module of format readers from another build: its table is of another layout.
#include "documents/format_readers.h"

namespace {
constexpr quillonet::documents::FormatReaders kOtherBuild = {
    quillonet::documents::kFormatReadersLayout + 1, nullptr, nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const quillonet::documents::FormatReaders*
quillonet_format_readers() {
  return &kOtherBuild;
}
