/*
 * Builds the wording for numeric error codes: the number is formatted into a prefix, then a
 * constant table is searched for the text that follows it. The sentence about a file that was only
 * partly read wraps that same result, so both messages word a code alike.
 */
#include "persistence/io_error_text.h"

#include <string_view>

#include "persistence/number_text.h"

namespace quillonet {
namespace {

struct CodeText {
  std::int32_t code;
  std::string_view text;
};

// The trailing blanks belong to the texts (219 ends in two).
constexpr CodeText kCodeTexts[] = {
    {1, "invalid function number"},
    {2, "file not found"},
    {3, "path not found"},
    {4, "too many files open (>14)"},
    {5, "file access denied"},
    {6, "invalid file handle"},
    {12, "invalid file access code"},
    {15, "invalid drive number"},
    {16, "cannot remove current directory"},
    {17, "cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow "},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "doubleing point overflow "},
    {206, "doubleing point underflow"},
    {207, "Invalid doubleing point operation"},
    {210, "Abstract Method Error "},
    {215, "Arithmetic overflow (integer only)"},
    {216, "Access violation "},
    {217, "Control-C "},
    {218, "Privileged instruction "},
    {219, "Invalid typecast  "},
    {220, "Invalid variant typecast "},
    {221, "Invalid variant operation "},
    {222, "No variant method call dispatcher"},
    {223, "Cannot create variant array"},
    {224, "Variant does not contain array"},
    {225, "Variant array bounds error "},
    {226, "TLS initialization error"},
    {227, "Assertion failed"},
    {228, "Interface Cast Error"},
    {229, "Safecall error"},
};

}  // namespace

Text250 ioErrorText(std::int32_t code) {
  // Zero has no table entry; without this return it would come out as "Error 0: " with nothing
  // behind it.
  if (code == 0) return Text250("No errors");
  char digits[kIntegerTextMax];
  Text250 result("Error ");
  // The view takes its length from formatInteger, so the digits need no terminating zero.
  result.append({digits, formatInteger(code, digits)});
  result.append(": ");
  // The first match ends the search, so a second entry with the same code would never be used.
  // Code 7 matches none and leaves "Error 7: ".
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == code) {
      result.append(entry.text);
      break;
    }
  }
  return result;
}

// Meant for a failed read: a `code` of 0 would put "(No errors)" into the sentence.
std::string unreadFileProblem(std::int32_t code) {
  return "the file could not be read to its end (" + ioErrorText(code).str() + ")";
}

}  // namespace quillonet
