// The cases the repaint probe plays, each as a user would, and the figures each reports
// besides painted_ms (from the process's start until the main window's first paint) and
// pause_at_ms (when the longest pause began, after the action):
//   start      the program started with an index on its command line: ready_ms (from
//              the process's start until the index is in: its caption, the status text
//              of a load, no busy cursor) and pause_ms (the longest pause from the first
//              paint until then);
//   open       a result clicked (after another one): pause_ms and shown_ms, from the
//              click until the quick view holds the document's hit;
//   build      a folder built from the build dialog: pause_ms and build_ms, from the
//              click on "Build index" until the build's final status;
//   build-stop the same, with Escape pressed stop_after_ms into the build: stop_ms, from
//              the key until the status says the build stopped (stopped=no when it ran
//              to its end), and pause_ms;
//   save       Ctrl+S of the index loaded: pause_ms and saved_ms, until "Ready" again;
//   check      the probe's own check: the window's thread blocked for 400 ms, then left
//              alone for 400 ms: blocked_ms and idle_ms, the longest pause of each.
#pragma once

#include <string>

#include "window_script.h"

namespace quillonet::bench {

struct ProbeSettings {
  std::string caseName;
  // The index on the program's command line (start, open, save).
  std::string index;
  // open: the query word, the file names of the document measured and of the one
  // clicked before it, and a word only that other one holds.
  std::string word;
  std::string document;
  std::string otherDocument;
  std::string otherWord;
  // build, build-stop: the folder chosen in the build dialog.
  std::string folder;
  int stopAfterMs = 300;
};

// Adds the steps of the case to `script`; false for a case of another name.
bool scriptCase(WindowScript& script, const ProbeSettings& settings);

}  // namespace quillonet::bench
