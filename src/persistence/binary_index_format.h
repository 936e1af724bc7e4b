// The layout of the binary index file: its header, its section table and the numbers of
// its sections, with the little-endian and varint codes its writer and reader share.
// Part of the index file format (docs/index-file-format.md): files written by every
// earlier version depend on every constant here.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quillonet::binary_index {

static_assert(std::endian::native == std::endian::little,
              "the binary index file is read and written in place as little-endian numbers");

// The first 8 bytes. Its first line ("QLXB" and CR) is no version number, so the loaders
// of text index files refuse the file with their version message; the byte 26 ends the
// text that a reader of text files sees.
inline constexpr char kMagic[8] = {'Q', 'L', 'X', 'B', '\r', '\n', 26, '\n'};
inline constexpr std::size_t kMagicSize = sizeof kMagic;
// The format version of the binary file, counted on from the text file's 10. Version 11
// (no stamps, one folder) still loads.
inline constexpr std::uint32_t kVersion = 12;
inline constexpr std::uint32_t kVersionUnstamped = 11;
// The word model: how a document's text became words. 0: the code-page words of today.
inline constexpr std::uint8_t kCodePageWords = 0;

// The header: magic, version (u32), word model (u8), 3 zero bytes, the file's size (u64),
// the number of sections (u32), 4 zero bytes, the checksum of the section table (u64),
// 16 zero bytes, the checksum of the 56 bytes before it (u64).
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kVersionAt = 8;
inline constexpr std::size_t kWordModelAt = 12;
inline constexpr std::size_t kFileSizeAt = 16;
inline constexpr std::size_t kSectionCountAt = 24;
inline constexpr std::size_t kTableChecksumAt = 32;
inline constexpr std::size_t kHeaderChecksumAt = 56;

// A row of the section table, right after the header: kind (u32), 4 zero bytes, offset
// (u64), length (u64), checksum of the section's bytes (u64). The sections follow in the
// order of their kinds, each at an offset that is a multiple of 8, none overlapping.
inline constexpr std::size_t kSectionRowSize = 32;
enum Section : std::uint32_t {
  kMeta = 1,
  kDocuments = 2,
  kPaths = 3,
  kDictionaryIndex = 4,
  kDictionaryBlocks = 5,
  kPostings = 6,
};
inline constexpr std::uint32_t kSectionCount = 6;
inline constexpr std::uint64_t kAlignment = 8;

// Meta: documents, words, rows, blocks (u64 each), the daily rebuild switch (u8), 7 zero
// bytes, then the indexed directory and the daily rebuild time, each as its length (u32)
// and its bytes. From version 12 on, then: the checksum of what shaped the rows (u64),
// the folders (u32 count; each a u8, 1 with its subfolders, and its path as a u32 length
// and bytes), whether everything was taken (u8), and the user's patterns of what to leave
// out (u32 count; each a u32 length and bytes).
inline constexpr std::size_t kMetaFixedSize = 40;
// A document's record: where its path ends in Paths (u64), its rows (u32), flags (u32),
// then its size, time of last change of its bytes (ns), device and inode (u64 each; 0 when
// not recorded); from version 12 on also the time of its last change of any kind (ns).
inline constexpr std::size_t kDocumentRecordSizeUnstamped = 48;
inline constexpr std::size_t kDocumentRecordSize = 56;
inline constexpr std::size_t documentRecordSize(std::uint32_t version) {
  return version == kVersionUnstamped ? kDocumentRecordSizeUnstamped : kDocumentRecordSize;
}
// The dictionary comes in blocks of this many words (the last may hold fewer). A word is
// its bytes shared with the word before in its block (u8; 0 for a block's first), the
// length of the rest (u8), the rest, its documents (varint) and the bytes of its postings
// (varint). The words of the whole dictionary ascend strictly, byte by byte.
inline constexpr std::uint32_t kBlockWords = 16;
// An index row: where the block begins in Blocks (u64) and where the postings of its first
// word begin in Postings (u64).
inline constexpr std::size_t kIndexRowSize = 16;
// The longest varint: a 64-bit number, 7 bits a byte.
inline constexpr std::size_t kVarintMax = 10;

inline std::uint64_t load64(const unsigned char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline std::uint32_t load32(const unsigned char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline void append64(std::string& out, std::uint64_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
inline void append32(std::string& out, std::uint32_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
inline void appendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}
// A varint of [at, end); false when it runs past `end` or past 64 bits. `at` moves past it.
inline bool readVarint(const unsigned char*& at, const unsigned char* end, std::uint64_t& value) {
  value = 0;
  for (unsigned shift = 0; shift < 64; shift += 7) {
    if (at == end) return false;
    const unsigned char byte = *at++;
    if (shift == 63 && byte > 1) return false;
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace quillonet::binary_index
