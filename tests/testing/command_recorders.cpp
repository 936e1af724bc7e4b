/*
 * Records what the menu commands show and answers their file dialogs from queues filled by the
 * test. Each dialog call logs an event in one shared list, which gives the order across dialog
 * kinds.
 */
#include "testing/command_recorders.h"

#include "platform/process.h"

namespace quillonet::testing {
namespace {

std::optional<std::string> nextAnswer(std::deque<std::optional<std::string>>& answers) {
  // An exhausted queue and a queued nullopt look the same to the caller: the dialog was cancelled.
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  return answer;
}

}  // namespace

void RecordingRecentMenu::setRecentItem(int slot, std::string_view caption, bool visible) {
  // at() throws for a slot outside 0 to 4 instead of writing past the array.
  Item& item = items.at(static_cast<std::size_t>(slot));
  item.caption = caption;
  item.visible = visible;
  ++itemUpdates;
}

std::optional<std::string> ScriptedCommandDialogs::chooseFileToOpen(std::string_view fileName) {
  events.emplace_back("open");
  openShownWith.emplace_back(fileName);
  openStartDirectories.push_back(platform::currentDirectory());
  return nextAnswer(openAnswers);
}

std::optional<std::string> ScriptedCommandDialogs::chooseFileToSave(std::string_view fileName) {
  events.emplace_back("save");
  saveShownWith.emplace_back(fileName);
  saveStartDirectories.push_back(platform::currentDirectory());
  return nextAnswer(saveAnswers);
}

void ScriptedCommandDialogs::showCannotFindDirectory(std::string_view directory) {
  cannotFindDirectories.emplace_back(directory);
  events.emplace_back("cannot-find");
  ++cannotFindDirectoryCount;
}

void ScriptedCommandDialogs::showBuildDialog() {
  events.emplace_back("build");
  ++buildDialogCount;
  // Runs last, so the callback already finds this dialog in `events` and in the count.
  if (whileBuildDialogShown) whileBuildDialogShown();
}

}  // namespace quillonet::testing
