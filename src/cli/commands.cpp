#include "cli/commands.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/build_report_text.h"
#include "app/index_build_shown.h"
#include "app/index_file_update.h"
#include "app/index_info.h"
#include "app/index_load_and_save.h"
#include "app/mapped_index_open.h"
#include "app/search_command.h"
#include "cli/directory_argument.h"
#include "cli/index_file_commands.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/terminal_program.h"
#include "cli/terminal_text.h"
#include "cli/terminal_views.h"
#include "cli/watch_command.h"
#include "core/index_build.h"
#include "core/index_update.h"
#include "persistence/binary_index_load.h"
#include "persistence/mapped_index.h"
#include "platform/file_attributes.h"
#include "platform/process.h"
#include "query/index_search.h"
#include "query/mapped_index_search.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "state/index_store.h"
#include "state/program.h"
#include "support/cp1252.h"
#include "support/data_directory.h"
#include "support/decimal.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/program_texts.h"

namespace quillonet::cli {
namespace {

// How long a build may take to end by itself after a stop signal.
constexpr std::chrono::milliseconds kStopGrace{500};

// Unchecked here: the stream keeps its error, and standard output's is checked once at
// the end of the command; a failed message to standard error has nowhere to go.
void write(std::FILE* stream, std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stream);
}

void writeLine(std::FILE* stream, std::string_view text) {
  write(stream, text);
  (void)std::fputc('\n', stream);
}

// A notice of quillonet-cli itself (not one of the program's messages).
void complain(std::string_view text) {
  write(stderr, std::string(kProgramName) + ": " + std::string(text) + "\n");
}

// Where the list files lie: --lists, or the program's own data directory.
std::string listDirectoryOf(const CommandLine& line) {
  return withoutTrailingSlashes(line.listDirectory.empty()
                                    ? dataDirectory(platform::executableDirectory())
                                    : line.listDirectory);
}

int runBuild(const CommandLine& line) {
  TerminalProgram terminal(line, listDirectoryOf(line));
  IndexStore& store = terminal.store();
  // An index file that could not be saved is refused before the build, by the save
  // itself: it names the whole path and writes nothing.
  if (!pathHeldWhole(terminal.program().compatibility, line.indexFile))
    return saveIndexFile(terminal.program(), terminal.views(), line.indexFile)
               ? kExitOk
               : kExitIndexFileFailed;
  BuildRequest request;
  for (const std::string& argument : line.directories) {
    // Held as the windows hold a chosen directory: without its trailing '/'s, the root as "".
    const std::string given = absoluteDirectory(argument, platform::currentDirectory());
    const std::string directory = withoutTrailingSlashes(given);
    // Cut, the directory would be another one; the index could not name it.
    const std::size_t longest = store.capacities().directoryLength;
    if (directory.size() > longest) {
      complain("'" + given + "' is longer than " + decimal(static_cast<std::int64_t>(longest)) +
               " characters, the longest directory an index can hold; nothing was built");
      return kExitUsage;
    }
    // The build itself takes a missing directory for an empty one; say so, then build.
    const std::int32_t attributes = platform::fileAttributes(directory.empty() ? "/" : directory);
    if (attributes < 0 || (attributes & platform::kAttrDirectory) == 0) {
      complain("warning: '" + given + "' is not a directory; the index holds no documents of it");
    }
    request.scope.folders.push_back({directory, line.subdirectories});
  }
  store.setIndexedDirectory(request.scope.folders.front().path);
  request.scope.everything = line.noIgnore;
  request.scope.exclusions = line.exclusions;
  // The classic build walks its one directory as the build dialog would.
  if (line.classic) request = {};

  // SIGINT and SIGTERM stop the build instead of the process; FILE is written only by a
  // build that was not stopped.
  catchStopSignals();
  const auto stoppedWords = [&line](int signal) {
    return "build stopped by signal " + decimal(signal) + "; '" + line.indexFile +
           "' is left as it was";
  };
  // The save that follows makes the search aids while the new file goes to the disk.
  terminal.program().searchAidsAfterBuild = false;
  BuildOutcome outcome = BuildOutcome::Finished;
  {
    // The readers of documents give up at a stop; whatever one is doing that does not
    // ask, the build still ends within a second of the signal.
    const StopDeadline deadline(kStopGrace, [&](int signal) {
      complain(stoppedWords(signal));
      return kExitSignalBase + signal;
    });
    outcome = buildIndex(terminal.program(), terminal.views(), request);
  }
  if (outcome == BuildOutcome::ListFileFailed) return kExitListFileMissing;
  if (outcome == BuildOutcome::OutOfMemory) return kExitOutOfMemory;
  if (outcome == BuildOutcome::Stopped || stopSignal() != 0) {
    terminal.progress().clear();
    complain(stoppedWords(stopSignal()));
    return kExitSignalBase + stopSignal();
  }
  const BuildReport& report = terminal.program().buildReport;
  if (report.documentsLeftOut() > 0)
    terminal.views().dialog.show(messages::documentTableFull(report.documentsLeftOut()));
  std::string summary =
      decimal(store.documentCount()) + " documents indexed in " + store.indexedDirectory();
  if (!report.empty()) summary += ". " + buildReportSummaryLine(report);
  terminal.progress().finish(textForTerminal(summary));
  // An index made here carries no daily rebuild.
  store.autoBuildTime.clear();
  store.autoBuildEnabled = false;
  const bool saved = saveIndexFile(terminal.program(), terminal.views(), line.indexFile);
  // A signal during the save lets it finish (the file is whole either way), then counts.
  if (stopSignal() != 0) return kExitSignalBase + stopSignal();
  if (saved) return kExitOk;
  return terminal.program().outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
}

int failedLoadExit(TerminalProgram& terminal);

// FILE brought up to date and saved over itself when anything changed.
int runUpdate(const CommandLine& line) {
  TerminalProgram terminal(line, listDirectoryOf(line));
  Program& program = terminal.program();
  catchStopSignals();
  const auto stoppedWords = [&line](int signal) {
    return "update stopped by signal " + decimal(signal) + "; '" + line.indexFile +
           "' is left as it was";
  };
  program.searchAidsAfterBuild = false;
  UpdateResult result;
  bool done = false;
  {
    const StopDeadline deadline(kStopGrace, [&](int signal) {
      complain(stoppedWords(signal));
      return kExitSignalBase + signal;
    });
    done = updateIndexFile(program, terminal.views(), line.indexFile, result);
  }
  if (result.outcome == BuildOutcome::ListFileFailed) return kExitListFileMissing;
  if (result.outcome == BuildOutcome::Stopped || stopSignal() != 0) {
    terminal.progress().clear();
    complain(stoppedWords(stopSignal()));
    return kExitSignalBase + stopSignal();
  }
  if (!done) return failedLoadExit(terminal);
  const BuildReport& report = program.buildReport;
  if (report.documentsLeftOut() > 0)
    terminal.views().dialog.show(messages::documentTableFull(report.documentsLeftOut()));
  const BuildCounts& counts = result.counts;
  const auto documents = static_cast<std::int64_t>(counts.keptFrom.size()) - 1;
  std::string summary = decimal(documents) + " documents in " +
                        terminal.store().indexedDirectory() + ": " + decimal(counts.kept) +
                        " kept, " + decimal(counts.read) + " read";
  if (!result.changed()) summary += ", nothing changed";
  if (!report.empty()) summary += ". " + buildReportSummaryLine(report);
  terminal.progress().finish(textForTerminal(summary));
  return kExitOk;
}

// The documents of the query of `line`, split in the words of `model`, as `find` finds
// them (false: the index was found damaged, and said so). The notices of what the query
// left out and "not found" are printed as the windows show them, in the same order.
using FindDocuments = std::function<bool(const QueryWordList&, std::vector<FoundDocument>&)>;
bool searchQuery(TerminalProgram& terminal, const CommandLine& line, WordModel model,
                 const FindDocuments& find, std::vector<FoundDocument>& found) {
  found.clear();
  Program& program = terminal.program();
  const ParsedQuery parsed = parseQueryIn(program, model, queryText(line.query, model));
  if (parsed.blank) return true;
  program.queryWords = parsed.words;
  showQueryNotices(terminal.views().dialog, model, parsed);
  if (parsed.words.count == 0) return true;
  if (!find(parsed.words, found)) return false;
  if (found.empty()) terminal.views().dialog.show(messages::notFoundInIndex());
  return true;
}

std::vector<FoundDocument> searchQuery(TerminalProgram& terminal, const CommandLine& line) {
  std::vector<FoundDocument> found;
  searchQuery(
      terminal, line, queryModelOf(terminal.program()),
      [&terminal](const QueryWordList& words, std::vector<FoundDocument>& documents) {
        documents = searchIndex(terminal.store(), words);
        return true;
      },
      found);
  return found;
}

// Loads the index file of `line` and runs the search of its query.
struct SearchOutcome {
  bool loaded = false;
  std::vector<FoundDocument> found;
};

SearchOutcome loadAndSearch(TerminalProgram& terminal, const CommandLine& line) {
  SearchOutcome outcome;
  outcome.loaded = loadIndexFile(terminal.program(), terminal.views(), line.indexFile);
  if (outcome.loaded) outcome.found = searchQuery(terminal, line);
  return outcome;
}

int failedLoadExit(TerminalProgram& terminal) {
  return terminal.program().outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
}

// Maps the binary file of `line` into `index`, within the capacities a load would hold it
// in; false when it cannot be read so, which has been shown.
bool openMappedWithinCapacities(TerminalProgram& terminal, const CommandLine& line,
                                MappedIndex& index) {
  if (!openMappedIndex(terminal.program(), terminal.views().dialog, line.indexFile, index))
    return false;
  const std::string problem = countsProblem(index, terminal.store().capacities());
  if (problem.empty()) return true;
  terminal.views().dialog.show(messages::damagedIndexFile(line.indexFile, problem));
  return false;
}

// A search of a binary file reads it in place: the dictionary's look-up, the postings of
// the query's words and the paths printed, nothing else.
int runMappedSearch(const CommandLine& line) {
  TerminalProgram terminal(line, listDirectoryOf(line));
  Program& program = terminal.program();
  MappedIndex index;
  if (!openMappedWithinCapacities(terminal, line, index)) return kExitIndexFileFailed;
  const StoreCapacities& capacities = terminal.store().capacities();
  std::vector<FoundDocument> found;
  const auto find = [&index](const QueryWordList& words, std::vector<FoundDocument>& documents) {
    return searchMappedIndex(index, words, documents);
  };
  // The query is split in the words of the file, which stays as it is.
  if (!searchQuery(terminal, line, wordModelOfFile(index), find, found)) {
    showMappedIndexDamaged(program, terminal.views().dialog, line.indexFile, index);
    return kExitIndexFileFailed;
  }
  const char end = line.nullEnded ? '\0' : '\n';
  for (const FoundDocument& document : found) {
    std::string_view path;
    std::uint32_t rows = 0;
    if (!index.document(static_cast<std::uint64_t>(document.number), path, rows)) {
      showMappedIndexDamaged(program, terminal.views().dialog, line.indexFile, index);
      return kExitIndexFileFailed;
    }
    write(stdout, path.substr(0, capacities.pathLength));
    (void)std::fputc(end, stdout);
  }
  return found.empty() ? kExitNothingFound : kExitOk;
}

int runSearch(const CommandLine& line) {
  // A path too long to hold is refused by the load, as for a text file.
  if (pathHeldWhole(compatibilityOf(line), line.indexFile) && isBinaryIndexFile(line.indexFile))
    return runMappedSearch(line);
  // The query leaves out the stop words of the list file.
  TerminalProgram terminal(line, listDirectoryOf(line));
  const SearchOutcome outcome = loadAndSearch(terminal, line);
  if (!outcome.loaded) return failedLoadExit(terminal);
  // A path may hold a line feed; a NUL it cannot hold.
  const char end = line.nullEnded ? '\0' : '\n';
  for (const FoundDocument& document : outcome.found) {
    write(stdout, terminal.store().documentPath(document.number));
    (void)std::fputc(end, stdout);
  }
  return outcome.found.empty() ? kExitNothingFound : kExitOk;
}

// The info of a binary file comes from its counts, read in place: nothing else of it is
// read.
int runMappedInfo(const CommandLine& line) {
  TerminalProgram terminal(line, "");
  MappedIndex index;
  if (!openMappedWithinCapacities(terminal, line, index)) return kExitIndexFileFailed;
  const StoreCapacities& capacities = terminal.store().capacities();
  const Message info =
      indexInfoMessage(index.indexedDirectory().substr(0, capacities.directoryLength),
                       static_cast<std::int32_t>(index.rowCount()),
                       static_cast<std::int32_t>(index.documentCount()));
  writeLine(stdout, info.line1);
  writeLine(stdout, info.line2);
  return kExitOk;
}

int runInfo(const CommandLine& line) {
  if (pathHeldWhole(compatibilityOf(line), line.indexFile) && isBinaryIndexFile(line.indexFile))
    return runMappedInfo(line);
  TerminalProgram terminal(line, "");
  if (!loadIndexFile(terminal.program(), terminal.views(), line.indexFile))
    return failedLoadExit(terminal);
  // The message of the Index info command, printed instead of shown.
  const Message info = indexInfoMessage(terminal.store());
  writeLine(stdout, info.line1);
  writeLine(stdout, info.line2);
  return kExitOk;
}

int runView(const CommandLine& line) {
  TerminalProgram terminal(line, listDirectoryOf(line));
  const SearchOutcome outcome = loadAndSearch(terminal, line);
  if (!outcome.loaded) return failedLoadExit(terminal);
  if (outcome.found.empty()) return kExitNothingFound;
  const auto foundCount = static_cast<std::int64_t>(outcome.found.size());
  if (line.item > foundCount) {
    complain("--item " + decimal(line.item) + " is beyond the " + decimal(foundCount) +
             " documents found");
    return kExitUsage;
  }
  Program& program = terminal.program();
  program.hitNumber = line.hit;
  const std::string_view path =
      terminal.store().documentPath(outcome.found[static_cast<std::size_t>(line.item - 1)].number);
  QuickViewContent view = readQuickView(quickViewRequest(program, path), documentReader());
  const QuickViewResult result = view.result;
  std::vector<std::string>& memo = view.memoLines;
  const MemoMark& mark = view.mark;
  if (line.mark && mark.length > 0 && static_cast<std::size_t>(mark.line) < memo.size()) {
    std::string& marked = memo[static_cast<std::size_t>(mark.line)];
    marked.insert(static_cast<std::size_t>(mark.column) + static_cast<std::size_t>(mark.length),
                  "]]");
    marked.insert(static_cast<std::size_t>(mark.column), "[[");
  }
  // Unicode's words hold UTF-8 text; the code page words 1252.
  const bool utf8 = queryModelOf(terminal.program()) == WordModel::kUnicode;
  for (const std::string& memoLine : memo)
    writeLine(stdout, line.raw ? memoLine
                      : utf8   ? textForTerminal(memoLine)
                               : cp1252ToUtf8(memoLine));
  // The memo says what happened; the exit code says it to a script.
  switch (result) {
    case QuickViewResult::MissingDocument:
      return kExitDocumentGone;
    case QuickViewResult::NoMoreMatches:
    case QuickViewResult::UnreadDocument:
      return kExitNoSuchOccurrence;
    case QuickViewResult::Stretch:
    case QuickViewResult::NothingListed:
      break;
  }
  return kExitOk;
}

}  // namespace

