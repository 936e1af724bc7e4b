#include "documents/document_reader.h"

#include <utility>

#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet::documents {
namespace {

// Converted text is read from the file in pieces of this size.
constexpr std::size_t kPieceSize = 256 * 1024;

// Reads up to `size` bytes, as many as the file has; fewer only at its end or at a
// failed read.
std::size_t readFully(platform::RawFile& file, char* into, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t n = file.read(into + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// The rest of a text file, converted: `piece` holds what was read so far (the head).
std::string convertTextFile(platform::RawFile& file, std::string piece, TextEncoding encoding) {
  std::string text;
  text.reserve(piece.size());
  Cp1252Decoder decoder(encoding);
  bool last = piece.size() < kEncodingSampleSize;
  for (;;) {
    const std::size_t used = decoder.convert(piece, last, text);
    if (last) break;
    piece.erase(0, used);
    const std::size_t kept = piece.size();
    piece.resize(kept + kPieceSize);
    const std::size_t got = readFully(file, piece.data() + kept, kPieceSize);
    piece.resize(kept + got);
    last = got < kPieceSize;
  }
  return text;
}

}  // namespace

std::string_view failureReason(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::kNone:
      return "";
    case ReadFailure::kDamaged:
      return "damaged or truncated";
    case ReadFailure::kPasswordProtected:
      return "encrypted or password-protected";
    case ReadFailure::kZipBomb:
      return "unpacks to too much data";
    case ReadFailure::kEntityDeclaration:
      return "declares XML entities";
    case ReadFailure::kTimeLimit:
      return "took too long to read";
  }
  return "";
}

DocumentSwitches documentSwitches(const Compatibility& compatibility) {
  DocumentSwitches switches;
  switches.rawDocuments = compatibility.rawDocuments;
  return switches;
}

DocumentBytes readDocument(std::string_view path, const DocumentSwitches& switches) {
  DocumentBytes result;
  if (switches.rawDocuments) return result;

  platform::RawFile file;
  result.openError = file.openForReading(path);
  if (result.openError != 0) return result;
  std::string head(kEncodingSampleSize, '\0');
  head.resize(readFully(file, head.data(), head.size()));

  const TextEncoding encoding = detectEncoding(head);
  if (encoding != TextEncoding::kBytes) {
    result.asIs = false;
    result.text = convertTextFile(file, std::move(head), encoding);
  }
  file.close();
  return result;
}

}  // namespace quillonet::documents
