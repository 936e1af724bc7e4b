/*
 * Checks the reading and writing of text files line by line, including the exact bytes, the
 * behaviour at buffer edges and the error codes. A LineFile is given a name with assign, opened
 * for reading or writing, used and closed; its operations return no code but record one in the
 * PendingIoError it was made with. The tests fetch that code with take, which also clears it, so a
 * second take shows whether a later step recorded anything new. Reading is in two steps: readLine
 * looks at the current line, and skipLine moves past it.
 */
#include "persistence/line_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

// Runs a script of operations on a file holding `bytes` and returns what they gave:
// "L<n>" readLine(n) gives [text], "S" skipLine, "E" atEnd gives T or F. A code recorded
// by an operation follows it as !code.
std::string runScript(std::string_view bytes, const std::string& script) {
  TempDir dir;
  const std::string path = dir.write("lines.txt", bytes);
  // Declared before the file, so that it is destroyed after it: the file reports to this object
  // for as long as it exists.
  PendingIoError error;
  LineFile file(error);
  file.assign(path);
  file.openForReading();
  // Taking the code here also clears it, so a code found in the loop belongs to the script's own
  // operations.
  if (error.take() != 0) return "open failed";
  std::istringstream ops(script);
  std::string op;
  std::string out;
  while (ops >> op) {
    if (!out.empty()) out += ' ';
    switch (op[0]) {
      case 'L':
        // The digits after the letter are the limit: "L9" asks for at most 9 characters, "L0" for
        // none.
        out += "[" + std::string(file.readLine(std::stoul(op.substr(1)))) + "]";
        break;
      case 'S':
        file.skipLine();
        out += "S";
        break;
      case 'E':
        out += file.atEnd() ? "T" : "F";
        break;
    }
    // Taken after every operation, so that a code stands right behind the step that recorded it
    // and can't be blamed on a later one.
    if (const std::int32_t code = error.take(); code != 0) out += "!" + std::to_string(code);
  }
  file.close();
  return out;
}

// The bytes are a std::string, so a case can give their number explicitly. The script and the
// expected output use the notation of runScript.
struct ScriptCase {
  const char* name;
  std::string bytes;
  const char* script;
  const char* expected;
};

// In "S L9 E S E" on "ab\r\ncd" the E after reading "cd" still gives F, since reading does not
// consume, and only the S after it leads to T. The literals with byte 26 are split because a hex
// escape takes in all hex digits that follow, and c, d, 1 and 0 are such digits. Their lengths
// count the bytes: 3 + 2 + 2 = 7 for the first and 1 + 2 + 2 = 5 for the second.
const ScriptCase kLineRules[] = {
    {"CR LF ends a line", "ab\r\ncd\r\n", "L9 S L9 S E", "[ab] S [cd] S T"},
    {"CR alone ends a line", "ab\rcd", "L9 S L9 E S E", "[ab] S [cd] F S T"},
    {"LF alone is an ordinary character", "ab\ncd\r\nef", "L9 S L9", "[ab\ncd] S [ef]"},
    {"only one LF after the CR is line end", "ab\r\n\ncd\r\n", "L9 S L9", "[ab] S [\ncd]"},
    {"CR CR LF holds an empty line", "ab\r\r\ncd", "L9 S L9 S L9", "[ab] S [] S [cd]"},
    {"LF CR: the LF belongs to the line", "ab\n\rcd", "L9 S L9", "[ab\n] S [cd]"},
    {"byte 26 ends the text",
     std::string("ab\x1a"
                 "cd\r\n",
                 7),
     "L9 E S E L9", "[ab] F S T []"},
    {"byte 26 first: nothing to read",
     std::string("\x1a"
                 "10\r\n",
                 5),
     "E L9 S E", "T [] S T"},
    {"empty file", "", "E L9 S E", "T [] S T"},
    {"last line without line end", "ab\r\ncd", "S L9 E S E", "S [cd] F S T"},
    {"readLine does not consume the line", "abcdef\r\nxy", "L3 L3 L9 S L9",
     "[abc] [abc] [abcdef] S [xy]"},
    {"readLine limit 0", "ab\r\n", "L0 E", "[] F"},
};

