// UnicodeWordSplitter: the Unicode word model. UTF-8 text is split at Unicode's word
// boundaries into words of letters, marks and digits of any script, folded as the index
// holds them; tokens joined by . _ - @ : / are given whole and by their parts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace quillonet {

// The lengths of a word in code points, after NFC normalisation.
inline constexpr std::size_t kUnicodeWordMin = 3;
inline constexpr std::size_t kUnicodeWordMax = 30;
// The most bytes of a folded word: 30 code points of 4 bytes.
inline constexpr std::size_t kUnicodeWordBytesMax = 4 * kUnicodeWordMax;

// One word of a text: its folded form and the bytes of the text it was read from.
struct UnicodeWord {
  std::string_view folded;
  std::size_t begin = 0;
  std::size_t end = 0;
  // A part of the joined token given before it.
  bool part = false;
  // Shorter than 3 characters: given only to a query, which names what it leaves out.
  bool tooShort = false;
  // All ASCII, so without marks to drop; then 32 bytes at folded.data() are readable,
  // which lets a key be read from them in whole lanes.
  bool ascii = false;
};

class UnicodeWordSplitter {
 public:
  // A document's words hold each character of a script written without spaces (Han,
  // Hiragana, Katakana) alone and with the next one, so that a word of one or two
  // characters is found inside any run; a query asks for the pairs only (a query of a
  // single such character asks for it alone).
  enum class Use { kDocument, kQuery };
  // What is called for each word: a reference to a callable that outlives the split
  // (a lambda at the call), called without the copy and the allocation of a function.
  class Visit {
   public:
    // A lambda is handed in as it is; Visit's own copy and move are left to it.
    template <typename F,
              typename = std::enable_if_t<std::is_invocable_v<F&, const UnicodeWord&> &&
                                          !std::is_same_v<std::remove_cvref_t<F>, Visit>>>
    // NOLINTNEXTLINE(google-explicit-constructor)
    Visit(F&& callable)
        : m_callable(static_cast<const void*>(std::addressof(callable))),
          m_call([](const void* c, const UnicodeWord& word) {
            (*static_cast<std::remove_reference_t<F>*>(const_cast<void*>(c)))(word);
          }) {}
    void operator()(const UnicodeWord& word) const { m_call(m_callable, word); }

   private:
    const void* m_callable;
    void (*m_call)(const void*, const UnicodeWord&);
  };

  explicit UnicodeWordSplitter(Use use = Use::kDocument);
  ~UnicodeWordSplitter();
  UnicodeWordSplitter(const UnicodeWordSplitter&) = delete;
  UnicodeWordSplitter& operator=(const UnicodeWordSplitter&) = delete;

  // Calls `visit` for every word of `text`, in text order: a joined token whole first,
  // then its parts of 3 or more characters. A byte that is not well-formed UTF-8 ends
  // the word before it. The cost is linear in the text; the memory bounded by the
  // longest run of one word's characters the caller hands in one piece.
  void split(std::string_view text, const Visit& visit);
  // The same with the whole text through ICU, ASCII too: what split's ASCII rules give
  // exactly (the differential test and the fuzz target hold them to it).
  void splitThroughIcu(std::string_view text, const Visit& visit);

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

// A folded word without the marks over its Latin, Greek and Cyrillic letters, and with
// those letters that carry a stroke or a ligature written as plain letters: "café" gives
// "cafe", "źródło" "zrodlo". A word without any gives itself.
std::string withoutMarks(std::string_view folded);

// Whether the folded query word `query` matches the folded word `word` of a text: the
// same word, or a query without marks and the word without its marks. A query word
// ending in '*' matches every word that begins (so) with the rest.
bool matchesUnicodeQueryWord(std::string_view query, std::string_view word);

// The folding of one word: NFC, full case folding, cut to 30 code points.
std::string foldUnicodeWord(std::string_view utf8);

}  // namespace quillonet
