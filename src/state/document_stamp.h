// DocumentStamp: what an index records of a document's file when it read it, so that an
// update can tell a file that is as it was from one that changed, moved or was replaced.
#pragma once

#include <cstdint>

namespace quillonet {

struct DocumentStamp {
  // The document was read with the header of a .WPD file passed over.
  static constexpr std::uint32_t kHeaderSkipped = 1;
  // Its reader gave up on its content (only its name's words are in): read it again.
  static constexpr std::uint32_t kContentUnread = 2;

  std::uint64_t size = 0;
  // The times its bytes and anything of it last changed, in nanoseconds since 1970. The
  // second one the system alone sets: a file made unreadable (chmod) or rewritten with its
  // old time put back still moves it.
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t flags = 0;

  // All zero: not recorded (a text index file, a build that did not stamp).
  bool recorded() const { return inode != 0 || device != 0 || modifiedNanoseconds != 0; }
  bool operator==(const DocumentStamp&) const = default;
};

}  // namespace quillonet
