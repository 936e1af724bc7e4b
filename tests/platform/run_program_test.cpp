/*
 * Starts real programs such as touch, true and false, and checks what runProgram and
 * programAvailable answer for them. Arguments must arrive unchanged, and a program that fails or
 * cannot be started must give false. The lookup is tried with a bare name, with a path and with
 * PATH removed from the environment.
 */
#include "platform/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using testing::namesIn;
using testing::TempDir;

TEST(RunProgram, PassesEachArgumentUnchangedWithoutAShell) {
  TempDir temp;
  // A shell would split this name at the blank and the semicolon and expand $(x) and *. One file
  // of exactly this name shows that no shell took part.
  const std::string odd = temp.file("a b; c $(x) *");
  ASSERT_TRUE(runProgram("touch", {odd, temp.file("second")}));
  std::vector<std::string> names = namesIn(temp.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a b; c $(x) *", "second"}));
}

TEST(RunProgram, ReportsFailures) {
  EXPECT_TRUE(runProgram("true", {}));
  EXPECT_FALSE(runProgram("false", {}));
  EXPECT_FALSE(runProgram("quillonet-test-no-such-program", {}));
  EXPECT_FALSE(runProgram("/nonexistent/quillonet-test", {}));
}

TEST(ProgramAvailable, LooksOnThePathOrAtAGivenPath) {
  EXPECT_TRUE(programAvailable("touch"));
  EXPECT_FALSE(programAvailable("quillonet-test-no-such-program"));
  EXPECT_FALSE(programAvailable(""));
  TempDir temp;
  const std::string plain = temp.write("plain", "not a program");
  EXPECT_FALSE(programAvailable(plain));
  EXPECT_FALSE(programAvailable(temp.path()));  // a directory
  std::filesystem::permissions(plain, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(programAvailable(plain));
}

TEST(ProgramAvailable, WithoutAPathLooksInTheSystemsDefaultDirectories) {
  const char* set = std::getenv("PATH");
  ASSERT_NE(set, nullptr);
  // Copied before unsetenv, because the pointer from getenv need not stay valid after it. PATH is
  // put back before the expectations run.
  const std::string path = set;
  ::unsetenv("PATH");
  const bool found = programAvailable("sh");
  const bool missing = programAvailable("quillonet-test-no-such-program");
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(found);
  EXPECT_FALSE(missing);
}

}  // namespace
}  // namespace quillonet::platform
