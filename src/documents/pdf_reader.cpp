#include "documents/pdf_reader.h"

// Poppler's core library, which poppler-cpp wraps: only it lets a page's drawing be
// stopped part of the way through, and one page alone can hold millions of operators.
#include <ErrorCodes.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>
#include <poppler-global.h>

#include <new>
#include <string_view>

#include "documents/pdf_file_stream.h"

namespace quillonet::documents {
namespace {

// Poppler writes its complaints about damaged files to standard error unless it is given
// somewhere else to put them; the program reports such files itself, once.
void ignorePopplerMessage(ErrorCategory /*category*/, Goffset /*position*/,
                          const char* /*message*/) {}

void appendToString(void* stream, const char* text, int length) {
  static_cast<GooString*>(stream)->append(text, length);
}

// The text of a page, which takes no more characters once the reading has ended: the
// millions of characters of one string, shown by one operator, go by quickly.
class PageTextDevice final : public TextOutputDev {
 public:
  PageTextDevice(GooString& output, const ReadWatch& watch)
      // The reading order of pdftotext's default: neither the raw content order nor the
      // physical layout.
      : TextOutputDev(appendToString, &output, false, 0, false, false), m_watch(watch) {}

  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                double originY, CharCode code, int bytes, const Unicode* unicode,
                int unicodeLength) override {
    if (!m_watch.ended())
      TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, bytes, unicode,
                              unicodeLength);
  }

 private:
  const ReadWatch& m_watch;
};

// Asked by poppler every few operators while a page is drawn.
struct PageDeadline {
  ReadWatch& watch;
  TextOutputDev* device = nullptr;
  bool passed = false;
};

bool deadlinePassed(void* data) {
  auto& deadline = *static_cast<PageDeadline*>(data);
  if (!deadline.passed && deadline.watch.check()) {
    deadline.passed = true;
    // The characters the page gave so far are dropped before the page ends: putting
    // millions of them in reading order could take as long again.
    deadline.device->takeText()->decRefCnt();
  }
  return deadline.passed;
}

// The text of every page into `text` (empty), or why there is none.
ReadFailure readPages(PDFDoc& document, ReadWatch& watch, std::string& text) {
  if (watch.check()) return ReadFailure::kTimeLimit;
  if (!document.isOk())
    return document.getErrorCode() == errEncrypted ? ReadFailure::kPasswordProtected
                                                   : ReadFailure::kDamaged;

  const int pages = document.getNumPages();
  for (int i = 0; i < pages; ++i) {
    if (document.getCatalog()->getPage(i + 1) != nullptr) {
      GooString pageOutput;
      // At 72 dpi, unrotated, cropped, not for printing: poppler-cpp's page text, with
      // the deadline asked while the page is drawn.
      PageTextDevice device(pageOutput, watch);
      PageDeadline pageDeadline{watch, &device};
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
    if (watch.check()) return ReadFailure::kTimeLimit;
  }
  if (!text.empty()) text += '\n';
  return ReadFailure::kNone;
}

}  // namespace

ReadFailure readPdfText(platform::RawFile& file, std::chrono::milliseconds timeLimit,
                        const StopRequest& stop, std::string& utf8) {
  std::uint64_t size = 0;
  if (!file.size(size)) return ReadFailure::kDamaged;
  // Poppler's settings are one object for the process, made by the first reader and
  // freed by the last under poppler's own lock, as poppler-cpp does for each document;
  // any number of threads may read documents at once.
  const GlobalParamsIniter popplerSettings(ignorePopplerMessage);
  std::string text;
  ReadFailure failure = ReadFailure::kNone;
  try {
    ReadWatch watch(timeLimit, stop);
    // Empty passwords, as poppler-cpp gives: a document that needs none still opens.
    // The document owns its stream.
    PDFDoc document(new PdfFileStream(file, size, watch), GooString(""), GooString(""));
    failure = readPages(document, watch, text);
  } catch (const std::bad_alloc&) {
    // The memory ran out under poppler: a string or a page of the document holds more
    // than there is room for.
    failure = ReadFailure::kZipBomb;
  }
  if (failure == ReadFailure::kNone) utf8 += text;
  return failure;
}

}  // namespace quillonet::documents
