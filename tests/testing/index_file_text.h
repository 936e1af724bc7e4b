// The text of an index file whatever its format: tests that look into a saved file read
// the lines of the text format, which a binary file is converted to first.
#pragma once

#include <string>

namespace quillonet::testing {

// The bytes of the index file `path` when it is a text file; for a binary file, the text
// a save of its index in the text format writes (each document's rows in the dictionary's
// order). Empty when the file cannot be loaded.
std::string indexFileAsText(const std::string& path);

}  // namespace quillonet::testing