TEST(LineFile, FollowsTheLineRules) {
  for (const ScriptCase& row : kLineRules) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(runScript(row.bytes, row.script), row.expected);
  }
}

// Lines that cross the edge of the read buffer read as any other line, wherever the
// edge falls: inside the text, between CR and LF, or inside a number.
TEST(LineFile, ReadsLinesAcrossBufferEdges) {
  // Has to equal the size of the read buffer, or the edges fall elsewhere and the test passes
  // without trying them.
  constexpr std::size_t kBuffer = 256 * 1024;
  // With kBuffer - 3 letters the line end takes two more bytes and the edge falls after the 1 of
  // 12345. With kBuffer - 2 it falls just before the number, with kBuffer - 1 between CR and LF,
  // with kBuffer before the CR, and with one more inside the letters.
  for (std::size_t first : {kBuffer - 3, kBuffer - 2, kBuffer - 1, kBuffer, kBuffer + 1}) {
    SCOPED_TRACE(first);
    std::string bytes(first, 'a');
    bytes += "\r\n12345\r\nlast\r\n";
    TempDir dir;
    PendingIoError error;
    LineFile file(error);
    file.assign(dir.write("edge.txt", bytes));
    file.openForReading();
    EXPECT_EQ(file.readLine(10), "aaaaaaaaaa");
    file.skipLine();
    EXPECT_EQ(file.readLine(10), "12345");
    file.skipLine();
    EXPECT_EQ(file.readLine(10), "last");
    file.skipLine();
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(error.take(), 0);
  }
}

// The 400,000 short lines come to nearly 4 million bytes, so both directions pass many buffer
// edges at changing places within a line. A byte lost or doubled at one of them would shift
// everything after it.
TEST(LineFile, WritesWhatItReadsBackOverManyBuffers) {
  TempDir dir;
  const std::string path = dir.file("many.txt");
  PendingIoError error;
  constexpr int kLines = 200'000;
  {
    LineFile file(error);
    file.assign(path);
    file.openForWriting();
    for (int i = 0; i < kLines; ++i) {
      file.writeText("word");
      file.writeInteger(i);
      file.endLine();
      file.writeInteger(-i);
      file.endLine();
    }
    file.close();
  }
  // Checked after the close, because output still in the buffer is written only then and may fail
  // at that point.
  ASSERT_EQ(error.take(), 0);
  LineFile file(error);
  file.assign(path);
  file.openForReading();
  for (int i = 0; i < kLines; ++i) {
    // An ASSERT stops at the first wrong line, where an EXPECT would report nearly all the later
    // ones as well.
    ASSERT_EQ(file.readLine(30), "word" + std::to_string(i));
    file.skipLine();
    ASSERT_EQ(file.readLine(30), std::to_string(-i));
    file.skipLine();
  }
  EXPECT_TRUE(file.atEnd());
  file.close();
  EXPECT_EQ(error.take(), 0);
}

// INT64_MIN is the hard case: its positive value does not fit in 64 signed bits, so digits can't
// be had by simply negating it. The empty text must add nothing, and the file ends in "end"
// without a line end, since close adds none.
TEST(LineFile, WritesTextIntegersAndLineEndsExactly) {
  TempDir dir;
  const std::string path = dir.file("out.txt");
  PendingIoError error;
  LineFile file(error);
  file.assign(path);
  file.openForWriting();
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{10},
                             std::int64_t{1234567890}, INT64_MAX, INT64_MIN}) {
    file.writeInteger(value);
    file.endLine();
  }
  file.writeText("");
  file.writeText("a b\tc");
  file.endLine();
  // A text larger than the buffer goes out in order with what was buffered before it.
  const std::string big(600'000, 'x');
  file.writeText(big);
  file.writeText("end");
  file.close();
  EXPECT_EQ(error.take(), 0);
  EXPECT_EQ(readFile(path),
            "0\r\n-1\r\n10\r\n1234567890\r\n9223372036854775807\r\n-9223372036854775808\r\n"
            "a b\tc\r\n" +
                big + "end");
}

TEST(LineFile, OpenForWritingEmptiesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.write("old.txt", "old content\r\n");
  PendingIoError error;
  LineFile file(error);
  file.assign(path);
  file.openForWriting();
  file.writeText("new");
  file.close();
  EXPECT_EQ(error.take(), 0);
  // Writing over the old bytes without emptying the file would leave "new content" and its line
  // end.
  EXPECT_EQ(readFile(path), "new");
}

TEST(LineFile, RewindReadsTheSameOpenFileAgainFromItsStart) {
  TempDir dir;
  PendingIoError error;
  LineFile file(error);
  file.assign(dir.write("two.txt", "first\r\nsecond\r\n"));
  EXPECT_FALSE(file.rewind());
  EXPECT_EQ(error.take(), 103) << "not open";

  file.openForReading();
  file.skipLine();
  EXPECT_EQ(file.readLine(10), "second");
  // The name now names another file, saved over it; the open one is read again.
  std::filesystem::rename(dir.write("new.txt", "other\r\n"), dir.file("two.txt"));
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(file.readLine(10), "first");
  file.skipLine();
  EXPECT_EQ(file.readLine(10), "second");
  file.close();
  EXPECT_EQ(error.take(), 0);
}

// Uses one LineFile for the whole sequence, so it also shows that a failed open or a misuse does
// not stop the object from being assigned and opened again. Each code is taken before the next
// step, otherwise it could be mistaken for that step's own.
TEST(LineFile, RecordsTheCodesOfMisuseAndFailedOpens) {
  TempDir dir;
  PendingIoError error;
  LineFile file(error);

  file.openForReading();
  EXPECT_EQ(error.take(), 102) << "never assigned";

  file.assign(dir.file("missing.txt"));
  file.openForReading();
  EXPECT_EQ(error.take(), 2);
  EXPECT_FALSE(file.isOpen());

  file.assign(dir.file("no/such/dir/file.txt"));
  file.openForWriting();
  EXPECT_EQ(error.take(), 3);

  file.assign(dir.path());
  file.openForReading();
  EXPECT_EQ(error.take(), 5) << "a directory is not a text file";

  file.close();
  EXPECT_EQ(error.take(), 103) << "closing a file that is not open";
  EXPECT_EQ(file.readLine(5), "");
  EXPECT_EQ(error.take(), 104);
  file.writeText("x");
  EXPECT_EQ(error.take(), 105);

  file.assign(dir.write("read.txt", "abc\r\n"));
  file.openForReading();
  ASSERT_TRUE(file.isOpenForReading());
  file.endLine();
  EXPECT_EQ(error.take(), 105) << "writing to a file open for reading";
  file.close();
  EXPECT_EQ(error.take(), 0);
  file.close();
  EXPECT_EQ(error.take(), 103) << "closing twice";

  file.assign(dir.file("write.txt"));
  file.openForWriting();
  ASSERT_TRUE(file.isOpenForWriting());
  file.readLine(5);
  EXPECT_EQ(error.take(), 104) << "reading a file open for writing";
  file.close();
}

