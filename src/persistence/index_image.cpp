// The image file: a header, then the columns of the tables one after the other, each
// padded to 8 bytes. Every number is in the byte order of the computer that wrote it;
// the header's first bytes tell another computer that the image is not its own.
#include "persistence/index_image.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "persistence/byte_checksum.h"
#include "platform/cache_file.h"

namespace quillonet {
namespace {

constexpr char kMagic[8] = {'Q', 'L', 'X', 'I', 'M', 'G', 1, 0};
// 3: the index file's path follows the first part of the header. 4: the index file's
// time of any change is part of what identifies it.
constexpr std::uint64_t kImageVersion = 4;
// The first bytes of the index file that the image keeps a checksum of.
constexpr std::size_t kHeadBytes = 64 * 1024;
// The columns are read and summed in pieces of this size, on all cores.
constexpr std::size_t kPiece = 4u << 20;

// The image begins with what names the index file it was made of: the first part of the
// header, then the index file's resolved path (padded to 8 bytes), then the rest of the
// header. The first part alone tells which index file an image is of and whether it is
// stale, so that the cache can be kept without reading whole images.
struct Header {
  // The first part.
  char magic[8];
  std::uint64_t version;
  std::uint64_t indexSize;
  std::int64_t indexModified;
  std::int64_t indexChanged;
  std::uint64_t indexDevice;
  std::uint64_t indexInode;
  std::uint64_t headChecksum;
  std::uint64_t indexPathBytes;
  // The rest.
  std::uint64_t pathLength;
  std::uint64_t directoryLength;
  std::uint64_t entries;
  std::uint64_t documents;
  std::uint64_t words;
  std::uint64_t slots;
  std::uint64_t dictionaryText;
  std::uint64_t pathText;
  std::uint64_t settingsText[3];
  std::uint64_t checksum;
};

constexpr std::size_t kNamingBytes = offsetof(Header, pathLength);
static_assert(kNamingBytes == 72);
constexpr std::size_t kRestBytes = sizeof(Header) - kNamingBytes;
// The longest resolved path a system gives (PATH_MAX).
constexpr std::uint64_t kLongestIndexPath = 4096;
// The name of an image: 16 hexadecimal digits and this.
constexpr std::string_view kImageSuffix = ".qlximage";
constexpr std::size_t kImageNameDigits = 16;

std::uint64_t padded(std::uint64_t size) { return (size + 7) & ~std::uint64_t{7}; }

// Where the rest of the header and the columns begin.
std::uint64_t restStart(const Header& header) {
  return kNamingBytes + padded(header.indexPathBytes);
}
std::uint64_t columnsStart(const Header& header) { return restStart(header) + kRestBytes; }

// The checksum of the first bytes of the index file `indexPath`, when it is the file
// `identity` identifies, unchanged; false otherwise.
bool headChecksum(std::string_view indexPath, const platform::FileIdentity& identity,
                  std::uint64_t& checksum) {
  platform::ReadOnlyFile file;
  if (!file.open(indexPath) || !(file.identity() == identity)) return false;
  std::vector<char> head(std::min<std::uint64_t>(identity.size, kHeadBytes));
  if (!file.readAt(head.data(), head.size(), 0)) return false;
  checksum = checksumOf(head.data(), head.size());
  return true;
}

// One column of the image: where it lies in memory and how many bytes it has.
using Column = ImageColumn;

// What a piece holds, for the checks its thread makes of it after reading it.
enum class PieceKind { kOther, kRowWords, kSlots, kPostings, kSortedWords };

// A piece of a column: read (when a file is given), summed and checked by one of the
// threads.
struct Piece {
  char* data;
  std::size_t size;
  std::uint64_t offset;  // in the file
  PieceKind kind = PieceKind::kOther;
};

// What the threads found in the pieces: the largest word number of a row, the slots in
// use, and whether a slot names a word beyond `words`.
struct PieceFindings {
  std::uint32_t largestWord = 0;
  std::uint64_t slotsUsed = 0;
  bool badSlot = false;
  std::uint32_t largestPosting = 0;
  std::uint32_t smallestPosting = 0xFFFF'FFFF;
  std::uint32_t largestSorted = 0;
};

std::pair<std::uint32_t, std::uint32_t> rangeOf(const Piece& piece) {
  const auto* values = reinterpret_cast<const std::uint32_t*>(piece.data);
  std::uint32_t smallest = 0xFFFF'FFFF;
  std::uint32_t largest = 0;
  for (std::size_t i = 0; i < piece.size / 4; ++i) {
    smallest = std::min(smallest, values[i]);
    largest = std::max(largest, values[i]);
  }
  return {smallest, largest};
}

void check(const Piece& piece, std::uint64_t words, PieceFindings& findings) {
  if (piece.kind == PieceKind::kRowWords) {
    findings.largestWord = std::max(findings.largestWord, rangeOf(piece).second);
  } else if (piece.kind == PieceKind::kPostings) {
    const auto [smallest, largest] = rangeOf(piece);
    findings.smallestPosting = std::min(findings.smallestPosting, smallest);
    findings.largestPosting = std::max(findings.largestPosting, largest);
  } else if (piece.kind == PieceKind::kSortedWords) {
    findings.largestSorted = std::max(findings.largestSorted, rangeOf(piece).second);
  } else if (piece.kind == PieceKind::kSlots) {
    const auto* slots = reinterpret_cast<const std::uint64_t*>(piece.data);
    for (std::size_t i = 0; i < piece.size / 8; ++i) {
      if (slots[i] == 0) continue;
      ++findings.slotsUsed;
      const auto number = static_cast<std::uint32_t>(slots[i]);
      if (number == 0 || number > words) findings.badSlot = true;
    }
  }
}

// What column `c` of the image holds, for the checks of its pieces. The columns, in the
// order write and read list them: the rows' word numbers, the documents' first rows and
// path ends, the words' offsets, the slots, the words' first postings, the postings
// (document numbers), the sorted words, the dictionary's and the paths' characters,
// the three settings.
PieceKind kindOfColumn(std::size_t c) {
  switch (c) {
    case 0:
      return PieceKind::kRowWords;
    case 4:
      return PieceKind::kSlots;
    case 6:
      return PieceKind::kPostings;
    case 7:
      return PieceKind::kSortedWords;
    default:
      return PieceKind::kOther;
  }
}

// The columns' pieces.
std::vector<Piece> piecesOf(const std::vector<Column>& columns, std::uint64_t start) {
  std::vector<Piece> pieces;
  std::uint64_t offset = start;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    const PieceKind kind = kindOfColumn(c);
    for (std::size_t at = 0; at < column.size; at += kPiece)
      pieces.push_back({static_cast<char*>(column.data) + at, std::min(kPiece, column.size - at),
                        offset + at, kind});
    offset += padded(column.size);
  }
  return pieces;
}

// Reads the pieces from `file` (when given) and sums each, on all cores; false when a
// read failed. The checksum of the whole is the one of the pieces' sums in order.
bool readAndSum(const std::vector<Piece>& pieces, const platform::ReadOnlyFile* file,
                std::uint64_t words, std::uint64_t& checksum, PieceFindings& found) {
  std::vector<std::uint64_t> sums(pieces.size());
  std::vector<char> failed(pieces.size(), 0);
  std::vector<PieceFindings> findings(pieces.size());
  const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                           static_cast<unsigned>(pieces.size())));
  auto work = [&](unsigned first) {
    for (std::size_t i = first; i < pieces.size(); i += threads) {
      const Piece& piece = pieces[i];
      if (file != nullptr && !file->readAt(piece.data, piece.size, piece.offset)) failed[i] = 1;
      sums[i] = checksumOf(piece.data, piece.size);
      if (file != nullptr) check(piece, words, findings[i]);
    }
  };
  // Pieces whose thread could not be started are done here.
  std::vector<std::thread> pool;
  unsigned started = 1;
  try {
    for (; started < threads; ++started) pool.emplace_back(work, started);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  for (unsigned t = started; t < threads; ++t) work(t);
  work(0);
  for (std::thread& thread : pool) thread.join();
  if (std::find(failed.begin(), failed.end(), 1) != failed.end()) return false;
  checksum = checksumOf(sums.data(), sums.size() * sizeof(std::uint64_t));
  for (const PieceFindings& f : findings) {
    found.largestWord = std::max(found.largestWord, f.largestWord);
    found.largestPosting = std::max(found.largestPosting, f.largestPosting);
    found.smallestPosting = std::min(found.smallestPosting, f.smallestPosting);
    found.largestSorted = std::max(found.largestSorted, f.largestSorted);
    found.slotsUsed += f.slotsUsed;
    found.badSlot = found.badSlot || f.badSlot;
  }
  return true;
}

