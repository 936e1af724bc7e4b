// Binary index files damaged by hand: each is refused with a message that names the file
// and what is wrong, nothing is read outside the mapping (the suite runs under ASan), and
// the store, its flags and the window stay as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/binary_index_fixture.h"
#include "persistence/mapped_index.h"

namespace quillonet {
namespace {

using namespace binary_index;
using testing::binaryFileOf;
using testing::put32;
using testing::put64;
using testing::reseal;
using testing::sectionAt;
using testing::sectionLength;
using testing::sectionRow;
using testing::TempDir;
using testing::TestProgram;

// What the check of a damaged file says: a version message, or the damage (its start).
constexpr const char* kWrongVersion = "";

// `apply` edits a copy of the sound file in place. `problem` is compared with the start of the
// message alone, so a row can leave off an ending that varies.
struct Damage {
  std::string name;
  std::function<void(std::string&)> apply;
  std::string problem;
};

// A size above the current length would pad with zero bytes instead of cutting, so the callers
// keep to sizes inside the file.
void cutAt(std::string& bytes, std::size_t size) { bytes.resize(size); }

// Rows that end in reseal test the structure behind the checksums; rows that change a byte without
// it expect the checksum over that byte to fail. The offsets rest on the layout of
// threeDocuments(), so a change to that index or to the format moves them.
std::vector<Damage> damages() {
  std::vector<Damage> rows = {
      {"cut inside the magic", [](std::string& b) { cutAt(b, 7); }, kWrongVersion},
      {"cut inside the header", [](std::string& b) { cutAt(b, 40); },
       "the file ends inside its header (40 bytes)"},
      {"a later version",
       [](std::string& b) {
         // Resealed, so that the version number alone is the reason for the refusal.
         put32(b, kVersionAt, kVersion + 1);
         reseal(b);
       },
       kWrongVersion},
      {"header changed", [](std::string& b) { b[kHeaderSize - 20] = 1; },
       "the header's checksum does not match"},
      {"an unknown word model",
       [](std::string& b) {
         b[kWordModelAt] = 7;
         reseal(b);
       },
       "its words are of a word model this version does not know (7)"},
      {"section table changed", [](std::string& b) { b[sectionRow(kPaths) + 4] = 1; },
       "the section table's checksum does not match"},
      {"a section into the one before",
       [](std::string& b) {
         // The postings now begin where the dictionary blocks do. reseal takes their checksum over
         // the bytes at the new place, which leaves the overlap as the fault to find.
         put64(b, sectionRow(kPostings) + 8, sectionAt(b, kDictionaryBlocks));
         reseal(b);
       },
       "the postings section begins inside another part of the file"},
      {"a section off its alignment",
       [](std::string& b) {
         // One byte further on, the section overlaps nothing before it but has lost its alignment;
         // both cases share one message.
         put64(b, sectionRow(kPostings) + 8, sectionAt(b, kPostings) + 1);
         reseal(b);
       },
       "the postings section begins inside another part of the file"},
      {"a length past the end",
       [](std::string& b) {
         // A length equal to the whole file cannot fit behind the header. reseal skips the
         // checksum of such a section, so the bounds must be tested before any checksum is taken
         // over it.
         put64(b, sectionRow(kPaths) + 16, b.size());
         reseal(b);
       },
       "the paths section reaches past the end of the file"},
      {"a cut file whose header says so",
       [](std::string& b) {
         // The last argument writes the shortened size into the header; without it the mismatch of
         // sizes would be reported first, as in the cuts at the end of this table.
         cutAt(b, sectionAt(b, kPostings) + 8);
         reseal(b, true, true);
       },
       "the postings section reaches past the end of the file"},
      {"bytes after the last section",
       [](std::string& b) {
         b.append(8, '\0');
         reseal(b, true, true);
       },
       "the file holds more than its sections"},
      {"meta changed", [](std::string& b) { b[sectionAt(b, kMeta) + kMetaFixedSize + 5] = 'X'; },
       "the meta section's checksum does not match"},
      {"a meta text past its section",
       [](std::string& b) {
         // The first text of the meta section follows its fixed part, led by a 32-bit length.
         put32(b, sectionAt(b, kMeta) + kMetaFixedSize, 1000);
         reseal(b);
       },
       "the meta section is too short"},
      {"more documents than records",
       [](std::string& b) {
         // The fixed part of meta starts with three 64-bit counts: documents at 0 (3 here), words
         // at 8 (20) and rows at 16 (21).
         put64(b, sectionAt(b, kMeta), 4);
         reseal(b);
       },
       "the documents section does not hold 4 documents"},
      {"more words than the dictionary could hold",
       [](std::string& b) {
         put64(b, sectionAt(b, kMeta) + 8, 1000);
         reseal(b);
       },
       "the dictionary section cannot hold 1000 words"},
      {"more rows than the postings could hold",
       [](std::string& b) {
         put64(b, sectionAt(b, kMeta) + 16, 1000);
         reseal(b);
       },
       "the postings section cannot hold 1000 rows"},
      {"postings changed", [](std::string& b) { b[sectionAt(b, kPostings)] = 2; },
       "the postings section's checksum does not match"},
      {"postings out of order",
       [](std::string& b) {
         // Postings are stored as gaps: the bytes 1, 1 of AAA mean document 1, then 1 + 1 = 2. A
         // second gap of 0 would give document 1 twice.
         b[sectionAt(b, kPostings) + 1] = 0;
         reseal(b);
       },
       "the postings of the word 'AAA' are out of order"},
      {"postings past the last document",
       [](std::string& b) {
         // A first gap of 100 leads straight past document 3, the last.
         b[sectionAt(b, kPostings)] = 100;
         reseal(b);
       },
       "the postings of the word 'AAA' lie past the last document"},
      {"the dictionary out of order",
       [](std::string& b) {
         // Byte 9 is the one letter AAB does not share with AAA. With '0' the word reads AA0,
         // which sorts before AAA.
         b[sectionAt(b, kDictionaryBlocks) + 9] = '0';
         reseal(b);
       },
       "the dictionary is out of order at the word 'AA0'"},
      {"a word sharing more than the word before",
       [](std::string& b) {
         // Byte 7 is the count of bytes AAB takes over from the word before: 2 in the sound file,
         // while AAA has 3 to give.
         b[sectionAt(b, kDictionaryBlocks) + 7] = 9;
         reseal(b);
       },
       "block 0 of the dictionary shares more of a word than the word before holds"},
      {"a word's postings longer than its block's",
       [](std::string& b) {
         b[sectionAt(b, kDictionaryBlocks) + 6] = 100;
         reseal(b);
       },
       "the postings of the word 'AAA' lie outside their block"},
      {"a block past the dictionary",
       [](std::string& b) {
         // The offset changed is that of the second row, yet row 0 is named: a block ends where
         // the next one begins.
         put64(b, sectionAt(b, kDictionaryIndex) + kIndexRowSize,
               sectionLength(b, kDictionaryBlocks) + 5);
         reseal(b);
       },
       "row 0 of the dictionary index points outside its block"},
      {"a document's rows miscounted",
       [](std::string& b) {
         // Document 1 has 19 rows: AAA and the eighteen words AAB to AAS.
         put32(b, sectionAt(b, kDocuments) + 8, 18);
         reseal(b);
       },
       "document 1 announces 18 rows, its words 19"},
      {"a path past the paths section",
       [](std::string& b) {
         put64(b, sectionAt(b, kDocuments), 1000);
         reseal(b);
       },
       "the path of document 1 lies outside the paths section"},
  };
  // Cut at the start and in the middle of every section.
  for (std::uint32_t kind = 1; kind <= kSectionCount; ++kind) {
    for (const bool middle : {false, true}) {
      const auto section = static_cast<Section>(kind);
      rows.push_back(
          {"cut " + std::string(middle ? "inside" : "at") + " section " + std::to_string(kind),
           [section, middle](std::string& b) {
             // Both offsets are read from the table before the cut is made. Nothing is resealed,
             // so the header still announces the full size.
             cutAt(b, sectionAt(b, section) + (middle ? sectionLength(b, section) / 2 : 0));
           },
           "the file is "});
    }
  }
  return rows;
}

TEST(BinaryIndexDamaged, EachDamageIsFoundByTheCheckAndRefusedByTheLoad) {
  const std::string sound = binaryFileOf(testing::threeDocuments());
  // binaryFileOf gives an empty string when the save fails; stopping here keeps the damages from
  // indexing into it.
  ASSERT_EQ(sound.substr(0, 4), "QLXB");
  for (const Damage& row : damages()) {
    SCOPED_TRACE(row.name);
    std::string bytes = sound;
    row.apply(bytes);
    TempDir dir;
    const std::string path = dir.write("damaged.qlx", bytes);

    MappedIndex index;
    // open finds the faults of the header and the section table or leaves them to check, so the
    // message comes from whichever of the two refused the file.
    const MappedIndex::Opened opened = index.open(path);
    const std::string problem =
        opened == MappedIndex::Opened::Done ? index.check() : index.problem();
    // An empty `problem` would match the start of any message, so these rows are told by the
    // result of open instead.
    if (row.problem == kWrongVersion) {
      EXPECT_EQ(opened, MappedIndex::Opened::WrongVersion);
    } else {
      EXPECT_EQ(problem.rfind(row.problem, 0), 0u) << problem;
    }

    TestProgram t(testing::kSmallTables, testing::kLarge);
    // A store with content of its own, so that a load that cleared or partly filled it before
    // refusing would change the snapshot.
    putIntoStore(testing::HandIndex{"/before", "06:00", false, {{"KEEP", 1}}, {"/before/one"}},
                 t.store);
    t.store.dataModified = true;
    const std::string before = testing::snapshot(t.store);
    EXPECT_FALSE(loadIndexFile(t.program, t.views, path));
    EXPECT_EQ(testing::snapshot(t.store), before);
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    const Message& shown = t.dialog.shown[0];
    EXPECT_EQ(shown.line2, path);
    EXPECT_EQ(shown.line1, row.problem == kWrongVersion
                               ? std::string(" Verkeerde versie van de file: ")
                               : " Damaged index file: " + problem);
  }
}

// Four gigabytes, sparse: of zeros alone, and behind a sound file's sections whose header
// announces them. Neither is read whole: the first line, or the header, tells.
TEST(BinaryIndexDamaged, AFourGigabyteFileIsRefusedWithoutBeingRead) {
  // The shift is done in off_t because 4 << 30 does not fit an int; the result, 4,294,967,296, is
  // one more than 32 bits can hold.
  constexpr off_t kSize = off_t{4} << 30;
  const struct {
    const char* name;
    std::string head;
    bool binary;
  } rows[] = {
      {"zeros", "", false},
      {"a sound file's head", binaryFileOf(testing::threeDocuments()), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::string head = row.head;
    if (row.binary) {
      // The header must announce the final size before it is sealed. reseal is not asked to set
      // the size, as it would write the short length of `head`.
      put64(head, kFileSizeAt, static_cast<std::uint64_t>(kSize));
      reseal(head);
    }
    const std::string path = dir.write("huge.qlx", head);
    // Growing a file this way adds a hole that reads as zeros and takes up hardly any disk space.
    ASSERT_EQ(::truncate(path.c_str(), kSize), 0);
    MappedIndex index;
    if (row.binary) {
      // open itself must refuse here, without a call of check, which is what keeps the sections
      // unread.
      EXPECT_EQ(index.open(path), MappedIndex::Opened::Damaged);
      EXPECT_EQ(index.problem(), "the file holds more than its sections");
    } else {
      EXPECT_EQ(index.open(path), MappedIndex::Opened::WrongVersion);
    }
    TestProgram t(StoreCapacities::large(), testing::kLarge);
    EXPECT_FALSE(loadIndexFile(t.program, t.views, path));
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    EXPECT_EQ(t.dialog.shown[0].line2, path);
    EXPECT_EQ(t.store.documentCount(), 0);
  }
}

}  // namespace
}  // namespace quillonet
