#include "documents/zip_archive.h"

#include <zip.h>

#include <algorithm>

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

ReadFailure ZipArchive::read(std::string_view name, std::string& out) {
  out.clear();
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
  const std::uint64_t packed = sized ? stat.comp_size : 0;
  constexpr std::size_t kPiece = 64 * 1024;
  ReadFailure failure = ReadFailure::kNone;
  for (;;) {
    const std::size_t had = out.size();
    // A long entry is given up part of the way through.
    if (had >= kPiece && timeUp()) {
      failure = ReadFailure::kTimeLimit;
      break;
    }
    out.resize(had + kPiece);
    const zip_int64_t got = zip_fread(file, out.data() + had, kPiece);
    if (got < 0) {
      failure = ReadFailure::kDamaged;
      out.resize(had);
      break;
    }
    out.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
    if (out.size() > (sized ? stat.size : out.size()) ||
        tooMuch(out.size(), packed ? packed : out.size())) {
      failure = ReadFailure::kZipBomb;
      break;
    }
  }
  zip_fclose(file);
  m_unpacked += out.size();
  if (failure != ReadFailure::kNone) out.clear();
  return failure;
}

}  // namespace quillonet::documents