template <typename T>
Column columnOf(GrowableArray<T>& array) {
  return {array.data(), array.size() * sizeof(T)};
}

// Whether the columns read hold an index the program can use without a fault: every
// number within the bounds of what it points into (the rows and the slots checked by
// the threads that read them).
bool sound(const std::uint32_t* firstRows, std::size_t entries, const std::uint64_t* pathEnds,
           std::size_t documents, std::uint64_t pathText, const std::uint32_t* offsets,
           std::size_t words, const char* dictionaryText, std::uint64_t dictionaryBytes,
           std::size_t slotCount, const PieceFindings& findings) {
  if (entries > 0 && findings.largestWord >= words) return false;
  std::uint32_t previous = 0;
  for (std::size_t d = 0; d < documents; ++d) {
    if (firstRows[d] < previous || firstRows[d] > entries) return false;
    previous = firstRows[d];
  }
  std::uint64_t end = 0;
  for (std::size_t d = 0; d < documents; ++d) {
    if (pathEnds[d] < end || pathEnds[d] > pathText) return false;
    end = pathEnds[d];
  }
  // A word is no longer than a row holds: the save makes a row's line in a buffer made
  // for that length.
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t at = offsets[w];
    if (at >= dictionaryBytes) return false;
    const std::size_t length = static_cast<unsigned char>(dictionaryText[at]);
    if (length > WORD_BYTES_MAX || at + 1 + length > dictionaryBytes) return false;
  }
  // A table of slots with room left, each slot empty or naming a word: a look-up ends.
  if (slotCount != 0 && ((slotCount & (slotCount - 1)) != 0 || slotCount <= words)) return false;
  if (slotCount == 0 && words != 0) return false;
  return !findings.badSlot && findings.slotsUsed == words;
}

