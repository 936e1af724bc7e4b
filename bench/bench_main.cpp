// The kernels' own options come first on the command line; everything else goes to
// Google Benchmark.
//
//   quillonet_bench [--lists=DIR] [--corpus=LABEL:DIR]... [--full-index=FILE]
//                   [--special=DIR --hit-word=WORD] [--scratch=DIR]
//                   [--query-words=COMMON,MIDDLE,RARE] [--large-store] [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench_program.h"
#include "floors.h"
#include "platform/process.h"

namespace quillonet::bench {
namespace {

// Empty text gives no parts, and a trailing comma adds none: "a," yields only "a", while ",a"
// yields an empty part and then "a".
std::vector<std::string> splitCommas(std::string_view text) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    parts.emplace_back(text.substr(0, comma));
    // npos + 1 wraps to 0, so without this break the last part would be appended without end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

// The name includes its "=", so "--lists=" with nothing after it matches and sets an empty value.
// On a mismatch `value` is left untouched, which lets main try one name after another on the same
// argument.
bool takeOption(std::string_view argument, std::string_view name, std::string& value) {
  if (argument.substr(0, name.size()) != name) return false;
  value = std::string(argument.substr(name.size()));
  return true;
}

}  // namespace
}  // namespace quillonet::bench

int main(int argc, char** argv) {
  using namespace quillonet::bench;
  BenchSettings settings;
  // Google Benchmark expects the program name in the first place, as in argv.
  std::vector<char*> rest{argv[0]};
  // Defaults are set before the loop so that an option on the command line replaces them; when an
  // option is repeated, the last one wins.
  settings.lists = quillonet::platform::executableDirectory();
  settings.scratch = "/tmp";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::string value;
    if (takeOption(argument, "--lists=", settings.lists) ||
        takeOption(argument, "--full-index=", settings.fullIndex) ||
        takeOption(argument, "--special=", settings.special) ||
        takeOption(argument, "--hit-word=", settings.hitWord) ||
        takeOption(argument, "--scratch=", settings.scratch)) {
      continue;
    }
    if (argument == "--large-store") {
      settings.largeStore = true;
    } else if (takeOption(argument, "--query-words=", value)) {
      settings.queryWords = splitCommas(value);
    } else if (takeOption(argument, "--corpus=", value)) {
      // Only the first colon divides, so a directory may hold colons itself: "news:/data/a:b"
      // gives the label "news" and the directory "/data/a:b".
      const std::size_t colon = value.find(':');
      if (colon == std::string::npos) {
        std::fprintf(stderr, "quillonet_bench: --corpus wants LABEL:DIR\n");
        return 64;
      }
      settings.corpora.emplace_back(value.substr(0, colon), value.substr(colon + 1));
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Checked before anything is registered, since the baselines built on these counts would
  // otherwise be compared against a wrong floor.
  if (!floorsAgree()) {
    std::fprintf(stderr,
                 "quillonet_bench: the vector floors count differently from the byte loops\n");
    return 1;
  }
  registerBuildKernels(settings);
  registerIndexFileKernels(settings);
  registerQueryKernels(settings);
  registerQuickViewKernels(settings);

  int restCount = static_cast<int>(rest.size());
  // Initialize takes out the options it knows and lowers restCount; whatever then remains after
  // the program name is reported as unrecognized and ends the run with 64.
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 64;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
