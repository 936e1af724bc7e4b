// The build dialog's further folders and what it leaves out, outside the classic mode: what
// it shows is what "Build index" and "Update index" walk, and an index in memory shows its
// own scope when the dialog opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "app/index_build_shown.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// Clicks `button` of `dialog` and answers the directory dialog it shows with `directory`.
void clickAndChoose(BuildDialog& dialog, const char* button, const std::string& directory) {
  // The answer is arranged before the click, since the click brings up the directory dialog and
  // something must be waiting to answer it.
  whenModalShown<QFileDialog>([directory](QFileDialog* files) {
    files->setDirectory(QString::fromStdString(directory));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
  });
  QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Gives the paths relative to `root`, as a set, so the order in which the walk numbered the
// documents does not matter. Document numbers run from 1 to documentCount(). The cut takes the
// root and its slash: with root /tmp/x, six characters, substr(7) turns /tmp/x/A/a.txt into
// A/a.txt.
std::set<std::string> documentsOf(const IndexStore& store, const std::string& root) {
  std::set<std::string> documents;
  for (std::int32_t d = 1; d <= store.documentCount(); ++d)
    documents.insert(std::string(store.documentPath(d)).substr(root.size() + 1));
  return documents;
}

// Each tree has a subfolder, and B also a hidden file, so that subfolders, patterns and hidden
// files each change the set of documents indexed.
void writeTrees(const quillonet::testing::TempDir& work) {
  work.write("A/a.txt", "elephant");
  work.write("A/notes/old.txt", "giraffe");
  work.write("B/b.txt", "zebra");
  work.write("B/.hidden.txt", "hidden");
  work.write("B/sub/c.txt", "okapi");
}

TEST(BuildDialogScope, TheFoldersAndPatternsShownAreTheOnesBuilt) {
  struct Case {
    const char* name;
    bool addSecond;
    bool secondWithSubfolders;
    const char* exclusions;
    bool everything;
    std::set<std::string> documents;
  };
  // No two cases expect the same set, so an option that is ignored shows up as a wrong set. The
  // pattern notes/ takes out A/notes/old.txt and sub/c.txt takes out B/sub/c.txt, which leaves
  // A/a.txt and B/b.txt.
  const Case cases[] = {
      {"one folder", false, true, "", false, {"A/a.txt", "A/notes/old.txt"}},
      {"a second folder",
       true,
       true,
       "",
       false,
       {"A/a.txt", "A/notes/old.txt", "B/b.txt", "B/sub/c.txt"}},
      {"without its subfolders", true, false, "", false, {"A/a.txt", "A/notes/old.txt", "B/b.txt"}},
      {"patterns left out", true, true, "notes/, sub/c.txt", false, {"A/a.txt", "B/b.txt"}},
      {"hidden files taken",
       true,
       true,
       "",
       true,
       {"A/a.txt", "A/notes/old.txt", "B/.hidden.txt", "B/b.txt", "B/sub/c.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedProgram started;
    writeTrees(started.work());
    whenModalShown<BuildDialog>([&](BuildDialog* shown) {
      clickAndChoose(*shown, "B_find_directory", started.work().file("A"));
      if (c.addSecond) {
        clickAndChoose(*shown, "B_add_folder", started.work().file("B"));
        auto* folders = child<QListWidget>(*shown, "LB_further_folders");
        // item(0) is null for an empty list, so the count is checked first; a folder that was not
        // added then fails the comparison of documents below.
        if (folders->count() == 1 && !c.secondWithSubfolders)
          folders->item(0)->setCheckState(Qt::Unchecked);
      }
      auto* exclusions = child<QLineEdit>(*shown, "E_exclusions");
      exclusions->setFocus();
      // An empty pattern text types nothing and leaves the line as it opened.
      QTest::keyClicks(exclusions, c.exclusions);
      if (c.everything) QTest::mouseClick(child<QCheckBox>(*shown, "CB_no_ignore"), Qt::LeftButton);
      clickBuildIndex(*shown);
      QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
    });
    started.main().createIndex();
    EXPECT_EQ(documentsOf(started.run().store(), started.work().path()), c.documents);
  }
}

TEST(BuildDialogScope, TheIndexInMemoryShowsItsScopeAndUpdateWalksWhatIsShown) {
  StartedProgram started;
  writeTrees(started.work());
  const std::string a = started.work().file("A");
  const std::string b = started.work().file("B");
  // As an index loaded from a file of `build A B --no-subdirs... --exclude notes/` holds it.
  IndexStore& store = started.run().store();
  BuildRequest request;
  // B goes in without its subfolders, so B/sub/c.txt stays out, and the pattern notes/ keeps
  // A/notes/old.txt out: two documents remain.
  request.scope.folders = {{a, true}, {b, false}};
  request.scope.exclusions = {"notes/", "*.tmp"};
  store.setIndexedDirectory(a);
  ASSERT_EQ(buildIndex(started.run().program(), started.run().views(), request),
            BuildOutcome::Finished);
  ASSERT_EQ(documentsOf(store, started.work().path()),
            (std::set<std::string>{"A/a.txt", "B/b.txt"}));
  // Cleared so that the check at the end can hold only if the update sets it again.
  store.dataModified = false;

  std::string label, line;
  std::vector<std::pair<std::string, bool>> rows;
  // Starts as the opposite of what is expected, so the check also fails when the handler never
  // runs.
  bool everything = true;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    label = child<QLabel>(*shown, "L_gevonden_directorie")->text().toStdString();
    auto* folders = child<QListWidget>(*shown, "LB_further_folders");
    for (int row = 0; row < folders->count(); ++row)
      rows.emplace_back(folders->item(row)->text().toStdString(),
                        folders->item(row)->checkState() == Qt::Checked);
    auto* exclusions = child<QLineEdit>(*shown, "E_exclusions");
    line = exclusions->text().toStdString();
    everything = child<QCheckBox>(*shown, "CB_no_ignore")->isChecked();
    // The user takes the notes back and adds a folder, then updates.
    exclusions->selectAll();
    exclusions->setFocus();
    // The typed text replaces the selected line, which drops notes/ and keeps *.tmp.
    QTest::keyClicks(exclusions, "*.tmp");
    clickAndChoose(*shown, "B_add_folder", started.work().file("B/sub"));
    // A folder listed already is not listed twice.
    clickAndChoose(*shown, "B_add_folder", b);
    EXPECT_EQ(child<QListWidget>(*shown, "LB_further_folders")->count(), 2);
    QTest::mouseClick(child<QPushButton>(*shown, "B_updateindex"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([shown] { return !shown->building(); }, 30'000));
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  started.main().createIndex();

  EXPECT_EQ(label, a);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, bool>>{{b, false}}));
  EXPECT_EQ(line, "notes/, *.tmp");
  EXPECT_FALSE(everything);
  // B's own row still leaves out its subfolders; B/sub/c.txt comes in through the row for B/sub,
  // and A/notes/old.txt because notes/ is gone from the patterns.
  EXPECT_EQ(documentsOf(store, started.work().path()),
            (std::set<std::string>{"A/a.txt", "A/notes/old.txt", "B/b.txt", "B/sub/c.txt"}));
  EXPECT_EQ(store.scope.exclusions, std::vector<std::string>{"*.tmp"});
  // A from the label, then B and B/sub from the list.
  EXPECT_EQ(store.scope.folders.size(), 3u);
  EXPECT_TRUE(store.dataModified);
}

TEST(BuildDialogScope, TheClassicDialogIsAsItWas) {
  StartedProgram started({}, "[General]\nClassicCapacity=1\n");
  QSize size;
  // Both start as true, so the checks for false cannot pass on values never read.
  bool scopeShown = true, updateShown = true;
  int closeTop = 0;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    size = shown->size();
    scopeShown = child<QWidget>(*shown, "Panel_scope")->isVisible();
    updateShown = child<QWidget>(*shown, "B_updateindex")->isVisible();
    closeTop = child<QWidget>(*shown, "B_Close")->y();
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  started.main().createIndex();
  EXPECT_EQ(size, QSize(464, 310));
  EXPECT_FALSE(scopeShown);
  EXPECT_FALSE(updateShown);
  EXPECT_EQ(closeTop, 242);
}

}  // namespace
}  // namespace quillonet::ui::testing
