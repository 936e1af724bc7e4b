// The command line of quillonet-cli: the commands and options it takes, their parsing
// into a CommandLine, the help and version texts, and the exit codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet::cli {

inline constexpr std::string_view kProgramName = "quillonet-cli";

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitIndexFileFailed = 2;
// A list file could not be opened: the build ended before it touched FILE.
inline constexpr int kExitListFileMissing = 3;
// A build stopped by a signal exits with 128 + the signal's number (130 for SIGINT).
inline constexpr int kExitSignalBase = 128;
// view: the document found can no longer be read (deleted, or replaced by something that
// is not a regular file); no occurrence K in it.
inline constexpr int kExitDocumentGone = 4;
inline constexpr int kExitNoSuchOccurrence = 5;
inline constexpr int kExitUsage = 64;
// The memory ran out for the index a build, load or save needed (a file is left as it
// was); a value of its own, so that a script tells it from a query that found nothing.
inline constexpr int kExitOutOfMemory = 71;
// Standard output could not be written or flushed (a full disk, a closed pipe's end).
inline constexpr int kExitOutputFailed = 74;

enum class Command {
  Help,
  Version,
  Build,
  Update,
  Search,
  Info,
  View,
  Check,
  Dump,
  Convert,
  Watch
};

// convert: the format written.
enum class ConvertTarget { Other, Text, Binary };

struct CommandLine {
  Command command = Command::Help;
  // build: -o FILE; update, search, info, view, watch: FILE.
  std::string indexFile;
  // build: the first DIR, as given, and every DIR in order (the first among them).
  std::string directory;
  std::vector<std::string> directories;
  bool subdirectories = true;
  // build: --no-ignore, every file taken; --exclude PATTERN, each in gitignore syntax.
  bool noIgnore = false;
  std::vector<std::string> exclusions;
  // build, update, watch: --lists LISTDIR; empty when not given (the program's own directory).
  std::string listDirectory;
  // search, view: the QUERY arguments, as given (bytes of the command line).
  std::vector<std::string> query;
  // search: -0/--null, every path ended by a NUL instead of a line feed.
  bool nullEnded = false;
  // view: --item N and --hit K, both from 1; --raw.
  std::int32_t item = 1;
  std::int32_t hit = 1;
  bool raw = false;
  // view: --mark, the occurrence shown between [[ and ]].
  bool mark = false;
  // build, update, view: --raw-documents, every document read byte for byte.
  bool rawDocuments = false;
  // convert: OUT, and --to text|binary (by default the other format of FILE's).
  std::string outputFile;
  ConvertTarget convertTo = ConvertTarget::Other;
  // --classic: the classic capacities.
  bool classic = false;
};

struct ParsedCommandLine {
  bool ok = false;
  CommandLine commandLine;
  // What is wrong, one line without the program name, when !ok.
  std::string error;
};

// `arguments` are the arguments after the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, ending in a line feed.
std::string helpText();
// The text of --version, ending in a line feed.
std::string versionText();

}  // namespace quillonet::cli
