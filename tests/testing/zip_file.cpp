/*
 * Builds a zip archive with libzip: each name and its bytes become an entry, and closing the
 * archive writes the file. A refused entry counts as a test failure without ending the loop.
 */
#include "testing/zip_file.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace quillonet::testing {

void writeZip(const std::string& path, const ZipEntries& entries, const std::string& password) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << "libzip error " << error << " for " << path;
  for (const auto& [name, bytes] : entries) {
    // The bytes stay where they are until zip_close has written them.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes over the source once zip_file_add succeeds, so it is freed here only when the
    // call failed.
    if (index < 0) {
      zip_source_free(source);
      ADD_FAILURE() << "cannot add " << name << ": " << zip_strerror(archive);
    } else if (!password.empty()) {
      EXPECT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                        password.c_str()),
                0)
          << zip_strerror(archive);
    }
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

}  // namespace quillonet::testing
