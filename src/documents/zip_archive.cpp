#include "documents/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace quillonet::documents {

ZipArchive::ZipArchive(const ReadLimits& limits)
    : m_limits(limits), m_deadline(std::chrono::steady_clock::now() + limits.timeLimit) {}

ZipArchive::~ZipArchive() {
  if (m_zip != nullptr) zip_discard(m_zip);
}

bool ZipArchive::open(const std::string& path) {
  int error = 0;
  m_zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  return m_zip != nullptr;
}

bool ZipArchive::has(std::string_view name) const {
  return m_zip != nullptr && zip_name_locate(m_zip, std::string(name).c_str(), 0) >= 0;
}

bool ZipArchive::timeUp() const { return std::chrono::steady_clock::now() >= m_deadline; }

std::uint64_t ZipArchive::declaredSize(std::string_view name) const {
  if (m_zip == nullptr) return 0;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(m_zip, std::string(name).c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return 0;
  return m_unpacked + stat.size > m_limits.unpackedMax ? 0 : stat.size;
}

ReadFailure ZipArchive::read(std::string_view name, std::string& out) {
  out.clear();
  const ReadFailure failure = read(name, [&out](std::string_view piece) {
    out.append(piece);
    return ReadFailure::kNone;
  });
  if (failure != ReadFailure::kNone) out.clear();
  return failure;
}

ReadFailure ZipArchive::read(std::string_view name, const PieceConsumer& consume) {
  if (m_zip == nullptr) return ReadFailure::kDamaged;
  const zip_int64_t index = zip_name_locate(m_zip, std::string(name).c_str(), 0);
  if (index < 0) return ReadFailure::kDamaged;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
    return ReadFailure::kDamaged;
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    return ReadFailure::kPasswordProtected;
  // The sizes the archive declares are checked first, the bytes that really come out
  // as they come: a declared size may lie.
  const bool sized = (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
  auto tooMuch = [&](std::uint64_t unpacked, std::uint64_t packed) {
    if (m_unpacked + unpacked > m_limits.unpackedMax) return true;
    return unpacked >= m_limits.ratioFreeBelow &&
           unpacked / std::max<std::uint64_t>(packed, 1) > m_limits.ratioMax;
  };
  if (sized && tooMuch(stat.size, stat.comp_size)) return ReadFailure::kZipBomb;

  zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    const int code = zip_error_code_zip(zip_get_error(m_zip));
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP
               ? ReadFailure::kPasswordProtected
               : ReadFailure::kDamaged;
  }
  if (m_piece == nullptr) m_piece = std::make_unique_for_overwrite<char[]>(kPiece);
  const std::uint64_t packed = sized ? stat.comp_size : 0;
  std::uint64_t unpacked = 0;
  ReadFailure failure = ReadFailure::kNone;
  for (;;) {
    // A long entry is given up part of the way through.
    if (unpacked >= kPiece && timeUp()) {
      failure = ReadFailure::kTimeLimit;
      break;
    }
    const zip_int64_t got = zip_fread(file, m_piece.get(), kPiece);
    if (got < 0) {
      failure = ReadFailure::kDamaged;
      break;
    }
    if (got == 0) break;
    unpacked += static_cast<std::uint64_t>(got);
    if (unpacked > (sized ? stat.size : unpacked) ||
        tooMuch(unpacked, packed ? packed : unpacked)) {
      failure = ReadFailure::kZipBomb;
      break;
    }
    failure = consume(std::string_view(m_piece.get(), static_cast<std::size_t>(got)));
    if (failure != ReadFailure::kNone) break;
  }
  zip_fclose(file);
  m_unpacked += unpacked;
  return failure;
}

}  // namespace quillonet::documents
