// The query in Unicode's words: the text typed split by the same splitter as the
// documents, each word folded, stop words and short words left out and named.
#pragma once

#include <string>
#include <string_view>

#include "query/query.h"
#include "state/index_store.h"

namespace quillonet {

// Splits `utf8` (its first 1,000 bytes, never cut inside a character) into the words
// of a query in Unicode's words: a joined token is one word, whole ("os.path.join"); a
// word followed by '*' is a prefix; a run of Han or kana asks for its pairs. A stop
// word of `store` or a word shorter than 3 characters is left out, named once in
// `leftOut` as it was typed. A store that holds no stop words (an index loaded, never
// built) takes them from the stop-word list file `stopWordFile` when one is named, read
// now by the build's rules, without a notice.
ParsedQuery parseUnicodeQuery(std::string_view utf8, const IndexStore& store,
                              std::string_view stopWordFile = {});

}  // namespace quillonet
