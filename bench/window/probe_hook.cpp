// quillonet-repaint-probe: the program itself (its own main(), src/ui/main.cpp, linked
// unchanged), with the repaint probe hooked in as the application object is made. The
// case and its fixture come from the environment, the command line is the program's:
//
//   QUILLONET_PROBE_CASE=start|open|build|build-stop|save|check  (see probe_cases.h)
//   QUILLONET_PROBE_INDEX  the index given on the command line (start, open, save)
//   QUILLONET_PROBE_WORD, QUILLONET_PROBE_DOCUMENT, QUILLONET_PROBE_OTHER_DOCUMENT,
//   QUILLONET_PROBE_OTHER_WORD                                  (open)
//   QUILLONET_PROBE_FOLDER, QUILLONET_PROBE_STOP_AFTER_MS       (build, build-stop)
//   QUILLONET_PROBE_SPAWN_NS  CLOCK_MONOTONIC of the process's start, in nanoseconds
//                             (by default the making of the application object)
//   QUILLONET_PROBE_TIMEOUT_S the case fails after this long (default 120)
//
// Prints one line, `case=NAME status=ok platform=offscreen pause_ms=...`, and ends the
// process (exit code 0; 2 when the case failed, 3 when it timed out).
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "probe_cases.h"
#include "repaint_probe.h"
#include "window_script.h"

namespace quillonet::bench {
namespace {

constexpr int kDefaultTimeoutSeconds = 120;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

long long environmentNumber(const char* name, long long otherwise) {
  const std::string text = environment(name);
  return text.empty() ? otherwise : std::stoll(text);
}

// A thread of its own: the window's thread may be the one that hangs.
void endAfter(long long seconds, std::string caseName, const WindowScript& script) {
  std::thread([seconds, caseName = std::move(caseName), &script] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    (void)std::printf("case=%s status=timeout\n", caseName.c_str());
    (void)std::fflush(stdout);
    (void)std::fprintf(stderr, "quillonet-repaint-probe: timed out waiting for: %s\n",
                       script.currentStep());
    std::_Exit(3);
  }).detach();
}

void installProbe() {
  const std::int64_t made = monotonicNs();
  ProbeSettings settings;
  settings.caseName = environment("QUILLONET_PROBE_CASE");
  if (settings.caseName.empty()) return;  // the program alone
  settings.index = environment("QUILLONET_PROBE_INDEX");
  settings.word = environment("QUILLONET_PROBE_WORD");
  settings.document = environment("QUILLONET_PROBE_DOCUMENT");
  settings.otherDocument = environment("QUILLONET_PROBE_OTHER_DOCUMENT");
  settings.otherWord = environment("QUILLONET_PROBE_OTHER_WORD");
  settings.folder = environment("QUILLONET_PROBE_FOLDER");
  settings.stopAfterMs = static_cast<int>(environmentNumber("QUILLONET_PROBE_STOP_AFTER_MS", 300));

  // Both live as long as the process: it ends from within the script.
  auto* probe = new RepaintProbe;
  auto* script = new WindowScript(*probe, settings.caseName,
                                  environmentNumber("QUILLONET_PROBE_SPAWN_NS", made));
  if (!scriptCase(*script, settings)) {
    (void)std::fprintf(stderr, "quillonet-repaint-probe: no case '%s'\n",
                       settings.caseName.c_str());
    std::_Exit(64);
  }
  endAfter(environmentNumber("QUILLONET_PROBE_TIMEOUT_S", kDefaultTimeoutSeconds),
           settings.caseName, *script);
  script->start();
}

}  // namespace
}  // namespace quillonet::bench

namespace {
void installRepaintProbe() { quillonet::bench::installProbe(); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installRepaintProbe)
