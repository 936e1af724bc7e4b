#include "query/unicode_occurrences.h"

#include <string>
#include <string_view>

#include "core/unicode_document_words.h"
#include "core/unicode_words.h"

namespace quillonet {

bool findUnicodeHit(BlockFile& file, const QueryWordList& words, std::int32_t hitNumber,
                    std::int64_t& hitPosition, std::int64_t& hitStart) {
  UnicodeWordSplitter splitter(UnicodeWordSplitter::Use::kDocument);
  std::string pending;
  // The byte count of pending's first byte, from 0.
  std::int64_t base = 0;
  std::int64_t occurrences = 0;
  // Where the last occurrence ended: a word that begins inside it (a part of the token
  // that matched) is the same place.
  std::int64_t countedEnd = 0;
  bool found = false;
  const auto look = [&](std::string_view text) {
    splitter.split(text, [&](const UnicodeWord& word) {
      const std::int64_t begin = base + static_cast<std::int64_t>(word.begin);
      if (found || begin < countedEnd) return;
      for (std::int32_t i = 0; i < words.count; ++i) {
        if (!matchesUnicodeQueryWord(words.words[i].view(), word.folded)) continue;
        countedEnd = base + static_cast<std::int64_t>(word.end);
        if (++occurrences == hitNumber) {
          found = true;
          hitStart = begin + 1;
          hitPosition = countedEnd + 1;
        }
        return;
      }
    });
  };
  while (!found) {
    const std::string_view block = file.nextBlock();
    if (block.empty()) break;
    pending.append(block);
    if (pending.size() < kUnicodePiece) continue;
    const std::size_t cut = unicodeCutPoint(pending);
    if (cut == 0) continue;
    look(std::string_view(pending).substr(0, cut));
    pending.erase(0, cut);
    base += static_cast<std::int64_t>(cut);
  }
  if (!found) look(pending);
  file.close();
  return found;
}

}  // namespace quillonet