// Besides recording a code, each read must return something harmless: an empty text, false, or
// true from atEnd, so that a loop reading until the end stops. Only rewind tells the two states
// apart, with 103 for a closed file and 104 for one open for writing.
TEST(LineFile, EveryReadOfAFileNotOpenForReadingRecordsItsCode) {
  TempDir dir;
  const struct {
    const char* operation;
    // A plain function pointer is enough, because the lambdas capture nothing.
    void (*run)(LineFile&);
    std::int32_t closed;
    std::int32_t writing;
  } operations[] = {
      {"readLine", [](LineFile& f) { EXPECT_EQ(f.readLine(5), ""); }, 104, 104},
      {"skipLine", [](LineFile& f) { f.skipLine(); }, 104, 104},
      {"atEnd", [](LineFile& f) { EXPECT_TRUE(f.atEnd()); }, 104, 104},
      {"buffered", [](LineFile& f) { EXPECT_EQ(f.buffered(), ""); }, 104, 104},
      {"bufferMore", [](LineFile& f) { EXPECT_FALSE(f.bufferMore()); }, 104, 104},
      {"rewind", [](LineFile& f) { EXPECT_FALSE(f.rewind()); }, 103, 104},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.operation);
    PendingIoError error;
    LineFile file(error);
    op.run(file);
    EXPECT_EQ(error.take(), op.closed) << "never opened";
    file.assign(dir.file("written.txt"));
    file.openForWriting();
    ASSERT_EQ(error.take(), 0);
    op.run(file);
    EXPECT_EQ(error.take(), op.writing) << "open for writing";
    file.close();
    EXPECT_EQ(error.take(), 0);
  }
}

TEST(LineFile, AReadThatFailsAfterTheOpenRecordsItsCodeAndEndsTheText) {
  // The memory of this process is a regular file whose first page cannot be read.
  PendingIoError error;
  LineFile file(error);
  file.assign("/proc/self/mem");
  file.openForReading();
  // Where the file can't be opened there is nothing to test, so the test is skipped, not failed.
  if (error.take() != 0) GTEST_SKIP() << "no /proc/self/mem here";
  EXPECT_EQ(file.readLine(10), "");
  EXPECT_EQ(error.take(), 100);
  // After a failed read the text counts as ended, so a loop that waits for atEnd finishes and does
  // not read the same error for ever.
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(error.take(), 0) << "the failed read is not tried again";
  file.close();
}

// There is no close between the two opens. The text "kept" is still in the buffer when the second
// file is assigned and must reach the first file, not the second, and must not be lost.
TEST(LineFile, OpeningAgainClosesTheFileThatWasOpen) {
  TempDir dir;
  const std::string first = dir.file("first.txt");
  PendingIoError error;
  LineFile file(error);
  file.assign(first);
  file.openForWriting();
  file.writeText("kept");
  file.assign(dir.write("second.txt", "second\r\n"));
  file.openForReading();
  EXPECT_EQ(error.take(), 0);
  EXPECT_EQ(readFile(first), "kept") << "the buffered output was written out";
  EXPECT_EQ(file.readLine(10), "second");
  file.close();
}

// Writing to /dev/full fails as on a full disk. One code is enough for the caller to know the file
// is incomplete, so the later writes and the close must not record another.
TEST(LineFile, RecordsAFailedWriteOnce) {
  PendingIoError error;
  LineFile file(error);
  file.assign("/dev/full");
  file.openForWriting();
  if (error.take() != 0) GTEST_SKIP() << "/dev/full cannot be opened here";
  file.writeText(std::string(300'000, 'x'));  // larger than the buffer: written at once
  EXPECT_EQ(error.take(), 101);
  file.writeText("more");
  file.endLine();
  file.close();
  EXPECT_EQ(error.take(), 0) << "output after a failed write is dropped, not retried";
}

// A small text fails only when the buffer is written out, so a caller has to look at the code
// after close to know that the file is complete. The file counts as closed even though that last
// write failed.
TEST(LineFile, CloseWritesOutTheBufferAndReportsItsFailure) {
  PendingIoError error;
  LineFile file(error);
  file.assign("/dev/full");
  file.openForWriting();
  if (error.take() != 0) GTEST_SKIP() << "/dev/full cannot be opened here";
  file.writeText("small");
  EXPECT_EQ(error.take(), 0) << "still in the buffer";
  file.close();
  EXPECT_EQ(error.take(), 101);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
}  // namespace quillonet
