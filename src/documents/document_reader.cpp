#include "documents/document_reader.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "documents/format_module.h"
#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet::documents {
namespace {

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

// A PDF file begins with its header, "%PDF-", within its first 1,024 bytes; where it
// is, or npos.
std::size_t pdfHeader(std::string_view head) { return head.substr(0, 1024).find("%PDF-"); }

bool isZip(std::string_view head) { return head.starts_with(std::string_view("PK\x03\x04", 4)); }

// The compound file that holds an Office Open XML document saved with a password.
bool isCompoundFile(std::string_view head) {
  return head.starts_with(std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

std::string lowerExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return extension;
}

bool isOfficeOpenXmlName(std::string_view path) {
  static constexpr std::array<std::string_view, 6> kNames = {"docx", "xlsx", "pptx",
                                                             "docm", "xlsm", "pptm"};
  const std::string extension = lowerExtension(path);
  return std::find(kNames.begin(), kNames.end(), extension) != kNames.end();
}

// The names of zip packages that are documents: one of these that is no readable zip
// file is damaged; any other zip file is read as it is.
bool isPackageName(std::string_view path) {
  static constexpr std::array<std::string_view, 4> kNames = {"odt", "ods", "odp", "epub"};
  const std::string extension = lowerExtension(path);
  return isOfficeOpenXmlName(path) ||
         std::find(kNames.begin(), kNames.end(), extension) != kNames.end();
}

TextTarget targetOf(const DocumentSwitches& switches) {
  return switches.words == WordModel::kUnicode ? TextTarget::kUtf8 : TextTarget::kCp1252;
}

// What a format reader gave: its text in 1252 or UTF-8 with the program's CR LF line
// ends (the readers end lines with LF), or its failure and no text.
void takeText(DocumentBytes& result, ReadFailure failure, const std::string& utf8,
              TextTarget target) {
  result.asIs = false;
  result.failure = failure;
  if (failure != ReadFailure::kNone) return;
  std::string text;
  appendAs(target, utf8, TextEncoding::kUtf8, text);
  result.text.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') result.text += '\r';
    result.text += c;
  }
}

// A document read byte for byte, on from where the look at its first bytes stopped (no
// second open): as it is for 1252 text, each byte its character for UTF-8.
void readOnAsBytes(DocumentBytes& result, std::string head, platform::RawFile file,
                   TextTarget target) {
  if (target == TextTarget::kUtf8) {
    result.asIs = false;
    appendAsUtf8(head, TextEncoding::kBytes, result.text);
    result.restTarget = target;
  } else {
    result.text = std::move(head);
  }
  result.rest = std::move(file);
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
    case ReadFailure::kReadersMissing:
      // Only ever met once the load failed: the loader's words, naming the module.
      return formatReaders().error;
  }
  return "";
}

DocumentSwitches documentSwitches(const Compatibility& compatibility) {
  DocumentSwitches switches;
  switches.rawDocuments = compatibility.rawDocuments;
  switches.words = wordModelOf(compatibility);
  return switches;
}

DocumentBytes readDocument(std::string_view path, const DocumentSwitches& switches) {
  DocumentBytes result;
  if (switches.rawDocuments) return result;

  platform::RawFile file;
  result.openError = file.openForReading(path);
  if (result.openError != 0) return result;
  return readDocument(std::move(file), path, switches);
}

DocumentBytes readDocument(platform::RawFile file, std::string_view path,
                           const DocumentSwitches& switches) {
  DocumentBytes result;
  std::string head(kEncodingSampleSize, '\0');
  head.resize(readFully(file, head.data(), head.size()));

  std::string utf8;
  if (const std::size_t header = pdfHeader(head); header != std::string_view::npos) {
    const FormatReaders* readers = formatReaders().readers;
    const ReadFailure failure =
        readers == nullptr
            ? ReadFailure::kReadersMissing
            : readers->readPdf(file, switches.limits.timeLimit, switches.stopRequested, utf8);
    // A header further in may be a text that speaks of PDF files: one that poppler
    // cannot read is read as text.
    if (header == 0 || failure != ReadFailure::kDamaged) {
      file.close();
      takeText(result, failure, utf8, targetOf(switches));
      return result;
    }
    utf8.clear();
  }
  if (isZip(head)) {
    // A zip file that is no document, or no readable one without a document's name, is
    // read on byte for byte from where the look at its first bytes stopped.
    // Without the readers only a document's name tells a package.
    const FormatReaders* readers = formatReaders().readers;
    const PackageOutcome outcome =
        readers == nullptr ? PackageOutcome::kNotOpened
                           : readers->readPackage(file, switches.limits, switches.stopRequested,
                                                  targetOf(switches), result.text, result.failure);
    if (outcome == PackageOutcome::kOutOfMemory) throw std::bad_alloc();
    bool read = false;
    if (outcome == PackageOutcome::kRead) {
      // The package's text is made in place, as the program reads text.
      result.asIs = false;
      read = true;
    } else if (outcome == PackageOutcome::kNotOpened && isPackageName(path)) {
      takeText(result, readers == nullptr ? ReadFailure::kReadersMissing : ReadFailure::kDamaged,
               utf8, targetOf(switches));
      read = true;
    }
    if (read) {
      file.close();
    } else {
      readOnAsBytes(result, std::move(head), std::move(file), targetOf(switches));
    }
    return result;
  }
  if (isCompoundFile(head) && isOfficeOpenXmlName(path)) {
    file.close();
    takeText(result, ReadFailure::kPasswordProtected, utf8, targetOf(switches));
    return result;
  }

  const TextEncoding encoding = detectEncoding(head);
  if (encoding == TextEncoding::kBytes) {
    readOnAsBytes(result, std::move(head), std::move(file), targetOf(switches));
    return result;
  }
  // The head converted now, the rest as it is read. A head cut short by a failed read
  // is not the whole text: the file goes on to its reader, which meets the failure.
  result.asIs = false;
  const bool whole = head.size() < kEncodingSampleSize && file.lastError() == 0;
  Cp1252Decoder decoder(encoding, /*atStart=*/true, targetOf(switches));
  const std::size_t used = decoder.convert(head, whole, result.text);
  result.restTarget = targetOf(switches);
  if (whole) {
    file.close();
    return result;
  }
  result.restCarry = head.substr(used);
  result.restEncoding = encoding;
  result.rest = std::move(file);
  return result;
}

}  // namespace quillonet::documents