// The name of the image of the index file whose resolved path is `resolved`: a sum of the
// path, so that each index file has one image.
std::string imageNameOf(std::string_view resolved) {
  static const char kHex[] = "0123456789abcdef";
  std::string name(kImageNameDigits, '0');
  std::uint64_t h = checksumOf(resolved.data(), resolved.size());
  for (std::size_t i = kImageNameDigits; i-- > 0; h >>= 4) name[i] = kHex[h & 15];
  return name + std::string(kImageSuffix);
}

// The first part of the header from the image's first bytes `start`, and the index
// file's path that follows it; false when they are not those of an image of this
// version (or `start` ends before the path does).
bool readNaming(std::string_view start, Header& header, std::string_view& indexPath) {
  if (start.size() < kNamingBytes) return false;
  std::memcpy(&header, start.data(), kNamingBytes);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kImageVersion ||
      header.indexPathBytes == 0 || header.indexPathBytes > kLongestIndexPath ||
      start.size() - kNamingBytes < header.indexPathBytes)
    return false;
  indexPath = start.substr(kNamingBytes, header.indexPathBytes);
  return true;
}

bool sameFile(const Header& header, const platform::FileIdentity& identity) {
  return header.indexSize == identity.size &&
         header.indexModified == identity.modifiedNanoseconds &&
         header.indexChanged == identity.changedNanoseconds &&
         header.indexDevice == identity.device && header.indexInode == identity.inode;
}

