/*
 * Compares the message for each listed error code with a literal text, character by character.
 * Code 0 has a text without a number, a known code gives its number and a description, and a code
 * without a description still gives "Error", the number, a colon and a blank, as in "Error 7: ".
 */
#include "persistence/io_error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quillonet {
namespace {

// A code and the complete text expected for it, prefix included. The text is written out in full
// and not put together from the code, so a wrong number or a lost blank can't be hidden by
// building both sides in the same way.
struct ErrorTextCase {
  std::int32_t code;
  const char* text;
};

// Every code the table knows, with its trailing blanks, and codes around its gaps.
constexpr ErrorTextCase kErrorTexts[] = {
    {0, "No errors"},
    {1, "Error 1: invalid function number"},
    {2, "Error 2: file not found"},
    {3, "Error 3: path not found"},
    {4, "Error 4: too many files open (>14)"},
    {5, "Error 5: file access denied"},
    {6, "Error 6: invalid file handle"},
    {7, "Error 7: "},
    {11, "Error 11: "},
    {12, "Error 12: invalid file access code"},
    {13, "Error 13: "},
    {15, "Error 15: invalid drive number"},
    {16, "Error 16: cannot remove current directory"},
    {17, "Error 17: cannot rename across drives"},
    {18, "Error 18: "},
    {32, "Error 32: "},
    {99, "Error 99: "},
    {100, "Error 100: Disk read error"},
    {101, "Error 101: Disk write error"},
    {102, "Error 102: File not assigned"},
    {103, "Error 103: File not open"},
    {104, "Error 104: File not open for input"},
    {105, "Error 105: File not open for output"},
    {106, "Error 106: Invalid numeric format"},
    {107, "Error 107: "},
    {199, "Error 199: "},
    {200, "Error 200: Division by zero"},
    {201, "Error 201: Range check error"},
    {202, "Error 202: Stack overflow "},
    {203, "Error 203: Heap overflow error"},
    {204, "Error 204: Invalid pointer operation"},
    {205, "Error 205: doubleing point overflow "},
    {206, "Error 206: doubleing point underflow"},
    {207, "Error 207: Invalid doubleing point operation"},
    {208, "Error 208: "},
    {209, "Error 209: "},
    {210, "Error 210: Abstract Method Error "},
    {211, "Error 211: "},
    {214, "Error 214: "},
    {215, "Error 215: Arithmetic overflow (integer only)"},
    {216, "Error 216: Access violation "},
    {217, "Error 217: Control-C "},
    {218, "Error 218: Privileged instruction "},
    {219, "Error 219: Invalid typecast  "},
    {220, "Error 220: Invalid variant typecast "},
    {221, "Error 221: Invalid variant operation "},
    {222, "Error 222: No variant method call dispatcher"},
    {223, "Error 223: Cannot create variant array"},
    {224, "Error 224: Variant does not contain array"},
    {225, "Error 225: Variant array bounds error "},
    {226, "Error 226: TLS initialization error"},
    {227, "Error 227: Assertion failed"},
    {228, "Error 228: Interface Cast Error"},
    {229, "Error 229: Safecall error"},
    {230, "Error 230: "},
    {-1, "Error -1: "},
    {-2, "Error -2: "},
    {std::numeric_limits<std::int32_t>::min(), "Error -2147483648: "},
    {std::numeric_limits<std::int32_t>::max(), "Error 2147483647: "},
};

// Spelling and trailing blanks count: 202 ends in one blank and 219 in two, and a tidied message
// fails here. The negative codes and the two ends of the 32-bit range show that any number is
// accepted, and that the longest one, -2147483648 with its 11 characters, is not cut short.
TEST(IoErrorText, GivesTheTextOfEveryCode) {
  for (const ErrorTextCase& row : kErrorTexts) {
    // Names the code in a failure message, since all rows share the one comparison below.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(ioErrorText(row.code).str(), row.text);
  }
}

}  // namespace
}  // namespace quillonet
