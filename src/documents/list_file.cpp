#include "documents/list_file.h"

#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet::documents {
namespace {

constexpr char kTextEnd = 26;
// A list file is a few kilobytes; what lies beyond this is not read.
constexpr std::size_t kListFileMax = 16 * 1024 * 1024;

}  // namespace

std::vector<std::string> listFileLines(std::string_view bytes, bool rawDocuments) {
  std::string converted;
  std::string_view text = bytes;
  if (!rawDocuments) {
    converted = toCp1252(bytes, detectEncoding(bytes.substr(0, kEncodingSampleSize)));
    text = converted;
  }
  text = text.substr(0, text.find(kTextEnd));

  std::vector<std::string> lines;
  const std::string_view ends = rawDocuments ? std::string_view("\r") : std::string_view("\r\n");
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find_first_of(ends, begin);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(begin));
      break;
    }
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
    if (text[end] == '\r' && begin < text.size() && text[begin] == '\n') ++begin;
  }
  return lines;
}

ListFile readListFile(std::string_view path, bool rawDocuments) {
  ListFile list;
  platform::RawFile file;
  list.openError = file.openForReading(path);
  if (list.openError != 0) return list;
  std::string bytes;
  constexpr std::size_t kPiece = 64 * 1024;
  while (bytes.size() < kListFileMax) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kPiece);
    const std::size_t got = file.read(bytes.data() + had, kPiece);
    bytes.resize(had + got);
    if (got == 0) break;
  }
  file.close();
  list.lines = listFileLines(bytes, rawDocuments);
  return list;
}

}  // namespace quillonet::documents
