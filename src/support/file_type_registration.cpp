#include "support/file_type_registration.h"

#include <cstdlib>

#include "platform/file_system.h"
#include "platform/run_program.h"
#include "support/program_texts.h"

namespace quillonet {
namespace {

constexpr std::string_view kMimeType = "application/x-quillonet-index";
constexpr std::string_view kMimePackage = "/mime/packages/quillonet.xml";
constexpr std::string_view kDesktopEntry = "/applications/quillonet.desktop";
// Characters that make the desktop environment's Exec parser need the argument quoted.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";
// Characters that keep their meaning inside a quoted Exec argument, so take a backslash.
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// A directory without its trailing '/'s; the root stays "/".
std::string directoryName(std::string path) {
  std::string name = withoutTrailingSlashes(std::move(path));
  return name.empty() ? "/" : name;
}

std::string xmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A string value of a desktop file: backslashes and control characters escaped, and a
// leading blank kept as \s (it would otherwise be taken for the blank after '=').
std::string desktopStringEscaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string mimePackageText(std::string_view typeName, std::string_view extension) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  text += "  <mime-type type=\"" + std::string(kMimeType) + "\">\n";
  text += "    <comment>" + xmlEscaped(typeName) + " index file</comment>\n";
  text += "    <glob pattern=\"*." + xmlEscaped(extension) + "\"/>\n";
  text += "  </mime-type>\n";
  text += "</mime-info>\n";
  return text;
}

std::string desktopEntryText(std::string_view typeName, std::string_view iconPath,
                             std::string_view programPath) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + desktopStringEscaped(typeName) + "\n";
  text += "Exec=" + quoteDesktopExecArgument(programPath) + " %f\n";
  text += "Icon=" + desktopStringEscaped(iconPath) + "\n";
  text += "MimeType=" + std::string(kMimeType) + ";\n";
  text += "Terminal=false\n";
  text += "Categories=Utility;\n";
  return text;
}

// The desktop's caches are brought up to date when their tools are installed; without
// them the files still take effect at the desktop's next scan.
void runIfAvailable(const std::string& tool, const std::string& directory) {
  if (platform::programAvailable(tool)) platform::runProgram(tool, {directory});
}

}  // namespace

std::string xdgDataHome() {
  // Only an absolute XDG_DATA_HOME counts; a relative one is ignored, as the base
  // directory rules ask.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME");
      dataHome != nullptr && dataHome[0] == '/')
    return directoryName(dataHome);
  const std::string home = platform::homeDirectory();
  if (home.empty()) return "";
  return directoryName(home) + "/.local/share";
}

void registerFileType(std::string_view typeName, std::string_view iconPath,
                      std::string_view programPath, std::string_view extension,
                      const std::string& dataHome) {
  if (dataHome.empty()) return;
  const std::string mimeDirectory = dataHome + "/mime";
  const std::string mimeFile = dataHome + std::string(kMimePackage);
  bool mimeWritten = false;
  if (!platform::pathExists(mimeFile) && platform::makeDirectories(mimeDirectory + "/packages"))
    mimeWritten = platform::writeNewFile(mimeFile, mimePackageText(typeName, extension));
  // The MIME package takes effect only through the MIME database, also when the rest
  // of the registration is already there.
  if (mimeWritten) runIfAvailable("update-mime-database", mimeDirectory);

  // An existing desktop entry, even one of an earlier installation elsewhere, is never
  // rewritten, and nothing else is done.
  const std::string applications = dataHome + "/applications";
  const std::string desktopFile = dataHome + std::string(kDesktopEntry);
  if (platform::pathExists(desktopFile)) return;
  if (!platform::makeDirectories(applications)) return;
  if (platform::writeNewFile(desktopFile, desktopEntryText(typeName, iconPath, programPath)))
    runIfAvailable("update-desktop-database", applications);
}

std::string quoteDesktopExecArgument(std::string_view path) {
  std::string argument;
  if (path.find_first_of(kReservedInExec) == std::string_view::npos) {
    argument = path;
  } else {
    argument = "\"";
    for (const char c : path) {
      if (kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
      argument += c;
    }
    argument += "\"";
  }
  // '%' starts a field code, inside quotes too.
  std::string withPercents;
  for (const char c : argument) {
    withPercents += c;
    if (c == '%') withPercents += '%';
  }
  // The Exec value is itself a string value of the file, unescaped before the quoting
  // is read.
  return desktopStringEscaped(withPercents);
}

}  // namespace quillonet
