// ReadFailure: why a format reader gave up on a document, and the limits that make it
// give up rather than unpack or parse without end.
#pragma once

#include <chrono>
#include <cstdint>

namespace quillonet::documents {

enum class ReadFailure {
  kNone,
  kDamaged,
  kPasswordProtected,
  kZipBomb,
  kEntityDeclaration,
  kTimeLimit,
  // The module of the format readers cannot be loaded (format_module.h).
  kReadersMissing,
};

struct ReadLimits {
  // All entries of one archive together unpack to at most this many bytes.
  std::uint64_t unpackedMax = 200ULL * 1024 * 1024;
  // An entry unpacks to at most this many times its packed size...
  std::uint64_t ratioMax = 100;
  // ...unless it is this small: a few kilobytes of markup can pack very tightly and
  // hold nothing that would hurt.
  std::uint64_t ratioFreeBelow = 1024 * 1024;
  // A reader that has worked this long on one document gives up.
  std::chrono::milliseconds timeLimit{5000};
};

}  // namespace quillonet::documents
