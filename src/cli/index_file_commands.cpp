/*
 * Checks an index file, prints it as text or rewrites it in the other format. Each command builds
 * its own TerminalProgram, asks isBinary about the input, loads or maps the file through it, and
 * turns the outcome into an exit code. Results go to standard output, complaints to the terminal's
 * dialog or standard error. The program's outOfMemory flag carries the cause of a failure from the
 * load or save to the exit code, so it is read only after one of them has failed.
 */
#include "cli/index_file_commands.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/index_load_and_save.h"
#include "app/mapped_index_open.h"
#include "cli/terminal_program.h"
#include "persistence/binary_index_format.h"
#include "persistence/index_format_fit.h"
#include "persistence/mapped_index.h"
#include "search_aids/make_search_aids.h"
#include "support/decimal.h"
#include "support/path_capacity.h"

namespace quillonet::cli {
namespace {

// Unchecked here: standard output's error is checked once at the end of the command.
void write(std::string_view text) { (void)std::fwrite(text.data(), 1, text.size(), stdout); }

std::string number(std::uint64_t value) { return decimal(static_cast<std::int64_t>(value)); }

bool isBinary(const CommandLine& line, std::string_view path) {
  // A path too long to hold is refused by the load, as for a text file.
  return pathHeldWhole(compatibilityOf(line), path) && isBinaryIndexFile(path);
}

std::string formatName(bool binary) {
  return binary ? "binary " + number(binary_index::kVersion) : "text " + number(FORMAT_VERSION);
}

// The index file of `line` loaded into the store, with its search aids; false when it
// could not be (and that has been said).
bool loadWithAids(TerminalProgram& terminal, std::string_view path) {
  // Returns without a message of its own: the load has already spoken through the views.
  if (!loadIndexFile(terminal.program(), terminal.views(), path)) return false;
  // Aids that came with the load are kept; prepareSearch runs only when they are missing, and its
  // failure is treated as lack of memory. Setting the flag below makes failedLoadExit answer
  // kExitOutOfMemory.
  if (terminal.store().tables().searchPrepared() || prepareSearch(terminal.store())) return true;
  terminal.program().outOfMemory = true;
  terminal.views().dialog.show(messages::outOfMemoryWhileLoading(path));
  return false;
}

int failedLoadExit(TerminalProgram& terminal) {
  return terminal.program().outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
}

void complain(std::string_view text) {
  const std::string line = std::string(kProgramName) + ": " + std::string(text) + "\n";
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
}

// What the index's build walked, when the file says (nothing for a text file).
void writeScope(const IndexStore& store) {
  const IndexScope& scope = store.scope;
  // Without folders the whole scope is left out, the shape, take-everything and exclude lines
  // included.
  if (scope.folders.empty()) return;
  write("shape " + number(store.shapeChecksum) + "\n");
  for (const IndexedFolder& folder : scope.folders)
    write(std::string(folder.subfolders ? "folder " : "folder-alone ") + folder.path + "\n");
  write(std::string("take-everything ") + (scope.everything ? "on" : "off") + "\n");
  for (const std::string& pattern : scope.exclusions) write("exclude " + pattern + "\n");
}

// A document's stamp, when it has one: size, the two times, device, inode, flags.
void writeStamp(std::int32_t d, const DocumentStamp& stamp) {
  if (!stamp.recorded()) return;
  write("stamp " + number(static_cast<std::uint64_t>(d)) + " " + number(stamp.size) + " " +
        decimal(stamp.modifiedNanoseconds) + " " + decimal(stamp.changedNanoseconds) + " " +
        number(stamp.device) + " " + number(stamp.inode) + " " + number(stamp.flags) + "\n");
}

}  // namespace

int runCheck(const CommandLine& line) {
  TerminalProgram terminal(line, "");
  Program& program = terminal.program();
  const std::string& path = line.indexFile;
  const bool binary = isBinary(line, path);
  if (binary) {
    // A binary file is mapped and checked in place rather than loaded into the store. Opening it
    // is not enough: check() goes further and returns an empty result when it finds nothing wrong.
    MappedIndex index;
    if (!openMappedIndex(program, terminal.views().dialog, path, index))
      return kExitIndexFileFailed;
    if (!index.check().empty()) {
      showMappedIndexDamaged(program, terminal.views().dialog, path, index);
      return kExitIndexFileFailed;
    }
  } else if (!loadIndexFile(program, terminal.views(), path)) {
    return failedLoadExit(terminal);
  }
  // The text file's whole check is its load.
  write(path + ": sound, " + formatName(binary) + "\n");
  return kExitOk;
}

int runDump(const CommandLine& line) {
  TerminalProgram terminal(line, "");
  const std::string& path = line.indexFile;
  const bool binary = isBinary(line, path);
  // The load comes before the first write, so a file that cannot be loaded leaves no half dump on
  // standard output.
  if (!loadWithAids(terminal, path)) return failedLoadExit(terminal);
  const IndexStore& store = terminal.store();
  const IndexTables& tables = store.tables();
  write("# Quillonet index file " + path + "\n");
  write("format " + formatName(binary) + "\n");
  write("directory " + store.indexedDirectory() + "\n");
  write("rebuild-time " + store.autoBuildTime.str() + "\n");
  write(std::string("rebuild-daily ") + (store.autoBuildEnabled ? "on" : "off") + "\n");
  write("documents " + number(static_cast<std::uint64_t>(store.documentCount())) + "\n");
  write("rows " + number(static_cast<std::uint64_t>(store.entryCount())) + "\n");
  writeScope(store);
  // The empty beginning matches every word, so this range is the whole dictionary.
  const auto [first, end] = tables.wordsBeginningWith({});
  std::string text;
  for (const std::uint32_t* word = first; word != end; ++word) {
    const auto [from, to] = tables.documentsOf(*word);
    // A word without documents gets no line; one in documents 1 and 3 gives "word", the word
    // itself, then "1 3".
    if (from == to) continue;
    text = "word ";
    text += tables.dictionary().word(*word);
    for (const std::uint32_t* d = from; d != to; ++d) text += " " + number(*d);
    text += '\n';
    write(text);
  }
  // Document numbers start at 1 and run through documentCount(), matching the numbers on the word
  // lines. A stamp line, if there is one, directly follows its document.
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    text = "document " + number(static_cast<std::uint64_t>(d)) + " ";
    text += store.documentPath(d);
    text += '\n';
    write(text);
    writeStamp(d, store.documentStamp(d));
  }
  return kExitOk;
}

