#include "app/daily_rebuild.h"

#include <algorithm>
#include <vector>

#include "app/index_file_commands.h"
#include "app/index_file_in_use.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

constexpr std::int64_t kPauseAfterRebuildMs = 60'000;

bool isTimeSeparatorVariant(char c) { return c == ';' || c == '.' || c == ',' || c == '-'; }

Text250 withLeadingZero(std::string_view text) {
  if (text.size() >= 2 && text[1] == ':') {
    Text250 result("0");
    result.append(text.substr(0, 4));
    return result;
  }
  return Text250(text.substr(0, 5));
}

}  // namespace

Text250 normaliseActivateTime(std::string_view fieldText) {
  Text250 text(fieldText);
  if (text.size() >= 2 && isTimeSeparatorVariant(text[1])) text[1] = ':';
  if (text.size() >= 3 && isTimeSeparatorVariant(text[2])) text[2] = ':';
  return withLeadingZero(text.view());
}

Text250 clockMinuteText(std::string_view timeText) {
  return withLeadingZero(Text250(timeText).view());
}

void rebuildTimeChanged(Program& program, std::string_view fieldText) {
  program.store.dataModified = true;
  program.store.autoBuildTime = normaliseActivateTime(fieldText);
}

void dailyRebuildToggled(Program& program, bool checked) {
  program.store.autoBuildEnabled = checked;
  program.store.dataModified = true;
}

Text255 timerInformationText(const Program& program) {
  const IndexStore& store = program.store;
  const std::string indexFile = currentIndexFilePath(program);
  // Paths keep their case here: on this system two names that differ in case are two
  // files.
  Text255 text("Information:\n   The automatically to be indexed directory will be: \n      ");
  text.append(store.indexedDirectory());
  if (!rebuildKeepsIndexFile(program)) {
    // The index of this directory has no file yet: the rebuild replaces none.
    text.append("\n   and the index will not be saved: it has no index file yet.");
    return text;
  }
  text.append("\n   and the index will be automatically saved as: \n      ");
  text.append(indexFile);
  text.append(".");
  return text;
}

void dailyRebuildTick(Program& program, RebuildServices& services) {
  std::vector<Text250>& minutes = program.minutesWhileWorking;
  const Text250 minute = clockMinuteText(services.timeText());
  if (services.workRunning()) {
    // The store, its set time among it, is the work's until it ends (a load sets the
    // time): the minutes that pass meanwhile are checked then.
    if (minutes.empty() || minutes.back() != minute) minutes.push_back(minute);
    return;
  }
  IndexStore& store = program.store;
  const bool setMinute =
      minute == store.autoBuildTime ||
      std::find(minutes.begin(), minutes.end(), store.autoBuildTime) != minutes.end();
  minutes.clear();
  if (!store.autoBuildEnabled) return;
  if (services.messageDialogShowing()) {
    // The message may stay up past the minute: the rebuild then runs once it is
    // answered.
    if (setMinute) program.dailyRebuildDue = true;
    return;
  }
  if (!setMinute && !program.dailyRebuildDue) return;
  program.dailyRebuildDue = false;

  services.setTimerEnabled(false);
  program.buildReport.unattended = true;
  services.runBuild([&program, &services](bool built) {
    program.buildReport.unattended = false;
    // The report comes after the save: nobody may be at the screen to answer it.
    auto report = [&services] {
      services.showBuildReport();
      services.enableTimerAfter(kPauseAfterRebuildMs);
    };
    // Only the index of the file's own directory is saved over it; the index of another
    // directory waits, unsaved, for the user to name its file.
    if (!built || !rebuildKeepsIndexFile(program)) {
      report();
      return;
    }
    services.saveIndexFile(currentIndexFilePath(program), [&program, report] {
      program.store.indexPresent = true;
      report();
    });
  });
}

}  // namespace quillonet
