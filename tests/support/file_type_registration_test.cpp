#include "support/file_type_registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/run_program.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

// Sets an environment variable for one scope and puts the old value back afterwards.
class ScopedEnvironment {
 public:
  // A value of nullopt removes the variable for the scope. The old value is copied into a string,
  // because the pointer from getenv may no longer hold after setenv.
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was not set before is removed again, not left behind as an empty one. Nested
  // scopes for one name unwind correctly because the inner one is destroyed first.
  ~ScopedEnvironment() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  // A copy would restore the variable a second time, at the wrong moment.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

const std::string kMimePackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-quillonet-index\">\n"
    "    <comment>Quillonet index file</comment>\n"
    "    <glob pattern=\"*.qlx\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// Both arguments go in as they stand, so a test passes them already quoted and escaped. The %f is
// added after exec and thus stays outside any quotes.
std::string desktopEntry(const std::string& exec, const std::string& icon) {
  std::string text = "[Desktop Entry]\nType=Application\nName=Quillonet\n";
  text += "Exec=" + exec + " %f\n";
  text += "Icon=" + icon + "\n";
  text += "MimeType=application/x-quillonet-index;\nTerminal=false\nCategories=Utility;\n";
  return text;
}

// A data home, and a PATH that holds only stand-ins for the two update tools, each of
// which appends its name and argument to a log.
class FileTypeRegistrationTest : public ::testing::Test {
 protected:
  FileTypeRegistrationTest() : dataHome(temp.mkdir("share")), log(temp.file("tools.log")) {
    const std::string bin = temp.mkdir("bin");
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
      const std::string path =
          temp.write(std::string("bin/") + tool,
                     "#!/bin/sh\nprintf '%s %s\\n' \"${0##*/}\" \"$1\" >> '" + log + "'\n");
      ::chmod(path.c_str(), 0755);
    }
    // Set only now because the directory does not exist before the body runs; hence the optional
    // member.
    searchPath.emplace("PATH", bin);
  }

  void registerNow() {
    registerFileType("Quillonet", "/opt/quillonet/quillonet.png", "/opt/quillonet/quillonet", "qlx",
                     dataHome);
  }
  std::string mimeFile() const { return dataHome + "/mime/packages/quillonet.xml"; }
  std::string desktopFile() const { return dataHome + "/applications/quillonet.desktop"; }

  // Must come before dataHome and log, whose initialisers use it.
  TempDir temp;
  std::string dataHome;
  std::string log;
  // Declared last and so destroyed first: PATH is put back before the directory it points into
  // goes away.
  std::optional<ScopedEnvironment> searchPath;
};

TEST_F(FileTypeRegistrationTest, FirstRunWritesBothFilesAndUpdatesTheDatabases) {
  registerNow();
  EXPECT_EQ(readFile(mimeFile()), kMimePackage);
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("/opt/quillonet/quillonet", "/opt/quillonet/quillonet.png"));
  // The log is read straight after the call, so registerFileType must wait for each tool to
  // finish.
  EXPECT_EQ(readFile(log), "update-mime-database " + dataHome + "/mime\n" +
                               "update-desktop-database " + dataHome + "/applications\n");
}

TEST_F(FileTypeRegistrationTest, SecondRunWritesNothing) {
  registerNow();
  struct stat mimeBefore {};
  struct stat desktopBefore {};
  ASSERT_EQ(::stat(mimeFile().c_str(), &mimeBefore), 0);
  ASSERT_EQ(::stat(desktopFile().c_str(), &desktopBefore), 0);
  const std::string logBefore = readFile(log);

  // Other names and paths are passed, so that a rewrite would show in the contents too.
  registerFileType("Other", "/elsewhere/icon.png", "/elsewhere/program", "qlx", dataHome);
  struct stat mimeAfter {};
  struct stat desktopAfter {};
  ASSERT_EQ(::stat(mimeFile().c_str(), &mimeAfter), 0);
  ASSERT_EQ(::stat(desktopFile().c_str(), &desktopAfter), 0);
  // A file replaced by a new one would get another inode; one rewritten in place would keep the
  // inode but change its time.
  EXPECT_EQ(mimeAfter.st_ino, mimeBefore.st_ino);
  EXPECT_EQ(mimeAfter.st_mtim.tv_nsec, mimeBefore.st_mtim.tv_nsec);
  EXPECT_EQ(desktopAfter.st_ino, desktopBefore.st_ino);
  EXPECT_EQ(desktopAfter.st_mtim.tv_nsec, desktopBefore.st_mtim.tv_nsec);
  EXPECT_EQ(readFile(mimeFile()), kMimePackage);
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("/opt/quillonet/quillonet", "/opt/quillonet/quillonet.png"));
  EXPECT_EQ(readFile(log), logBefore);
}

TEST_F(FileTypeRegistrationTest, ExistingDesktopEntryIsKeptAndStopsTheRest) {
  temp.write("share/applications/quillonet.desktop", "from an earlier installation\n");
  registerNow();
  EXPECT_EQ(readFile(desktopFile()), "from an earlier installation\n");
  // The MIME package comes first and is still written, and takes effect.
  EXPECT_EQ(readFile(mimeFile()), kMimePackage);
  EXPECT_EQ(readFile(log), "update-mime-database " + dataHome + "/mime\n");
}

