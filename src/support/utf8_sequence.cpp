#include "support/utf8_sequence.h"

namespace quillonet {

Utf8Step decodeUtf8Sequence(const unsigned char* p, std::size_t available, std::size_t& length,
                            char32_t& cp) {
  const unsigned char lead = p[0];
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    smallest = 0x10000;
  } else {
    return Utf8Step::kMalformed;  // a continuation byte, an overlong lead, or beyond U+10FFFF
  }
  for (std::size_t i = 1; i < length; ++i) {
    // What is there has passed the checks below: overlong forms and surrogates show
    // in the second byte.
    if (i == available) return Utf8Step::kCut;
    if ((p[i] & 0xC0) != 0x80) return Utf8Step::kMalformed;
    cp = (cp << 6) | (p[i] & 0x3F);
    if (i == 1) {
      // Overlong forms, surrogates and values above U+10FFFF show in the second byte.
      const char32_t high = cp << 6 * (length - 2);
      if (length == 3 && (high < 0x800 || (high >= 0xD800 && high <= 0xDFFF)))
        return Utf8Step::kMalformed;
      if (length == 4 && (high < 0x10000 || high > 0x10FFFF)) return Utf8Step::kMalformed;
    }
  }
  if (cp < smallest) return Utf8Step::kMalformed;
  return Utf8Step::kCharacter;
}

}  // namespace quillonet