int runConvert(const CommandLine& line) {
  TerminalProgram terminal(line, "");
  const bool binary = isBinary(line, line.indexFile);
  // With no target named, the format flips: binary becomes text and text becomes binary. A named
  // target overrides this, even when it equals the input's format, and the file is then simply
  // written anew.
  IndexFileFormat to = binary ? IndexFileFormat::Text : IndexFileFormat::Binary;
  if (line.convertTo == ConvertTarget::Text) to = IndexFileFormat::Text;
  if (line.convertTo == ConvertTarget::Binary) to = IndexFileFormat::Binary;
  if (!loadWithAids(terminal, line.indexFile)) return failedLoadExit(terminal);
  // Asked before saveIndexFile, so that a refusal leaves the output file untouched; an empty
  // answer means the format can hold the index.
  const std::string problem = formatCannotHold(terminal.store(), to);
  if (!problem.empty()) {
    complain("'" + line.indexFile + "' cannot be written as a " +
             (to == IndexFileFormat::Text ? "text" : "binary") + " index file: " + problem +
             "; nothing was written");
    return kExitUsage;
  }
  if (saveIndexFile(terminal.program(), terminal.views(), line.outputFile, to)) return kExitOk;
  return terminal.program().outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
}

}  // namespace quillonet::cli
