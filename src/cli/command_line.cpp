/*
 * Turns the arguments after the program name into a checked CommandLine, or into one line saying
 * what is wrong with them, and holds the help and version texts. Parsing runs in stages: leading
 * switches are moved behind the command word, the word is looked up, a walk over the remaining
 * arguments takes options as it meets them and collects the positionals, and these are judged
 * last, once every option is known. The first failure ends the parse. No file or directory is
 * looked at here, so a path that does not exist still parses.
 */
#include "cli/command_line.h"

#include <charconv>
#include <optional>

#include "state/index_store.h"
#include "support/decimal.h"
#include "support/program_texts.h"

namespace quillonet::cli {
namespace {

// The match is exact and case matters, so "Build" or "bui" gives nullopt, which parseCommandLine
// turns into its "unknown" failure. A new command needs its word here, its options in optionKind
// and its case in withPositionals.
std::optional<Command> commandNamed(std::string_view name) {
  if (name == "build") return Command::Build;
  if (name == "update") return Command::Update;
  if (name == "search") return Command::Search;
  if (name == "info") return Command::Info;
  if (name == "view") return Command::View;
  if (name == "check") return Command::Check;
  if (name == "dump") return Command::Dump;
  if (name == "convert") return Command::Convert;
  if (name == "watch") return Command::Watch;
  if (name == "help") return Command::Help;
  if (name == "version") return Command::Version;
  return std::nullopt;
}

// A whole number from 1 to the largest 32-bit value, in plain decimal.
std::optional<std::int32_t> positiveNumber(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no '+', so " 5" and "+5" fail. It stops at the first
  // character that is no digit: for "12x" the stop is at 'x', not at the end, and the text is
  // refused. "2147483648" sets the range error, and "-3" parses but falls to the check for less
  // than 1.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 1) return std::nullopt;
  return value;
}

// Also serves -h and --help found in the middle of a command: the result is built afresh, so
// nothing parsed up to that point reaches the caller.
ParsedCommandLine justCommand(Command command) {
  ParsedCommandLine parsed;
  parsed.ok = true;
  parsed.commandLine.command = command;
  return parsed;
}

// The switches that may also come before the command word: --classic (every command)
// and --raw-documents (build and view), with or without a value to complain about.
bool isLeadingSwitch(std::string_view argument) {
  for (const std::string_view name : {"--classic", "--raw-documents"}) {
    // Equality is tested first, so an argument that passes starts_with is longer than the name and
    // the index stays within it. Requiring '=' there keeps "--classical" from counting as
    // "--classic", while "--classic=1" is moved along and then refused by takeOption as a flag
    // with a value.
    if (argument == name || (argument.starts_with(name) && argument[name.size()] == '='))
      return true;
  }
  return false;
}

// The arguments with the switches before the command word moved behind it, where every
// command parses them as its own: "--classic build ..." is "build --classic ...".
std::vector<std::string> withLeadingSwitchesAfterTheCommand(
    const std::vector<std::string>& arguments) {
  // Counts the leading switches, which makes it the index of the command word too. For "--classic
  // --raw-documents build docs" it ends at 2, and the result is "build --classic --raw-documents
  // docs".
  std::size_t command = 0;
  while (command < arguments.size() && isLeadingSwitch(arguments[command])) ++command;
  if (command == 0) return arguments;
  // Without this return the insertions below would read an element past the end. The empty result
  // becomes "no command given" in parseCommandLine.
  if (command == arguments.size()) return {};  // no command given
  std::vector<std::string> moved;
  moved.reserve(arguments.size());
  moved.push_back(arguments[command]);
  moved.insert(moved.end(), arguments.begin(),
               arguments.begin() + static_cast<std::ptrdiff_t>(command));
  // The + 1 steps over the command word, which already stands in front. The switches keep their
  // order and come before the command's own arguments, so a "--" among those cannot turn them into
  // positionals.
  moved.insert(moved.end(), arguments.begin() + static_cast<std::ptrdiff_t>(command) + 1,
               arguments.end());
  return moved;
}

// Leaves ok at its default of false, which is what marks the result as a failure; commandLine
// holds defaults and means nothing then.
ParsedCommandLine failure(std::string error) {
  ParsedCommandLine parsed;
  parsed.error = std::move(error);
  return parsed;
}

// Walks the arguments of one command: options (with their values, as "--name VALUE"
// or "--name=VALUE") and the positional arguments in between.
class ArgumentWalk {
 public:
  // Keeps a reference, not a copy, and current() hands out views into its strings. The vector must
  // therefore outlive the walk and stay unchanged during it.
  explicit ArgumentWalk(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

  // Takes the next argument; false at the end.
  bool next() {
    if (m_next >= m_arguments.size()) return false;
    m_current = m_arguments[m_next++];
    // Reset for each argument, or a flag following "--lists=DIR" would seem to carry a value of
    // its own.
    m_hasInlineValue = false;
    if (!m_optionsEnded && m_current == "--") {
      m_optionsEnded = true;
      // The marker itself is not handed out. This recurses at most once, because m_optionsEnded is
      // now set: in "search FILE -- -- x" the second "--" is an ordinary query word.
      return next();
    }
    // Only names with two dashes are split at '='. "-o=x.qlx" stays whole and ends as an unknown
    // option.
    if (isOption() && m_current.starts_with("--")) {
      // The first '=' splits, so "--exclude=a=b" has the name "--exclude" and the value "a=b".
      const std::size_t equals = m_current.find('=');
      if (equals != std::string_view::npos) {
        m_inlineValue = m_current.substr(equals + 1);
        // A flag apart from the text, since "--lists=" does carry a value, an empty one. That must
        // not make value() take the next argument instead.
        m_hasInlineValue = true;
        m_current = m_current.substr(0, equals);
      }
    }
    return true;
  }

  // An argument that begins with '-' before "--" is an option; "-" alone is not.
  bool isOption() const {
    return !m_optionsEnded && m_current.size() > 1 && m_current.front() == '-';
  }
  std::string_view current() const { return m_current; }
  bool hasInlineValue() const { return m_hasInlineValue; }

  // The value of the current option: after '=' or the next argument.
  std::optional<std::string> value() {
    // Calling this a second time for the same option would, without an inline value, swallow a
    // further argument.
    if (m_hasInlineValue) return std::string(m_inlineValue);
    if (m_next >= m_arguments.size()) return std::nullopt;
    // Taken as it stands, even when it begins with '-': in "build docs -o --classic" the output
    // file is named "--classic" and the switch is not set. A "--" taken here does not end the
    // options either.
    return m_arguments[m_next++];
  }

 private:
  const std::vector<std::string>& m_arguments;
  std::size_t m_next = 1;  // argument 0 is the command
  std::string_view m_current;
  // Meaningful only while m_hasInlineValue is true; next() does not clear it.
  std::string_view m_inlineValue;
  bool m_hasInlineValue = false;
  // Once true it stays so for the rest of the walk.
  bool m_optionsEnded = false;
};

// What an option of a command is: a flag, one that takes a value, or none of its own.
enum class OptionKind { kUnknown, kFlag, kValue };

// Decides per command, so the same name can be known to one and unknown to another:
// "--raw-documents" is a flag of build, update, watch and view, but "unknown option" for search.
// Each name accepted here needs its branch in setFlag or setValue, which do not check the command
// again.
OptionKind optionKind(Command command, std::string_view name) {
  const bool isBuild = command == Command::Build;
  // watch updates as update does.
  const bool isUpdate = command == Command::Update || command == Command::Watch;
  const bool isView = command == Command::View;
  const bool isSearch = command == Command::Search;
  const bool takesValue =
      (isBuild && (name == "-o" || name == "--output" || name == "--exclude")) ||
      ((isBuild || isUpdate) && name == "--lists") ||
      (isView && (name == "--item" || name == "--hit")) ||
      (command == Command::Convert && name == "--to");
  const bool isFlag = (isBuild && (name == "--no-subdirs" || name == "--no-ignore")) ||
                      (isView && (name == "--raw" || name == "--mark")) ||
                      (isSearch && (name == "-0" || name == "--null")) ||
                      ((isBuild || isUpdate || isView) && name == "--raw-documents") ||
                      name == "--classic";
  if (isFlag) return OptionKind::kFlag;
  return takesValue ? OptionKind::kValue : OptionKind::kUnknown;
}

// A name without a line here would be dropped silently, so optionKind and this list must agree.
// Giving a flag twice changes nothing.
void setFlag(CommandLine& line, std::string_view name) {
  if (name == "--no-subdirs") line.subdirectories = false;
  if (name == "--no-ignore") line.noIgnore = true;
  if (name == "--raw") line.raw = true;
  if (name == "--mark") line.mark = true;
  if (name == "-0" || name == "--null") line.nullEnded = true;
  if (name == "--raw-documents") line.rawDocuments = true;
  if (name == "--classic") line.classic = true;
}

// Keeps the value of the option `name`; a failure when it is not one the option takes.
std::optional<ParsedCommandLine> setValue(CommandLine& line, const std::string& name,
                                          const std::string& value, bool& outputGiven) {
  if (name == "-o" || name == "--output") {
    line.indexFile = value;
    // Noted apart from indexFile so that withPositionals can tell whether the option was given at
    // all. When -o is repeated the last one counts.
    outputGiven = true;
  } else if (name == "--exclude") {
    if (value.empty()) return failure("option '--exclude' needs a pattern");
    // Repeated options add up here, in the order given, unlike the other values, where the last
    // one wins.
    line.exclusions.push_back(value);
  } else if (name == "--to") {
    if (value != "text" && value != "binary")
      return failure("option '--to' takes text or binary, not '" + value + "'");
    line.convertTo = value == "text" ? ConvertTarget::Text : ConvertTarget::Binary;
  } else if (name == "--lists") {
    line.listDirectory = value;
    // An empty listDirectory stands for "not given" in CommandLine, so accepting "--lists=" would
    // quietly select the default directory.
    if (line.listDirectory.empty()) return failure("option '--lists' needs a directory");
  } else {
    // Only --item and --hit are left for this branch, because optionKind lets no other value
    // option through. A new one that is not a number needs its own branch above, or it would be
    // read as a number and stored in hit.
    const std::optional<std::int32_t> number = positiveNumber(value);
    if (!number) {
      return failure("option '" + name + "' needs a whole number from 1 up, not '" + value + "'");
    }
    (name == "--item" ? line.item : line.hit) = *number;
  }
  return std::nullopt;
}

// Takes the option the walk stands on, with its value, into `line`; what the parse ends
// with instead (a failure, or the help) when the option says so.
std::optional<ParsedCommandLine> takeOption(ArgumentWalk& walk, const std::string& first,
                                            CommandLine& line, bool& outputGiven) {
  const std::string name(walk.current());
  // Tested before the option's kind, as optionKind does not know these names. Help wins over
  // whatever is still missing, so "build --help" needs no DIR, but an error earlier on the line is
  // reported first: "build --bogus --help" fails.
  if (name == "-h" || name == "--help") return justCommand(Command::Help);
  const OptionKind kind = optionKind(line.command, name);
  // Built once, on the way out.
  // NOLINTNEXTLINE(performance-inefficient-string-concatenation)
  if (kind == OptionKind::kUnknown) return failure("unknown option '" + name + "' for " + first);
  if (kind == OptionKind::kFlag) {
    // Without this check "--raw=no" would switch raw on.
    if (walk.hasInlineValue()) return failure("option '" + name + "' takes no value");
    setFlag(line, name);
    return std::nullopt;
  }
  // Moves the walk past the value when it is a separate argument, so that the loop in
  // parseCommandLine does not see it as a positional.
  const std::optional<std::string> value = walk.value();
  if (!value) return failure("option '" + name + "' needs a value");
  return setValue(line, name, *value, outputGiven);
}

// The positional arguments of the command into `line`, when they are the ones it takes.
ParsedCommandLine withPositionals(CommandLine line, const std::string& first,
                                  const std::vector<std::string>& positionals, bool outputGiven) {
  // Runs after the whole walk, because build's checks depend on options that may stand after the
  // directories, as in "build docs -o x.qlx".
  switch (line.command) {
    case Command::Build:
      if (positionals.empty()) return failure("build takes at least one directory, DIR");
      if (!outputGiven) return failure("build needs the index file to write: -o FILE");
      if (line.classic && (positionals.size() > 1 || line.noIgnore || !line.exclusions.empty()))
        return failure("with --classic, build takes one directory and leaves nothing out");
      line.directory = positionals.front();
      // directory repeats the first entry of directories; both are set together so that they
      // agree.
      line.directories = positionals;
      break;
    case Command::Update:
    case Command::Info:
    case Command::Watch:
    case Command::Check:
    case Command::Dump:
      if (positionals.size() != 1) return failure(first + " takes one index file, FILE");
      line.indexFile = positionals.front();
      break;
    case Command::Convert:
      if (positionals.size() != 2) return failure("convert takes two index files, IN and OUT");
      // The order carries the meaning: the first file is read, the second is written.
      line.indexFile = positionals.front();
      line.outputFile = positionals.back();
      break;
    case Command::Search:
    case Command::View:
      // Two is the least that gives a file and one query word. "search x.qlx red fox" sets
      // indexFile to "x.qlx" and query to "red", "fox".
      if (positionals.size() < 2)
        return failure(first + " takes an index file and a query: FILE QUERY...");
      line.indexFile = positionals.front();
      line.query.assign(positionals.begin() + 1, positionals.end());
      break;
    // parseCommandLine returns for these two before it gets here; the cases complete the switch
    // over Command.
    case Command::Help:
    case Command::Version:
      break;
  }
  return {true, line, {}};
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& given) {
  // A local copy that the reference `first` and the walk both point into, so it has to live until
  // the function returns.
  const std::vector<std::string> arguments = withLeadingSwitchesAfterTheCommand(given);
  if (arguments.empty()) return failure("no command given");
  const std::string& first = arguments.front();
  // These spellings are not command words, so they are caught before the look-up. As the switches
  // have already moved, "--classic --help" shows the help too.
  if (first == "-h" || first == "--help") return justCommand(Command::Help);
  if (first == "--version") return justCommand(Command::Version);
  const std::optional<Command> command = commandNamed(first);
  if (!command) {
    // A lone "-" is no option, in keeping with ArgumentWalk::isOption, and is reported as an
    // unknown command.
    if (first.size() > 1 && first.front() == '-') return failure("unknown option '" + first + "'");
    return failure("unknown command '" + first + "'");
  }

  CommandLine line;
  line.command = *command;
  // Returns before the walk, so anything after these words is ignored: "help --bogus" still shows
  // the help.
  if (*command == Command::Help || *command == Command::Version) return {true, line, {}};

  std::vector<std::string> positionals;
  bool outputGiven = false;
  ArgumentWalk walk(arguments);
  while (walk.next()) {
    if (!walk.isOption()) {
      positionals.emplace_back(walk.current());
      continue;
    }
    // An empty result means the option was taken and the walk goes on; a value is the final
    // answer, either a failure or the help.
    if (std::optional<ParsedCommandLine> stop = takeOption(walk, first, line, outputGiven))
      return *std::move(stop);
  }
  return withPositionals(std::move(line), first, positionals, outputGiven);
}

namespace {

// The help, in two parts: the commands, then the options and the exit codes.
constexpr std::string_view kHelpCommands =
    R"(Usage: quillonet-cli [--classic] [--raw-documents] COMMAND [ARGUMENTS]

Builds a full-text index of a directory tree and answers word queries against it.

Commands:
  build DIR... -o FILE [--no-subdirs] [--no-ignore] [--exclude PATTERN]...
        [--lists LISTDIR] [--raw-documents]
      Indexes every file of each DIR, and of its subdirectories unless --no-subdirs
      is given, whose name matches a pattern of file_extensions_for_index.txt, leaves
      out the words of no_index_words.txt, and saves the index as FILE (.qlx).
      Left out: hidden files and directories (names that begin with '.'), what the
      .gitignore (in a git repository) and .ignore files of the tree exclude (a
      deeper file first, .ignore before .gitignore, '!' takes back), and each
      --exclude PATTERN (gitignore
      syntax, relative to its DIR, e.g. '*.log', '/build/', 'doc/**/*.tmp');
      --no-ignore takes everything --exclude does not name: hidden files and
      directories, and what the ignore files exclude. The index keeps its DIRs
      and these rules for update. A directory that cannot be listed is reported
      on standard error and counted in the summary.
      The two list files are read from LISTDIR, by default from the directory
      that holds quillonet-cli or, installed, from ../share/quillonet beside it.
      On a terminal the progress shows on standard error.
      UTF-8 and UTF-16 text is read as code page 1252, and the text of PDF,
      OpenDocument, Office and EPUB files is taken out of them; a document that
      cannot be read is indexed by its name and reported on standard error. With
      --raw-documents every document (and list file) is read byte for byte.
  update FILE [--lists LISTDIR] [--raw-documents]
      Brings the index FILE up to date with the tree it was built of: reads only
      the documents that are new or whose file changed since (its size, times,
      device or inode), drops those that are gone, keeps the rest, and saves FILE
      when anything changed. The result is the index a new build would make. An
      index of the text format (--classic) records no stamps: its update reads
      every document, as build does.
  search FILE QUERY... [-0]
      Prints the path of every document of the index FILE that holds all the
      query words, one per line. A word that ends in '*' stands for every word
      that begins with it; words of one or two characters are not searched for.
      With -0 (--null) each path is ended by a NUL character instead, so that
      paths holding a line feed stay whole (as find -print0 prints them).
  info FILE
      Prints the indexed directory and the numbers of words and documents of FILE.
  view FILE QUERY... [--item N] [--hit K] [--raw] [--mark] [--raw-documents]
      Searches as search does and prints the text of found document N (from 1,
      default 1) around occurrence K (from 1, default 1) of a query word, in UTF-8;
      with --raw, as the bytes held (code page 1252). The document is read as the
      build reads it; with --raw-documents, byte for byte. A line feed alone ends
      a line as a carriage return does; with --mark the occurrence shown stands
      between [[ and ]].
  check FILE
      Reads all of FILE and says whether it is sound (exit status 0) or not (2).
  dump FILE
      Prints FILE as text: each word with its documents, each document's path.
  convert IN OUT [--to text|binary]
      Writes the index IN as OUT in the other format (or the one --to names).
  watch FILE [--lists LISTDIR] [--raw-documents]
      Keeps the index FILE current with its directories in the foreground: first
      updates it as update does, then updates it at each change the system
      reports (a document created, written, renamed or deleted) and saves it
      shortly after, at most once a second, so that search and view on FILE find
      what is there now. A file written many times a second is read at most once
      every three seconds; a burst of changes (a checkout) is one update. While a
      directory is gone (unmounted) FILE keeps its documents. When the system's
      limit of watched directories (fs.inotify.max_user_watches) is reached, it
      says so and updates FILE every minute instead. What the index leaves out
      (hidden names, ignored or excluded paths) is not watched. A directory or
      document that cannot be read is reported once, and again only after it was
      readable. SIGINT or SIGTERM saves what is unsaved and ends it (exit status
      0). The package's systemd user unit
      runs it at login: systemctl --user enable --now \
        quillonet-watch@$(systemd-escape --path FILE).service
  help, version
      The same as --help and --version.

)";

// The exit statuses repeat the kExit constants of the header and must be changed along with them.
// 130 and 143 are kExitSignalBase, 128, plus 2 for SIGINT and 15 for SIGTERM.
constexpr std::string_view kHelpOptions = R"(Options:
  --classic     every command: the classic capacities (5,000,000 words, 50,000
                documents, paths of 160 characters, the indexed directory cut to
                250, saved as text) instead of room for as much as memory allows
  --classic and --raw-documents may come before the command word or after it.
  -h, --help    show this help and exit
  --version     show the version and exit
  --            ends the options: every later argument is DIR, FILE or a query word
  An option that takes a value may also be written --name=VALUE.

Messages go to standard error, one line each. Query words are read as UTF-8 (an
argument that is not UTF-8 is taken as code page 1252 bytes); paths are printed
as stored.

Exit status:
  0   success; for search and view: a document was found
  1   the query found no document
  2   the index FILE could not be read (build, convert: not written)
  3   a list file could not be opened
  4   view: the document found is gone (deleted, or no longer a regular file)
  5   view: the document holds no occurrence K (--hit beyond the last one)
  64  usage error: unknown command or option, missing or bad argument, a build
      DIR longer than the index can hold, an --item beyond the documents found,
      or a convert to a format that cannot hold IN
  71  out of memory: the index could not be built, loaded or saved; FILE was left
      as it was
  74  standard output could not be written
  130, 143  build, update: stopped by SIGINT or SIGTERM; FILE was left as it was
)";

}  // namespace

// The first part ends in an empty line, which sets the options apart from the commands. The views
// are made strings first because two string_views cannot be joined with +.
std::string helpText() { return std::string(kHelpCommands) + std::string(kHelpOptions); }

// Both lines draw on FORMAT_VERSION, so the revision shown and the file format version change
// together.
std::string versionText() {
  return std::string(kProgramName) + " " + revisionText(FORMAT_VERSION) +
         "\nindex file format version " + decimal(FORMAT_VERSION) + "\n";
}

}  // namespace quillonet::cli