std::string queryText(const std::vector<std::string>& queryArguments, WordModel words) {
  const bool unicode = words == WordModel::kUnicode;
  std::string text;
  for (std::size_t i = 0; i < queryArguments.size(); ++i) {
    if (i > 0) text += ' ';
    const std::string& argument = queryArguments[i];
    // Unicode's words read UTF-8; an argument that is not UTF-8 is taken as 1252.
    if (unicode) {
      text += isValidUtf8(argument) ? argument : cp1252ToUtf8(argument);
    } else {
      text += utf8ToCp1252(argument);
    }
  }
  return text;
}

int runCommand(const CommandLine& commandLine) {
  switch (commandLine.command) {
    case Command::Help:
      write(stdout, helpText());
      return kExitOk;
    case Command::Version:
      write(stdout, versionText());
      return kExitOk;
    case Command::Build:
      return runBuild(commandLine);
    case Command::Update:
      return runUpdate(commandLine);
    case Command::Search:
      return runSearch(commandLine);
    case Command::Info:
      return runInfo(commandLine);
    case Command::View:
      return runView(commandLine);
    case Command::Check:
      return runCheck(commandLine);
    case Command::Dump:
      return runDump(commandLine);
    case Command::Convert:
      return runConvert(commandLine);
    case Command::Watch:
      return runWatch(commandLine);
  }
  return kExitUsage;
}

int runCommandLine(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = parseCommandLine(arguments);
  if (!parsed.ok) {
    complain(parsed.error);
    write(stderr, "Try '" + std::string(kProgramName) + " --help' for more information.\n");
    return kExitUsage;
  }
  int code = kExitOk;
  // Whatever a command needs memory for beyond the index (a search's results, the text
  // of a document to view) ends it the same way when it is not there.
  try {
    code = runCommand(parsed.commandLine);
  } catch (const std::bad_alloc&) {
    complain("out of memory");
    code = kExitOutOfMemory;
  }
  // What was printed must have reached its place: a write that failed, or the flush of
  // what is left, fails the command whatever it found.
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return code;
  const int reason = errno;
  complain(reason != 0
               ? "cannot write to standard output: " + std::generic_category().message(reason)
               : std::string("cannot write to standard output"));
  return kExitOutputFailed;
}

}  // namespace quillonet::cli