// Whether the counts of the header fit the store that is to hold them, and the sizes of
// its columns add up to the file's (checked before anything is allocated for them).
bool fitsStore(const Header& header, const StoreCapacities& capacities, std::uint64_t fileSize) {
  if (header.pathLength != capacities.pathLength ||
      header.directoryLength != capacities.directoryLength ||
      header.entries > static_cast<std::uint64_t>(capacities.entries) ||
      header.documents > static_cast<std::uint64_t>(capacities.documents) ||
      header.words > header.entries || header.slots > (std::uint64_t{1} << 40))
    return false;
  const std::uint64_t expected =
      columnsStart(header) + padded(4 * header.entries) + padded(4 * header.documents) +
      padded(8 * header.documents) + padded(4 * header.words) + padded(8 * header.slots) +
      padded(4 * (header.words + 1)) + padded(4 * header.entries) + padded(4 * header.words) +
      padded(header.dictionaryText) + padded(header.pathText) + padded(header.settingsText[0]) +
      padded(header.settingsText[1]) + padded(header.settingsText[2]);
  return header.dictionaryText <= fileSize && header.pathText <= fileSize &&
         header.settingsText[0] <= capacities.directoryLength && header.settingsText[1] <= 250 &&
         header.settingsText[2] <= 250 && expected == fileSize;
}

// The documents of each word lie within the documents column and name documents.
bool postingsSound(const std::uint32_t* postingStarts, const Header& header,
                   const PieceFindings& findings) {
  std::uint32_t previous = 0;
  for (std::uint64_t w = 0; w <= header.words; ++w) {
    const std::uint32_t start = postingStarts[w];
    if (start < previous || start > header.entries) return false;
    previous = start;
  }
  return previous == header.entries &&
         (header.words == 0 || findings.largestSorted < header.words) &&
         (header.entries == 0 ||
          (findings.smallestPosting >= 1 && findings.largestPosting <= header.documents));
}

}  // namespace

std::vector<ImageColumn> IndexImage::columnsOf(IndexTables& tables, std::string (&texts)[3]) {
  WordDictionary& dictionary = tables.m_dictionary;
  return {columnOf(tables.m_rowWords),         columnOf(tables.m_firstRows),
          columnOf(tables.m_pathEnds),         columnOf(dictionary.m_offsets),
          columnOf(dictionary.m_slots),        columnOf(tables.m_postingStarts),
          columnOf(tables.m_postingDocuments), columnOf(tables.m_sortedWords),
          columnOf(dictionary.m_text),         columnOf(tables.m_pathText),
          {texts[0].data(), texts[0].size()},  {texts[1].data(), texts[1].size()},
          {texts[2].data(), texts[2].size()}};
}

std::string IndexImage::imagePath(std::string_view indexPath) {
  const std::string directory = platform::cacheDirectory();
  const std::string resolved = platform::resolvedPath(indexPath);
  if (directory.empty() || resolved.empty()) return {};
  return directory + "/" + imageNameOf(resolved);
}

bool IndexImage::isImageName(std::string_view name) {
  return name.size() == kImageNameDigits + kImageSuffix.size() &&
         name.substr(kImageNameDigits) == kImageSuffix &&
         name.substr(0, kImageNameDigits).find_first_not_of("0123456789abcdef") ==
             std::string_view::npos;
}

bool IndexImage::current(const platform::CacheDirectory& cache, std::string_view name) {
  if (!isImageName(name)) return false;
  std::string start(kNamingBytes + kLongestIndexPath, '\0');
  start.resize(cache.readStart(name, start.data(), start.size()));
  Header header{};
  std::string_view indexPath;
  platform::FileIdentity identity;
  return readNaming(start, header, indexPath) && imageNameOf(indexPath) == name &&
         platform::identifyFile(indexPath, identity) && sameFile(header, identity);
}

std::size_t IndexImage::namingBytes(std::string_view imageStart) {
  Header header{};
  std::string_view indexPath;
  if (!readNaming(imageStart, header, indexPath)) return 0;
  return restStart(header);
}

IndexImage::Subject IndexImage::subjectOf(std::string_view indexPath,
                                          const platform::FileIdentity& identity) {
  Subject subject;
  subject.imagePath = imagePath(indexPath);
  subject.resolved = platform::resolvedPath(indexPath);
  subject.identity = identity;
  subject.known = !subject.imagePath.empty() && subject.resolved.size() <= kLongestIndexPath &&
                  headChecksum(indexPath, identity, subject.headChecksum);
  return subject;
}

