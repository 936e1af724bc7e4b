// The two list files (the stop words and the file-name patterns) as the build reads
// them, in one place so that the start-up check judges them by the same rules.
//
// Classic rules (rawDocuments): the bytes as they are; a line ends at CR, and an LF
// directly after it belongs to the line end; an LF elsewhere is an ordinary character.
// Otherwise the text is first converted as a document's is (UTF-8 or UTF-16 into code
// page 1252, see text_decoding.h) and a line ends at CR LF, CR or LF. Either way a byte
// 26 ends the readable text, and a line end at the end of the text opens no further line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet::documents {

struct ListFile {
  // 0, or the code of the failed open (see platform/raw_file.h).
  std::int32_t openError = 0;
  // The lines, without their line ends, in 1252.
  std::vector<std::string> lines;
};

// Each line keeps this many characters, the most any reader of a list file takes; the
// rest of a longer line is passed over as it is read, never held in memory.
inline constexpr std::size_t kListLineKept = 250;

// Reads the list file at `path` piece by piece, however long it or its lines are. A read
// that fails later ends the text there.
ListFile readListFile(std::string_view path, bool rawDocuments);

// The lines of a list file whose bytes are `bytes`, by the same rules.
std::vector<std::string> listFileLines(std::string_view bytes, bool rawDocuments);

}  // namespace quillonet::documents
