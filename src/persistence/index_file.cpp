// Saving and loading the index file. The format, and what makes a file damaged, are
// written down in docs/index-file-format.md.
#include "persistence/index_file.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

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
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/program_texts.h"

namespace quillonet {
namespace {

// Line 6 of an index file: the daily rebuild switched on or off.
constexpr std::string_view kEnabledText = "TRUE";
constexpr std::string_view kDisabledText = "FALSE";
// The paths are gathered in a buffer of this size and handed to the file in pieces.
constexpr std::size_t kSaveBufferSize = 1024 * 1024;
// The disk is asked to take the rows written every this many bytes.
constexpr std::size_t kWritebackBytes = 32u << 20;

constexpr std::string_view kReadyStatus = "  Ready";
constexpr std::string_view kQueryBoxWhileSaving = "  loading . . . ";
constexpr std::string_view kQueryBoxAfterSave = " ";

Text255 joined(std::string_view a, std::string_view b, std::string_view c) {
  Text255 text(a);
  text.append(b);
  text.append(c);
  return text;
}

// Lines 2 to the end of an open file positioned at line 2, in one pass through the
// file's buffer, so that a file of any size is never held whole in memory. The rows go
// into new tables that take the store's place only once the whole body is found sound;
// a damaged file is shown to the user with what is wrong and changes nothing. The file
// is closed in every case.
bool readIndexBody(Program& program, LineFile& file, std::string_view path) {
  program.mainWindow.setBusyCursor(true);
  // A large file shows how far its load is, and the windows stay painted meanwhile.
  const BodyLoad load = loadIndexBody(program, file, [&program, &path](int percent) {
    program.mainWindow.setStatusText(joined("  Loading ", decimal(percent) + " %  ", path));
  });
  file.close();
  program.mainWindow.setBusyCursor(false);
  program.outOfMemory = load.outOfMemory;
  if (load.outOfMemory) {
    program.dialog.show(messages::outOfMemoryWhileLoading(path));
    return false;
  }
  if (!load.problem.empty()) {
    program.dialog.show(messages::damagedIndexFile(path, load.problem));
    return false;
  }
  return true;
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

}  // namespace

bool saveIndexFile(Program& program, std::string_view pathArgument) {
  const IndexInUse inUse(program);
  const std::string path(heldPath(program.compatibility, pathArgument));
  IndexStore& store = program.store;
  MainWindowView& window = program.mainWindow;
  window.setStatusText(joined("  Saving ", path, "  . . ."));
  LineFile file(program.pendingIoError);
  // The rows go to a new file beside the old one, which stays whole until the new one
  // is complete on the disk.
  platform::FileReplacement replacement;
  bool saved = false;
  if (openTextForReplacing(program, file, replacement, pathArgument)) {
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
    window.setBusyCursor(true);
    window.setQueryText(kQueryBoxWhileSaving);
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
    {
      PathWriter paths(file);
      for (std::int32_t d = 1; d <= store.documentCount(); ++d)
        paths.textLine(store.documentPath(d));
    }
    file.close();
    // The open cleared any older code, so whatever is recorded now is this file's: a
    // write that failed after the open (a full disk, a file-size limit). The new file is
    // then removed, the old one kept, and the index counts as unsaved.
    std::int32_t code = program.pendingIoError.take();
    // The next load of this file copies its image instead of reading its text. The image
    // holds the search aids, made first when the store has none; both are made while
    // the new file goes to the disk, all but what identifies the file in place, which
    // the commit changes and which is added after it. A new file is named by no
    // resolved path before the commit: its image is made after it.
    bool prepared = store.tables().searchPrepared();
    IndexImage::Pending image;
    const std::string imagePath = IndexImage::imagePath(pathArgument);
    const std::string resolved = platform::resolvedPath(pathArgument);
    auto makeAhead = [&] {
      if (!prepared) prepared = prepareSearch(store);
      if (prepared && !imagePath.empty())
        image.write(store, settingsOf(store), imagePath, resolved);
    };
    std::thread ahead;
    if (code == 0) {
      try {
        ahead = std::thread(makeAhead);
      } catch (const std::system_error&) {
      }
      code = replacement.commit();
    }
    if (ahead.joinable()) {
      ahead.join();
    } else if (code == 0) {
      makeAhead();
    }
    platform::FileIdentity written;
    if (code == 0) {
      store.dataModified = false;
      saved = true;
      if (prepared && replacement.committed(written)) {
        const IndexImage::Subject subject = IndexImage::subjectOf(pathArgument, written);
        if (image.written())
          cacheIndexImage(image, subject);
        else
          cacheIndexImage(store, settingsOf(store), subject);
      }
    } else {
      replacement.abandon();
      window.setBusyCursor(false);
      program.dialog.show(messages::fileWriteFailed(ioErrorText(code), path));
    }
  }
  window.setQueryText(kQueryBoxAfterSave);
  window.setBusyCursor(false);
  window.setStatusText(kReadyStatus);
  return saved;
}

bool loadIndexFile(Program& program, std::string_view pathArgument) {
  LineFile file(program.pendingIoError);
  return loadIndexFile(program, pathArgument, file);
}

bool loadIndexFile(Program& program, std::string_view pathArgument, LineFile& file) {
  const IndexInUse inUse(program);
  const std::string path(heldPath(program.compatibility, pathArgument));
  IndexStore& store = program.store;
  MainWindowView& window = program.mainWindow;
  window.setStatusText(joined("  Loading ", path, "  . . ."));
  bool loaded = false;
  if (openTextForReading(program, file, pathArgument)) {
    // The image of the file as it is now, when there is a sound one, holds what the
    // text would give; otherwise the text is read, and its image made for next time: of
    // the file this open reads, and only while the path names it as it was when opened
    // (another process may save over it meanwhile, or change it in place).
    platform::FileIdentity opened;
    const bool identified = file.identify(opened);
    const bool fromImage = readIndexImage(program, pathArgument);
    if (fromImage) file.close();
    loaded = fromImage || (checkFormatVersion(program, file, path, FORMAT_VERSION) &&
                           readIndexBody(program, file, path));
    if (loaded && !fromImage && identified)
      cacheIndexImage(store, settingsOf(store), IndexImage::subjectOf(pathArgument, opened));
  }
  if (loaded) {
    window.setCaption(mainWindowCaption(path));
    store.dataModified = false;
    store.indexPresent = true;
  }
  window.setScanPathText(joined("Document-directory: \"", store.indexedDirectory(), "\""));
  window.setStatusText(kReadyStatus);
  window.focusQueryBox();
  return loaded;
}

}  // namespace quillonet
