// ReplacementOutput: the binary index file's bytes put straight into the new file of a
// FileReplacement, at their offsets, from the writer's threads, each run handed to the
// disk as soon as it is written, so that the commit's flush waits for less.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "persistence/binary_index_writer.h"
#include "platform/replace_file.h"

namespace quillonet {

class ReplacementOutput final : public BinaryIndexOutput {
 public:
  // `replacement` has begun and outlives this output.
  explicit ReplacementOutput(platform::FileReplacement& replacement) : m_replacement(replacement) {}

  void put(std::uint64_t offset, std::string_view bytes) override;
  // 0, or the code of the first write that failed; after it nothing more is written.
  std::int32_t code() const { return m_code.load(); }

 private:
  platform::FileReplacement& m_replacement;
  std::atomic<std::int32_t> m_code = 0;
};

}  // namespace quillonet
