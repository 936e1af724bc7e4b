// Zip files made by the tests, entry by entry: packages of documents shaped as a test
// needs them, written with libzip.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillonet::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes a zip file at `path` with the entries (name, bytes) in their order, deflated,
// and with a `password` each entry encrypted with it (AES-256).
void writeZip(const std::string& path, const ZipEntries& entries, const std::string& password = {});

}  // namespace quillonet::testing