bool IndexImage::write(const IndexStore& store, const IndexSettings& settings,
                       const Subject& subject) {
  Pending pending;
  return subject.known && pending.write(store, settings, subject.imagePath, subject.resolved) &&
         pending.finish(subject);
}

bool IndexImage::Pending::write(const IndexStore& store, const IndexSettings& settings,
                                std::string_view imagePath, std::string_view resolved) {
  m_file.abandon();
  if (imagePath.empty() || resolved.empty() || resolved.size() > kLongestIndexPath) return false;
  m_imagePath.assign(imagePath);
  m_resolved.assign(resolved);
  // The columns are only read here; the pieces want a writable pointer.
  auto& tables = const_cast<IndexTables&>(store.tables());
  WordDictionary& dictionary = tables.m_dictionary;

  // What identifies the index file is written by finish().
  Header header{};
  header.indexPathBytes = m_resolved.size();
  header.pathLength = store.capacities().pathLength;
  header.directoryLength = store.capacities().directoryLength;
  header.entries = tables.m_rowWords.size();
  header.documents = tables.m_pathEnds.size();
  header.words = dictionary.m_offsets.size();
  header.slots = dictionary.m_slots.size();
  header.dictionaryText = dictionary.m_text.size();
  header.pathText = tables.m_pathText.size();
  std::string texts[3] = {settings.directory, settings.time, settings.switchLine};
  for (int i = 0; i < 3; ++i) header.settingsText[i] = texts[i].size();
  if (tables.m_firstRows.size() != tables.m_pathEnds.size() || !tables.searchPrepared())
    return false;

  const std::vector<Column> columns = columnsOf(tables, texts);
  PieceFindings unused;
  if (!readAndSum(piecesOf(columns, columnsStart(header)), nullptr, header.words, header.checksum,
                  unused))
    return false;

  static const char kZeros[8] = {};
  platform::FilePieces pieces;
  auto add = [&](const void* data, std::size_t size) {
    if (size > 0) pieces.emplace_back(data, size);
    const std::size_t padding = padded(size) - size;
    if (padding > 0) pieces.emplace_back(kZeros, padding);
  };
  add(&header, kNamingBytes);
  add(m_resolved.data(), m_resolved.size());
  add(reinterpret_cast<const char*>(&header) + kNamingBytes, kRestBytes);
  for (const Column& column : columns) add(column.data, column.size);
  return m_file.write(m_imagePath, pieces);
}

bool IndexImage::Pending::finish(const Subject& subject) {
  if (!m_file.pending() || !subject.known || subject.imagePath != m_imagePath ||
      subject.resolved != m_resolved) {
    m_file.abandon();
    return false;
  }
  const platform::FileIdentity& identity = subject.identity;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kImageVersion;
  header.indexSize = identity.size;
  header.indexModified = identity.modifiedNanoseconds;
  header.indexChanged = identity.changedNanoseconds;
  header.indexDevice = identity.device;
  header.indexInode = identity.inode;
  header.headChecksum = subject.headChecksum;
  header.indexPathBytes = m_resolved.size();
  // Another process may have put another file in its place meanwhile (a save), whose
  // own image this one must not take the place of.
  platform::FileIdentity now;
  if (!platform::identifyFile(m_resolved, now) || !(now == identity)) {
    m_file.abandon();
    return false;
  }
  return m_file.overwrite(0, &header, kNamingBytes) && m_file.commit();
}

