/*
 * Checks that textForTerminal passes valid UTF-8 through unchanged and decodes other bytes as
 * Windows-1252.
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include "support/cp1252.h"

namespace quillonet::cli {
namespace {

TEST(TerminalText, TerminalTextKeepsUtf8PathsAndDecodes1252Text) {
  // The literal is split because the e would otherwise count as a further digit of \x9F.
  EXPECT_EQ(textForTerminal("/home/an/Gr\xC3\xBC\xC3\x9F"
                            "e.txt"),
            "/home/an/Gr\xC3\xBC\xC3\x9F"
            "e.txt");
  EXPECT_EQ(textForTerminal("Gr\xFC\xDF"
                            "e"),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(textForTerminal(""), "");
}

TEST(TerminalText, TextThatIsNotUtf8IsDecodedFrom1252) {
  // A stray continuation byte, a character cut short and an overlong form.
  for (const char* bytes : {"a\x80z", "ab\xE2\x82", "\xC0\xAF"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(textForTerminal(bytes), cp1252ToUtf8(bytes));
  }
}

}  // namespace
}  // namespace quillonet::cli
