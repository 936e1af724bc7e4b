// The daily rebuild: the set time as the time field normalises it, the information text
// of its dialog, and the tick of its timer, which rebuilds the index of indexedDirectory
// and saves it over the current index file once when the clock shows the set minute.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "state/program.h"
#include "support/bounded_string.h"

namespace quillonet {

// What a tick needs of the windows and the clock.
class RebuildServices {
 public:
  virtual ~RebuildServices() = default;
  // The current time of day in the system's long time format (such as 14:05:09).
  virtual std::string timeText() = 0;
  // True while work runs on the index store (a build, a load, a save).
  virtual bool workRunning() = 0;
  // Starts the build of the build dialog's "Build index" without its report; `then` is
  // called once it has ended, with true when a new index was made.
  virtual void runBuild(std::function<void(bool built)> then) = 0;
  // Shows the report of the build just made, when it met problems, and waits for it.
  virtual void showBuildReport() = 0;
  // Saves the index over the file `path` on the work's thread; `then` is called on the
  // owner's thread once the save has ended, whatever came of it.
  virtual void saveIndexFile(std::string_view path, std::function<void()> then) = 0;
  // Turns the timer on again `ms` milliseconds from now; the windows work meanwhile.
  virtual void enableTimerAfter(std::int64_t ms) = 0;
  virtual void setTimerEnabled(bool enabled) = 0;
  // True while the message dialog is on screen (it cannot be shown twice at once).
  virtual bool messageDialogShowing() = 0;
};

// The time field's text made into a set time: a ';', '.', ',' or '-' as second or third
// character becomes ':'; "7:30" gives "07:30", "21:30:00" gives "21:30", "730" stays.
Text250 normaliseActivateTime(std::string_view fieldText);
// The clock text's first five characters, with a "0" in front when the hour has one digit.
Text250 clockMinuteText(std::string_view timeText);

// Every change of the time field's text: dataModified, and the new set time.
void rebuildTimeChanged(Program& program, std::string_view fieldText);
// A click on the check box: the new state, and dataModified.
void dailyRebuildToggled(Program& program, bool checked);
// The information text of the dialog: the directory to index and the file the index is
// saved as (or that it is not saved, while the index of that directory has no file), cut
// at 255 characters. Lines are broken with byte 10.
Text255 timerInformationText(const Program& program);
// One tick of the timer. A tick that arrives while work runs on the store or while the
// message dialog is up starts nothing; a rebuild that fell due meanwhile runs at the
// first tick after it.
// Nobody may be at the screen: the new index is saved before its report is shown, over
// the index file in use only when that holds the index of the same directory.
void dailyRebuildTick(Program& program, RebuildServices& services);

}  // namespace quillonet