TEST_F(FileTypeRegistrationTest, ExistingMimePackageIsKept) {
  temp.write("share/mime/packages/quillonet.xml", "another type\n");
  registerNow();
  EXPECT_EQ(readFile(mimeFile()), "another type\n");
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("/opt/quillonet/quillonet", "/opt/quillonet/quillonet.png"));
  // Unlike an existing desktop entry, an existing package does not stop the rest: the entry is
  // still written, and only the tool of the file that was written runs.
  EXPECT_EQ(readFile(log), "update-desktop-database " + dataHome + "/applications\n");
}

TEST_F(FileTypeRegistrationTest, MissingUpdateToolsAreNoError) {
  const ScopedEnvironment emptyPath("PATH", temp.mkdir("empty-bin"));
  registerNow();
  EXPECT_EQ(readFile(mimeFile()), kMimePackage);
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("/opt/quillonet/quillonet", "/opt/quillonet/quillonet.png"));
  // Nothing has created the log, and readFile gives an empty text for it.
  EXPECT_EQ(readFile(log), "");
}

TEST_F(FileTypeRegistrationTest, PlacesThatCannotBeDirectoriesAreSilent) {
  // Files where the two directories belong: neither can be created, whoever runs this.
  temp.write("share/mime", "a file");
  temp.write("share/applications", "a file");
  registerNow();
  EXPECT_EQ(readFile(dataHome + "/mime"), "a file");
  EXPECT_EQ(readFile(dataHome + "/applications"), "a file");
  // A tool runs only after its file was written, so neither has run.
  EXPECT_EQ(readFile(log), "");
}

TEST(FileTypeRegistration, MimePackageIsTakenByTheRealDatabaseTool) {
  if (!platform::programAvailable("update-mime-database"))
    GTEST_SKIP() << "update-mime-database is not installed";
  TempDir temp;
  registerFileType("Quillonet", "/i.png", "/p", "qlx", temp.path());
  // The real tool generates globs2 from the packages; the weight that starts each of its lines is
  // left out of the search.
  EXPECT_NE(readFile(temp.file("mime/globs2")).find("application/x-quillonet-index:*.qlx"),
            std::string::npos);
}

TEST_F(FileTypeRegistrationTest, DesktopEntryQuotesTheProgramAndEscapesTheIcon) {
  // The two keys follow different rules: Exec is quoted because of the space, while Icon keeps its
  // space unquoted and only has its backslash doubled.
  registerFileType("Quillonet", "/opt/my apps\\x/q.png", "/opt/my apps/quillonet", "qlx", dataHome);
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("\"/opt/my apps/quillonet\"", "/opt/my apps\\\\x/q.png"));
}

// A directory name may hold a line break; written as it is, it would start a line of its
// own in the entry (another Exec, say).
TEST_F(FileTypeRegistrationTest, ALineBreakInAPathNeverStartsALineOfTheEntry) {
  registerFileType("Quillonet", "/opt/x\rIcon=/evil.png", "/opt/y\nExec=/bin/evil/quillonet", "qlx",
                   dataHome);
  // The line break becomes a backslash and an n, the carriage return a backslash and an r, so the
  // rest of each path stays within its own value.
  EXPECT_EQ(readFile(desktopFile()),
            desktopEntry("\"/opt/y\\nExec=/bin/evil/quillonet\"", "/opt/x\\rIcon=/evil.png"));
}

TEST(QuoteDesktopExecArgument, FollowsTheDesktopEntryRules) {
  const struct {
    const char* path;
    const char* written;  // as it stands after "Exec="
  } cases[] = {
      {"/usr/bin/quillonet", "/usr/bin/quillonet"},
      {"/opt/my apps/quillonet", "\"/opt/my apps/quillonet\""},
      {"/opt/a\"b/quillonet", "\"/opt/a\\\\\"b/quillonet\""},
      {"/opt/100%/quillonet", "/opt/100%%/quillonet"},
      {"/opt/a\\b/quillonet", "\"/opt/a\\\\\\\\b/quillonet\""},
      {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
      {"/opt/it's;(1)", "\"/opt/it's;(1)\""},
      {"/opt/a b%/q", "\"/opt/a b%%/q\""},
      {"/opt/tab\there", "\"/opt/tab\\there\""},
      {"/opt/x=y:z,1+2", "/opt/x=y:z,1+2"},
  };
  // Two layers of escaping add up. Within quotes a double quote, backtick, dollar sign or
  // backslash gets a backslash, and then every backslash is doubled for the entry's string value:
  // one backslash in the path ends as four, a dollar sign as two backslashes and the sign. A tab
  // is touched only by the second layer and has one backslash. A percent sign is doubled but does
  // not call for quotes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(quoteDesktopExecArgument(c.path), c.written);
  }
}

TEST(XdgDataHome, TakesAnAbsoluteSettingOrTheHomeDirectory) {
  // Fixed for the whole test, so that the fallback below it has a known value.
  const ScopedEnvironment home("HOME", std::string("/home/tester"));
  {
    // The slash at the end is dropped, so that parts can be appended with one of their own.
    const ScopedEnvironment data("XDG_DATA_HOME", std::string("/data/share/"));
    EXPECT_EQ(xdgDataHome(), "/data/share");
  }
  {
    // A relative setting is ignored, not resolved against the working directory.
    const ScopedEnvironment data("XDG_DATA_HOME", std::string("relative/share"));
    EXPECT_EQ(xdgDataHome(), "/home/tester/.local/share");
  }
  {
    // Set but empty counts the same as not set.
    const ScopedEnvironment data("XDG_DATA_HOME", std::string(""));
    EXPECT_EQ(xdgDataHome(), "/home/tester/.local/share");
  }
  {
    const ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(xdgDataHome(), "/home/tester/.local/share");
  }
}

}  // namespace
}  // namespace quillonet
