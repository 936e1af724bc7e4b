#include "documents/pdf_reader.h"

// Poppler's core library, which poppler-cpp wraps: only it lets a page's drawing be
// stopped part of the way through, and one page alone can hold millions of operators.
#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>
#include <poppler-global.h>

#include <memory>
#include <string_view>

namespace quillonet::documents {
namespace {

using Clock = std::chrono::steady_clock;

// Poppler writes its complaints about damaged files to standard error unless it is given
// somewhere else to put them; the program reports such files itself, once.
void ignorePopplerMessage(ErrorCategory /*category*/, Goffset /*position*/,
                          const char* /*message*/) {}

void appendToString(void* stream, const char* text, int length) {
  static_cast<GooString*>(stream)->append(text, length);
}

// Asked by poppler every few operators while a page is drawn.
struct PageDeadline {
  Clock::time_point at;
  TextOutputDev* device = nullptr;
  bool passed = false;
};

bool deadlinePassed(void* data) {
  auto& deadline = *static_cast<PageDeadline*>(data);
  if (!deadline.passed && Clock::now() >= deadline.at) {
    deadline.passed = true;
    // The characters the page gave so far are dropped before the page ends: putting
    // millions of them in reading order could take as long again.
    deadline.device->takeText()->decRefCnt();
  }
  return deadline.passed;
}

}  // namespace

ReadFailure readPdfText(const std::string& path, std::chrono::milliseconds timeLimit,
                        std::string& utf8) {
  // Poppler's settings are one object for the process, made by the first reader and
  // freed by the last under poppler's own lock, as poppler-cpp does for each document;
  // any number of threads may read documents at once.
  const GlobalParamsIniter popplerSettings(ignorePopplerMessage);
  const Clock::time_point deadline = Clock::now() + timeLimit;
  // Empty passwords, as poppler-cpp gives: a document that needs none still opens.
  PDFDoc document(std::make_unique<GooString>(path.c_str()), GooString(""), GooString(""));
  if (!document.isOk())
    return document.getErrorCode() == errEncrypted ? ReadFailure::kPasswordProtected
                                                   : ReadFailure::kDamaged;

  std::string text;
  const int pages = document.getNumPages();
  for (int i = 0; i < pages; ++i) {
    if (document.getCatalog()->getPage(i + 1) != nullptr) {
      GooString pageOutput;
      // The reading order of pdftotext's default: neither the raw content order nor the
      // physical layout. At 72 dpi, unrotated, cropped, not for printing: poppler-cpp's
      // page text, with the deadline asked while the page is drawn.
      TextOutputDev device(appendToString, &pageOutput, false, 0, false, false);
      PageDeadline pageDeadline{deadline, &device};
      document.displayPage(&device, i + 1, 72, 72, 0, false, true, false, deadlinePassed,
                           &pageDeadline);
      if (pageDeadline.passed) return ReadFailure::kTimeLimit;
      // Through poppler-cpp's own conversion, as its page text went: the same bytes (a
      // NUL or a sequence it cannot take ends the page's text there).
      const poppler::byte_array bytes = poppler::ustring::from_utf8(pageOutput.c_str()).to_utf8();
      std::string_view pageText(bytes.data(), bytes.size());
      while (!pageText.empty() && (pageText.back() == '\n' || pageText.back() == '\f'))
        pageText.remove_suffix(1);
      if (i > 0) text += "\n\n";
      text += pageText;
    }
    // Putting a page's text in order is not stopped part of the way through.
    if (Clock::now() >= deadline) return ReadFailure::kTimeLimit;
  }
  if (!text.empty()) text += '\n';
  utf8 += text;
  return ReadFailure::kNone;
}

}  // namespace quillonet::documents