bool IndexImage::seal(std::string_view path) {
  std::string bytes;
  {
    platform::ReadOnlyFile file;
    if (!file.open(path)) return false;
    bytes.resize(file.size());
    if (!file.readAt(bytes.data(), bytes.size(), 0)) return false;
  }
  Header header{};
  std::string_view indexPath;
  if (!readNaming(bytes, header, indexPath) || bytes.size() < columnsStart(header)) return false;
  std::memcpy(reinterpret_cast<char*>(&header) + kNamingBytes, bytes.data() + restStart(header),
              kRestBytes);
  // The columns as their counts lay them out, cut where the file ends.
  const std::uint64_t sizes[] = {
      4 * header.entries,    4 * header.documents,   8 * header.documents,   4 * header.words,
      8 * header.slots,      4 * (header.words + 1), 4 * header.entries,     4 * header.words,
      header.dictionaryText, header.pathText,        header.settingsText[0], header.settingsText[1],
      header.settingsText[2]};
  std::vector<Column> columns;
  std::uint64_t at = columnsStart(header);
  for (const std::uint64_t size : sizes) {
    if (size > bytes.size() || at > bytes.size() - size) return false;
    columns.push_back({bytes.data() + at, static_cast<std::size_t>(size)});
    at += padded(size);
  }
  PieceFindings unused;
  if (!readAndSum(piecesOf(columns, columnsStart(header)), nullptr, header.words, header.checksum,
                  unused))
    return false;
  std::memcpy(bytes.data() + restStart(header),
              reinterpret_cast<const char*>(&header) + kNamingBytes, kRestBytes);
  return platform::writeWholeFile(path, {{bytes.data(), bytes.size()}});
}

bool IndexImage::read(const IndexStore& store, std::string_view indexPath, IndexTables& tables,
                      IndexSettings& settings) {
  const std::string path = imagePath(indexPath);
  const std::string resolved = platform::resolvedPath(indexPath);
  platform::FileIdentity identity;
  if (path.empty() || resolved.size() > kLongestIndexPath ||
      !platform::identifyFile(indexPath, identity))
    return false;
  platform::ReadOnlyFile file;
  Header header{};
  std::string naming(kNamingBytes + resolved.size(), '\0');
  std::string_view imageOf;
  if (!file.open(path) || file.size() < naming.size() ||
      !file.readAt(naming.data(), naming.size(), 0) || !readNaming(naming, header, imageOf) ||
      imageOf != resolved || !sameFile(header, identity) || file.size() < columnsStart(header) ||
      !file.readAt(reinterpret_cast<char*>(&header) + kNamingBytes, kRestBytes, restStart(header)))
    return false;
  if (!fitsStore(header, store.capacities(), file.size())) return false;
  std::uint64_t head = 0;
  if (!headChecksum(indexPath, identity, head) || header.headChecksum != head) return false;

  WordDictionary& dictionary = tables.m_dictionary;
  std::string texts[3];
  for (int i = 0; i < 3; ++i) texts[i].resize(header.settingsText[i]);
  // Every byte of the columns is read from the image.
  if (!tables.m_rowWords.resizeForOverwrite(header.entries) ||
      !tables.m_firstRows.resizeForOverwrite(header.documents) ||
      !tables.m_pathEnds.resizeForOverwrite(header.documents) ||
      !dictionary.m_offsets.resizeForOverwrite(header.words) ||
      !dictionary.m_slots.resizeForOverwrite(header.slots) ||
      !dictionary.m_text.resizeForOverwrite(header.dictionaryText) ||
      !tables.m_pathText.resizeForOverwrite(header.pathText) ||
      !tables.m_postingStarts.resizeForOverwrite(header.words + 1) ||
      !tables.m_postingDocuments.resizeForOverwrite(header.entries) ||
      !tables.m_sortedWords.resizeForOverwrite(header.words))
    return false;
  const std::vector<Column> columns = columnsOf(tables, texts);
  std::uint64_t checksum = 0;
  PieceFindings findings;
  if (!readAndSum(piecesOf(columns, columnsStart(header)), &file, header.words, checksum,
                  findings) ||
      checksum != header.checksum)
    return false;
  if (!sound(tables.m_firstRows.data(), header.entries, tables.m_pathEnds.data(), header.documents,
             header.pathText, dictionary.m_offsets.data(), header.words, dictionary.m_text.data(),
             header.dictionaryText, header.slots, findings))
    return false;
  if (!postingsSound(tables.m_postingStarts.data(), header, findings)) return false;
  tables.m_searchPrepared = true;
  file.markUsed();
  settings.directory = std::move(texts[0]);
  settings.time = std::move(texts[1]);
  settings.switchLine = std::move(texts[2]);
  return true;
}

}  // namespace quillonet
