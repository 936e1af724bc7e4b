/*
 * Gives libzip a read-only view of an open file and unpacks entries from it under size limits.
 * open() puts a FileSource behind libzip, which calls serve() to read and seek; read() then finds
 * an entry, checks its declared sizes and hands its bytes on piece by piece. The running total
 * m_unpacked joins the entries: read() adds to it, and both read() and declaredSize() measure
 * against it, so an entry read twice counts twice. open() comes first and can succeed only once;
 * without it read() gives kDamaged.
 */
#include "documents/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace quillonet::documents {

// What libzip reads the archive from: the open file, by position.
struct ZipArchive::FileSource {
  platform::RawFile& file;
  zip_uint64_t size = 0;
  zip_uint64_t position = 0;
  zip_error_t error;

  static zip_int64_t serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
};

zip_int64_t ZipArchive::FileSource::serve(void* state, void* data, zip_uint64_t length,
                                          zip_source_cmd_t command) {
  auto& source = *static_cast<FileSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source.position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // The inner min keeps the subtraction from wrapping below zero. With size 100 and position
      // 90, a request for 64 bytes wants 10; at position 100 it wants none, and the 0 returned
      // tells libzip of the end.
      const zip_uint64_t wanted =
          std::min(length, source.size - std::min(source.size, source.position));
      const std::size_t got = source.file.readAt(data, wanted, source.position);
      if (got < wanted) {
        zip_error_set(&source.error, ZIP_ER_READ, 0);
        return -1;
      }
      source.position += got;
      return static_cast<zip_int64_t>(got);
    }
    // Nothing is released here: the FileSource belongs to m_source and must outlast the zip
    // handle.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = source.size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t at =
          zip_source_seek_compute_offset(source.position, source.size, data, length, &source.error);
      if (at < 0) return -1;
      source.position = static_cast<zip_uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(source.position);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

ZipArchive::ZipArchive(const ReadLimits& limits, StopRequest stop)
    : m_limits(limits), m_stop(std::move(stop)) {}

ZipArchive::~ZipArchive() {
  // Discarding the handle still calls serve(), so it comes before the error is finished and
  // m_source goes.
  if (m_zip != nullptr) zip_discard(m_zip);
  if (m_source != nullptr) zip_error_fini(&m_source->error);
}

bool ZipArchive::open(platform::RawFile& file) {
  std::uint64_t size = 0;
  if (m_zip != nullptr || !file.size(size)) return false;
  m_source.reset(new FileSource{file, size, 0, {}});
  zip_error_init(&m_source->error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&FileSource::serve, m_source.get(), &error);
  if (source != nullptr) {
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    // The archive owns its source once it is open.
    if (m_zip == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  return m_zip != nullptr;
}

bool ZipArchive::has(std::string_view name) const {
  // libzip wants a null-terminated string, which a string_view need not be, hence the copy.
  return m_zip != nullptr && zip_name_locate(m_zip, std::string(name).c_str(), 0) >= 0;
}

bool ZipArchive::stopAsked() const { return m_stop && m_stop(); }

std::uint64_t ZipArchive::declaredSize(std::string_view name) const {
  if (m_zip == nullptr) return 0;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(m_zip, std::string(name).c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return 0;
  // With a limit of 100 and 70 unpacked so far, an entry that declares 30 gives 30 and one that
  // declares 31 gives 0.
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
  // The ratio is a whole-number division that counts only from ratioFreeBelow on. With a ratioMax
  // of 100 and 10 packed bytes, 1,009 unpacked bytes pass (100) and 1,010 do not (101). The max()
  // avoids a division by zero.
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
  // One buffer serves every read of this archive, so a piece is valid only during its consume
  // call, and consume must not read from the same archive.
  if (m_piece == nullptr) m_piece = std::make_unique_for_overwrite<char[]>(kPiece);
  const std::uint64_t packed = sized ? stat.comp_size : 0;
  std::uint64_t unpacked = 0;
  ReadFailure failure = ReadFailure::kNone;
  for (;;) {
    // A long entry is given up part of the way through.
    if (unpacked >= kPiece && stopAsked()) {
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
    // Without declared sizes the total limit is left to act: unpacked is compared with itself, and
    // taking the place of packed it makes the ratio 1.
    if (unpacked > (sized ? stat.size : unpacked) ||
        tooMuch(unpacked, packed ? packed : unpacked)) {
      failure = ReadFailure::kZipBomb;
      break;
    }
    failure = consume(std::string_view(m_piece.get(), static_cast<std::size_t>(got)));
    if (failure != ReadFailure::kNone) break;
  }
  zip_fclose(file);
  // Counted after a failure too, so an entry given up halfway still uses its share of the total.
  m_unpacked += unpacked;
  return failure;
}

}  // namespace quillonet::documents
