#include "documents/pdf_reader.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>

namespace quillonet::documents {
namespace {

void ignorePopplerMessage(const std::string&, void*) {}

// Poppler writes its complaints about damaged files to standard error unless it is given
// somewhere else to put them; the program reports such files itself, once. Set once for
// the process, before the first document.
void silencePoppler() {
  static const bool silenced = [] {
    poppler::set_debug_error_function(ignorePopplerMessage, nullptr);
    return true;
  }();
  (void)silenced;
}

}  // namespace

ReadFailure readPdfText(const std::string& path, std::chrono::milliseconds timeLimit,
                        std::string& utf8) {
  silencePoppler();
  const auto start = std::chrono::steady_clock::now();
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) return ReadFailure::kDamaged;
  if (document->is_locked()) return ReadFailure::kPasswordProtected;

  std::string text;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    const std::unique_ptr<poppler::page> page(document->create_page(i));
    if (page) {
      // The reading order of pdftotext's default: neither the raw content order nor the
      // physical layout.
      const poppler::byte_array bytes =
          page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
      std::string_view pageText(bytes.data(), bytes.size());
      while (!pageText.empty() && (pageText.back() == '\n' || pageText.back() == '\f'))
        pageText.remove_suffix(1);
      if (i > 0) text += "\n\n";
      text += pageText;
    }
    if (std::chrono::steady_clock::now() - start >= timeLimit) return ReadFailure::kTimeLimit;
  }
  if (!text.empty()) text += '\n';
  utf8 += text;
  return ReadFailure::kNone;
}

}  // namespace quillonet::documents
