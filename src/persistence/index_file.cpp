// Saving and loading the index file. The format, and what makes a file damaged, are
// written down in docs/index-file-format.md.
#include "persistence/index_file.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "persistence/binary_index_format.h"
#include "persistence/binary_index_load.h"
#include "persistence/binary_index_writer.h"
#include "persistence/image_cache.h"
#include "persistence/index_body.h"
#include "persistence/index_image.h"
#include "persistence/io_error_text.h"
#include "persistence/row_lines.h"
#include "persistence/text_file_access.h"
#include "persistence/text_file_replacement.h"
#include "platform/cache_file.h"
#include "platform/file_identity.h"
#include "platform/replace_file.h"
#include "search_aids/make_search_aids.h"
#include "support/path_capacity.h"

namespace quillonet {
namespace {

// Line 6 of an index file: the daily rebuild switched on or off.
constexpr std::string_view kEnabledText = "TRUE";
constexpr std::string_view kDisabledText = "FALSE";
// The paths are gathered in a buffer of this size and handed to the file in pieces.
constexpr std::size_t kSaveBufferSize = 1024 * 1024;
// The disk is asked to take the rows written every this many bytes.
constexpr std::size_t kWritebackBytes = 32u << 20;

// Lines 2 to the end of an open file positioned at line 2, in one pass through the
// file's buffer, so that a file of any size is never held whole in memory. The rows go
// into new tables that take the store's place only once the whole body is found sound;
// a damaged file changes nothing. The file is closed in every case.
void readIndexBody(Program& program, LineFile& file, const IndexFileSteps& steps,
                   IndexFileOutcome& outcome) {
  if (steps.rowsBegin) steps.rowsBegin();
  const BodyLoad load =
      loadIndexBody(program, file, steps.progress, loadMemoryLimit(), steps.alive);
  file.close();
  if (steps.rowsEnd) steps.rowsEnd();
  program.outOfMemory = load.outOfMemory;
  if (load.outOfMemory) {
    outcome.result = IndexFileOutcome::Result::OutOfMemory;
  } else if (!load.problem.empty()) {
    outcome.result = IndexFileOutcome::Result::Damaged;
    outcome.problem = load.problem;
  }
}

// The index as the image of the file holds it, when there is a sound image of the file as
// it is now; false otherwise, with the store untouched.
bool readIndexImage(Program& program, std::string_view path) {
  IndexTables tables;
  IndexSettings settings;
  if (!IndexImage::read(program.store, path, tables, settings)) return false;
  adoptIndex(program, std::move(tables), settings);
  return true;
}

// The image of an index just loaded; the next load reads the text again when there is
// no memory to make it.
void cacheImageIfMemory(const IndexStore& store, const IndexImage::Subject& subject) {
  try {
    cacheIndexImage(store, settingsOf(store), subject);
  } catch (const std::bad_alloc&) {
  }
}

// A load or a save that ran out of memory: the files and the store are as they were.
IndexFileOutcome outOfMemory(Program& program, std::string_view pathArgument) {
  (void)program.pendingIoError.take();
  IndexFileOutcome outcome;
  outcome.path = heldPath(program.compatibility, pathArgument);
  outcome.result = IndexFileOutcome::Result::OutOfMemory;
  return outcome;
}

// Gathers lines into a large buffer and hands it to the file in big pieces.
class PathWriter {
 public:
  explicit PathWriter(LineFile& file) : m_file(file), m_data(new char[kSaveBufferSize]) {}
  PathWriter(const PathWriter&) = delete;
  PathWriter& operator=(const PathWriter&) = delete;
  ~PathWriter() { flush(); }

  // A text as one line.
  void textLine(std::string_view text) {
    if (text.size() + 2 > kSaveBufferSize - m_used) flush();
    if (text.size() + 2 > kSaveBufferSize) {
      m_file.writeText(text);
      m_file.endLine();
      return;
    }
    char* at = m_data.get() + m_used;
    // An empty text may have no characters at all to copy from.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    m_used += text.size() + 2u;
  }
  void flush() {
    if (m_used > 0) m_file.writeText({m_data.get(), m_used});
    m_used = 0;
  }

