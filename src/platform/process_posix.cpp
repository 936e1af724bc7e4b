#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/raw_file.h"

namespace quillonet::platform {
namespace {

std::string withoutTrailingSlash(std::string path) {
  if (path == "/") return "";
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return withoutTrailingSlash(buffer.data());
}

std::int32_t changeDirectory(std::string_view path) {
  const std::string name = path.empty() ? std::string("/") : std::string(path);
  if (::chdir(name.c_str()) == 0) return 0;
  // A directory that is not there is a path not found, never a file not found.
  const std::int32_t code = errorCodeFromErrno(errno, false, false);
  return code == 2 ? 3 : code;
}

std::string executableDirectory() {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return currentDirectory();
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? currentDirectory() : path.substr(0, slash);
}

// Should it fail, a save past the limit ends the program as it did before.
void ignoreFileSizeLimitSignal() { (void)::signal(SIGXFSZ, SIG_IGN); }

}  // namespace quillonet::platform
