#include "documents/list_file.h"

#include "documents/text_decoding.h"
#include "platform/raw_file.h"

namespace quillonet::documents {
namespace {

constexpr char kTextEnd = 26;
// The file is read in pieces of this size.
constexpr std::size_t kPiece = 64 * 1024;

// Splits the text of a list file, given in pieces, into lines by the rules of the file
// (list_file.h), keeping the first kListLineKept characters of each line: the rest of a
// longer line is passed over as it comes, never held.
class LineSplitter {
 public:
  explicit LineSplitter(bool rawDocuments) : m_crOnly(rawDocuments) {}

  // False once a byte 26 has ended the text; the rest is not looked at.
  bool feed(std::string_view text) {
    for (const char c : text) {
      if (m_afterCr) {
        m_afterCr = false;
        if (c == '\n') continue;  // the LF of a CR LF belongs to its line end
      }
      if (c == kTextEnd) {
        m_ended = true;
        return false;
      }
      if (c == '\r' || (c == '\n' && !m_crOnly)) {
        endLine();
        m_afterCr = c == '\r';
        continue;
      }
      m_inLine = true;
      if (m_line.size() < kListLineKept) m_line += c;
    }
    return true;
  }

  // The lines; a line end at the end of the text opens no further line.
  std::vector<std::string> finish() {
    if (m_inLine) endLine();
    return std::move(m_lines);
  }

  bool ended() const { return m_ended; }

 private:
  void endLine() {
    m_lines.push_back(std::move(m_line));
    m_line.clear();
    m_inLine = false;
  }

  bool m_crOnly;
  bool m_afterCr = false;
  bool m_inLine = false;
  bool m_ended = false;
  std::string m_line;
  std::vector<std::string> m_lines;
};

// The raw bytes or their 1252 text, piece by piece, into the splitter. `more` gives the
// next piece of the file (empty at its end); the encoding is judged by the first
// kEncodingSampleSize bytes.
template <typename More>
std::vector<std::string> splitFile(bool rawDocuments, More more) {
  LineSplitter splitter(rawDocuments);
  std::string pending = more(kEncodingSampleSize);
  if (rawDocuments) {
    while (!pending.empty() && splitter.feed(pending)) pending = more(kPiece);
    return splitter.finish();
  }
  Cp1252Decoder decoder(detectEncoding(pending));
  std::string converted;
  for (;;) {
    const std::string next = more(kPiece);
    const bool last = next.empty();
    converted.clear();
    const std::size_t used = decoder.convert(pending, last, converted);
    if (!splitter.feed(converted) || last) break;
    // A character cut by the piece's end goes before the next piece.
    pending.erase(0, used);
    pending += next;
  }
  return splitter.finish();
}

}  // namespace

std::vector<std::string> listFileLines(std::string_view bytes, bool rawDocuments) {
  return splitFile(rawDocuments, [&bytes](std::size_t size) {
    std::string piece(bytes.substr(0, size));
    bytes.remove_prefix(piece.size());
    return piece;
  });
}

ListFile readListFile(std::string_view path, bool rawDocuments) {
  ListFile list;
  platform::RawFile file;
  list.openError = file.openForReading(path);
  if (list.openError != 0) return list;
  list.lines = splitFile(rawDocuments, [&file](std::size_t size) {
    std::string piece(size, '\0');
    std::size_t have = 0;
    // A read gives fewer bytes than asked only at the end (or on a failure, which ends
    // the text there).
    while (have < size) {
      const std::size_t got = file.read(piece.data() + have, size - have);
      if (got == 0) break;
      have += got;
    }
    piece.resize(have);
    return piece;
  });
  file.close();
  return list;
}

}  // namespace quillonet::documents
