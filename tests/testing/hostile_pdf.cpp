/*
 * Builds PDF files in memory, byte by byte. The page builders describe their content as pieces;
 * pagePdf packs each piece into one stream object and lists it as often as asked, and pdfFile
 * numbers the objects and writes the cross-reference. The unindexed file bypasses all of that.
 */
#include "testing/hostile_pdf.h"

#include <zlib.h>

#include <stdexcept>

namespace quillonet::testing {
namespace {

std::string flatePacked(const std::string& bytes) {
  // compressBound gives the worst case, so the buffer always suffices; compress2 then sets size to
  // the bytes really used.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib cannot pack the content");
  packed.resize(size);
  return packed;
}

// The objects 1..n of `objects` in a file with its cross-reference.
std::string pdfFile(const std::vector<std::string>& objects) {
  // Offsets count from the first byte of the file; this header is 9 bytes long, so object 1 starts
  // at 9.
  std::string file = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    // Each entry must be exactly 20 bytes: offset 9 becomes "0000000009 00000 n " and a line end.
    const std::string digits = std::to_string(offset);
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

}  // namespace

std::string pagePdf(const std::vector<ContentPiece>& pieces) {
  // An object's number is its position here plus one, and the references 2 0 R, 3 0 R and 4 0 R
  // rely on this order. The first piece becomes object 5.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "",  // the page, once its content streams are numbered
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string contents = "[";
  for (const ContentPiece& piece : pieces) {
    const std::string packed = flatePacked(piece.bytes);
    objects.push_back("<< /Length " + std::to_string(packed.size()) +
                      " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream");
    // Taken after the push, so the size is the number of the stream just added.
    const std::string reference = std::to_string(objects.size()) + " 0 R ";
    for (int i = 0; i < piece.times; ++i) contents += reference;
  }
  contents += "]";
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + contents +
               " /Resources << /Font << /F1 4 0 R >> >> >>";
  return pdfFile(objects);
}

std::string packedBlanksPdf(int megabytes) {
  // With megabytes at 100, one packed stream of 1 MB is listed 100 times.
  return pagePdf({{"BT /F1 12 Tf 72 720 Td (first words) Tj ET\n", 1},
                  {std::string(1 << 20, ' '), megabytes}});
}

std::string hugeStringPdf(int megabytes) {
  // The string opens in the first stream and closes in the last, so a reader must join them all to
  // find its end.
  return pagePdf(
      {{"BT /F1 12 Tf 72 720 Td (", 1}, {std::string(1 << 20, 'a'), megabytes}, {") Tj ET\n", 1}});
}

std::string unindexedPdf(std::size_t lineEnds) {
  return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n" + std::string(lineEnds, '\n') +
         "%%EOF\n";
}

}  // namespace quillonet::testing