 private:
  LineFile& m_file;
  std::unique_ptr<char[]> m_data;
  std::size_t m_used = 0;
};

// The text of the index file: the header lines, the rows and the document paths.
void writeIndexText(LineFile& file, const IndexStore& store, platform::FileReplacement& replacement,
                    const IndexFileSteps& steps) {
  file.writeInteger(FORMAT_VERSION);
  file.endLine();
  file.writeInteger(store.entryCount());
  file.endLine();
  file.writeInteger(store.documentCount());
  file.endLine();
  file.writeText(store.indexedDirectory());
  file.endLine();
  file.writeText(store.autoBuildTime);
  file.endLine();
  file.writeText(store.autoBuildEnabled ? kEnabledText : kDisabledText);
  file.endLine();
  if (steps.rowsBegin) steps.rowsBegin();
  // The disk is given what is written as it comes, so that the commit waits for less.
  std::size_t unsynced = 0;
  writeRowLines(store.tables(), [&](std::string_view text) {
    file.writeText(text);
    unsynced += text.size();
    if (unsynced >= kWritebackBytes) {
      replacement.startWriteback();
      unsynced = 0;
    }
  });
  PathWriter paths(file);
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) paths.textLine(store.documentPath(d));
}

// Commits the written file when its write went well (`code` 0) and gives the code of the
// write or of the commit. The next load of this file copies its image instead of reading
// its text. The image holds the search aids, made first when the store has none
// (`prepared` tells whether it has them); both are made while the new file goes to the
// disk, all but what identifies the file in place, which the commit changes and which is
// added after it. A new file is named by no resolved path before the commit: its image is
// made after it.
std::int32_t commitMakingImage(IndexStore& store, platform::FileReplacement& replacement,
                               std::string_view pathArgument, std::int32_t code, bool& prepared,
                               IndexImage::Pending& image) {
  const std::string imagePath = IndexImage::imagePath(pathArgument);
  const std::string resolved = platform::resolvedPath(pathArgument);
  // Both only speed up what comes next: without the memory for them the file is saved
  // all the same.
  auto makeAhead = [&] {
    try {
      if (!prepared) prepared = prepareSearch(store);
      if (prepared && !imagePath.empty())
        image.write(store, settingsOf(store), imagePath, resolved);
    } catch (const std::bad_alloc&) {
      prepared = false;
    }
  };
  // Joined on every way out, the lack of memory's among them.
  std::jthread ahead;
  if (code == 0) {
    try {
      ahead = std::jthread(makeAhead);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    code = replacement.commit();
  }
  if (ahead.joinable()) {
    ahead.join();
  } else if (code == 0) {
    makeAhead();
  }
  return code;
}

// The binary file of the store, handed to the disk as it is written. The store's search
// aids are made first when it has none.
bool writeBinaryText(LineFile& file, IndexStore& store, platform::FileReplacement& replacement,
                     const IndexFileSteps& steps) {
  if (!steps.binaryBytes && !store.tables().searchPrepared() && !prepareSearch(store, steps.alive))
    return false;
  if (steps.rowsBegin) steps.rowsBegin();
  std::size_t unsynced = 0;
  const auto sink = [&](std::string_view bytes) {
    file.writeText(bytes);
    unsynced += bytes.size();
    if (unsynced >= kWritebackBytes) {
      replacement.startWriteback();
      unsynced = 0;
    }
  };
  if (steps.binaryBytes)
    steps.binaryBytes(sink);
  else
    writeBinaryIndex(store, sink);
  return true;
}

// A binary file is written whole, then committed; it has no image.
IndexFileOutcome writeBinaryFile(Program& program, std::string_view pathArgument,
                                 const IndexFileSteps& steps) {
  IndexFileOutcome outcome;
  outcome.path = heldPath(program.compatibility, pathArgument);
  LineFile file(program.pendingIoError);
  platform::FileReplacement replacement;
  if (!openTextForReplacing(program, file, replacement, pathArgument, outcome.ioError)) {
    outcome.result = IndexFileOutcome::Result::OpenFailed;
    return outcome;
  }
  const bool written = writeBinaryText(file, program.store, replacement, steps);
  file.close();
  std::int32_t code = program.pendingIoError.take();
  if (!written) {
    replacement.abandon();
    return outOfMemory(program, pathArgument);
  }
  if (code == 0) code = replacement.commit();
  if (code != 0) {
    replacement.abandon();
    outcome.result = IndexFileOutcome::Result::WriteFailed;
    outcome.ioError = code;
    return outcome;
  }
  program.store.dataModified = false;
  return outcome;
}

// Whether the file open for reading begins as a binary index file: its first line, up to
// the byte 26 after which a text file shows nothing.
bool opensAsBinary(LineFile& file) {
  constexpr std::string_view kFirstLine(binary_index::kMagic, 6);
  std::string_view head = file.buffered();
  while (head.size() < kFirstLine.size() && file.bufferMore()) head = file.buffered();
  return head.substr(0, kFirstLine.size()) == kFirstLine;
}

// The load of a binary file, mapped: checked whole, then laid out as the store's rows.
IndexFileOutcome readBinaryFile(Program& program, std::string_view pathArgument,
                                const IndexFileSteps& steps, IndexFileOutcome outcome) {
  MappedIndex index;
  switch (index.open(pathArgument)) {
    case MappedIndex::Opened::OpenFailed:
      outcome.result = IndexFileOutcome::Result::OpenFailed;
      outcome.ioError = index.ioError();
      return outcome;
    case MappedIndex::Opened::WrongVersion:
      outcome.result = IndexFileOutcome::Result::WrongVersion;
      return outcome;
    case MappedIndex::Opened::Damaged:
      outcome.result = IndexFileOutcome::Result::Damaged;
      outcome.problem = index.problem();
      return outcome;
    case MappedIndex::Opened::Done:
      break;
  }
  if (steps.rowsBegin) steps.rowsBegin();
  const BodyLoad load = loadBinaryIndex(program, index, loadMemoryLimit(), steps.alive);
  if (steps.rowsEnd) steps.rowsEnd();
  program.outOfMemory = load.outOfMemory;
  if (load.outOfMemory) {
    outcome.result = IndexFileOutcome::Result::OutOfMemory;
    return outcome;
  }
  if (!load.problem.empty()) {
    outcome.result = IndexFileOutcome::Result::Damaged;
    outcome.problem = load.problem;
    return outcome;
  }
  if (steps.adopted) steps.adopted();
  program.store.dataModified = false;
  program.store.indexPresent = true;
  return outcome;
}

}  // namespace

// Without the memory for a step of the save, the new file is removed on the way out and
// the old one stays.
IndexFileOutcome writeIndexFile(Program& program, std::string_view pathArgument,
                                const IndexFileSteps& steps) {
  return writeIndexFileAs(program, pathArgument, savedFormat(program.compatibility), steps);
}

IndexFileOutcome writeIndexFileAs(Program& program, std::string_view pathArgument,
                                  IndexFileFormat format, const IndexFileSteps& steps) try {
  if (format == IndexFileFormat::Binary) return writeBinaryFile(program, pathArgument, steps);
  IndexFileOutcome outcome;
  outcome.path = heldPath(program.compatibility, pathArgument);
  IndexStore& store = program.store;
  LineFile file(program.pendingIoError);
  // The rows go to a new file beside the old one, which stays whole until the new one
  // is complete on the disk.
  platform::FileReplacement replacement;
  if (!openTextForReplacing(program, file, replacement, pathArgument, outcome.ioError)) {
    outcome.result = IndexFileOutcome::Result::OpenFailed;
    return outcome;
  }
  writeIndexText(file, store, replacement, steps);
  file.close();
  // The open cleared any older code, so whatever is recorded now is this file's: a
  // write that failed after the open (a full disk, a file-size limit). The new file is
  // then removed, the old one kept, and the index counts as unsaved.
  std::int32_t code = program.pendingIoError.take();
  bool prepared = store.tables().searchPrepared();
  IndexImage::Pending image;
  code = commitMakingImage(store, replacement, pathArgument, code, prepared, image);
  if (code != 0) {
    replacement.abandon();
    outcome.result = IndexFileOutcome::Result::WriteFailed;
    outcome.ioError = code;
    return outcome;
  }
  store.dataModified = false;
  platform::FileIdentity written;
  if (prepared && replacement.committed(written)) {
    const IndexImage::Subject subject = IndexImage::subjectOf(pathArgument, written);
    if (image.written())
      cacheIndexImage(image, subject);
    else
      cacheIndexImage(store, settingsOf(store), subject);
  }
  return outcome;
} catch (const std::bad_alloc&) {
  return outOfMemory(program, pathArgument);
}

// Without the memory for the index of the file, the store keeps the index before it.
IndexFileOutcome readIndexFile(Program& program, std::string_view pathArgument, LineFile& file,
                               const IndexFileSteps& steps) try {
  IndexFileOutcome outcome;
  outcome.path = heldPath(program.compatibility, pathArgument);
  IndexStore& store = program.store;
  if (!openTextForReading(program, file, pathArgument, outcome.ioError)) {
    outcome.result = IndexFileOutcome::Result::OpenFailed;
    return outcome;
  }
  // A binary file is mapped; it has no image.
  if (opensAsBinary(file)) {
    file.close();
    return readBinaryFile(program, pathArgument, steps, outcome);
  }
  // The image of the file as it is now, when there is a sound one, holds what the text
  // would give; otherwise the text is read, and its image made for next time: of the file
  // this open reads, and only while the path names it as it was when opened (another
  // process may save over it meanwhile, or change it in place).
  platform::FileIdentity opened;
  const bool identified = file.identify(opened);
  const bool fromImage = readIndexImage(program, pathArgument);
  if (fromImage) {
    file.close();
  } else {
    const VersionCheck version = checkFormatVersion(program, file, FORMAT_VERSION);
    if (version.result == VersionCheck::Result::Unread) {
      outcome.result = IndexFileOutcome::Result::Damaged;
      outcome.problem = unreadFileProblem(version.readError);
      return outcome;
    }
    if (version.result == VersionCheck::Result::Wrong) {
      outcome.result = IndexFileOutcome::Result::WrongVersion;
      return outcome;
    }
    readIndexBody(program, file, steps, outcome);
    if (!outcome.done()) return outcome;
  }
  if (steps.adopted) steps.adopted();
  if (!fromImage && identified)
    cacheImageIfMemory(store, IndexImage::subjectOf(pathArgument, opened));
  store.dataModified = false;
  store.indexPresent = true;
  return outcome;
} catch (const std::bad_alloc&) {
  file.close();
  return outOfMemory(program, pathArgument);
}

}  // namespace quillonet
