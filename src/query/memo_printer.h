// What the quick view prints into the memo: the stretch of a document around an
// occurrence, through the word-processor rules and the general rules, and the notices
// about a document it cannot show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_file.h"
#include "core/word_splitter.h"
#include "support/memo_mark.h"

namespace quillonet {

enum class DocumentKind { kOther, kDoc, kRtf };

// Word-processor files get their own rules; the kind comes from the name's last four
// characters, whatever their case.
DocumentKind documentKind(std::string_view path);

// The memo's lines: the memo holds them in place of what it held.
using MemoLines = std::vector<std::string>;

// The "Searching" notice the memo shows while the document is read.
MemoLines searchingNotice();
// The notices that name the document: its path (bytes of the file system, UTF-8 on
// Linux) stands in the memo's text, carried into 1252 for the code page words (a
// character that 1252 lacks becomes '?') and as it is for Unicode's words (`unicode`).
// The document is gone.
MemoLines missingDocumentNotice(std::string_view path, bool unicode);
// The document holds no occurrence hitNumber.
MemoLines noMoreMatchesNotice();
// Says why the document reader gave up on the document: the build indexed it by the
// words of its name only.
MemoLines unreadDocumentNotice(std::string_view path, std::string_view failure, bool unicode);
// A read of the document failed (error `code`) before the end of what the view needed of it.
MemoLines readErrorNotice(std::string_view path, std::int32_t code, bool unicode);

// Prints into `lines` (emptied first) the stretch of the open document around the
// occurrence counted hitStart..hitPosition - 1 (by `roles`, the roles of the word
// splitter, as the first pass counted): from about VIEW_CHARS_BEFORE bytes before it to
// VIEW_CHARS_AFTER after it. Where the occurrence came to stand in the memo; length 0 when
// none of it is shown. The file stays open. With `unicode` the text is UTF-8, shown as
// it is and counted byte for byte (findUnicodeHit).
MemoMark printStretch(const std::array<WordByte, 256>& roles, BlockFile& file, DocumentKind kind,
                      MemoLines& lines, std::int64_t hitPosition, std::int64_t hitStart,
                      bool unicode = false);

}  // namespace quillonet
