/*
 * Turns inotify events into a list of changed paths, keeping one kernel watch per folder. The
 * constructor lists the trees and sets the watches. From then on wait() does the work: it polls,
 * reads the queued events, and adds or drops watches as folders come and go. Two maps, descriptor
 * to path and path to descriptor, must agree, so code that changes one changes the other. They
 * have no lock; wake() touches only the eventfd, so another thread can call it during wait().
 */
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/tree_watcher.h"

namespace quillonet::platform {
namespace {

// What a watched folder reports: its entries made, written, deleted, moved and changed in
// their permissions (a file made unreadable), and its own end. Links are not followed: a
// link to a folder is an entry, not a folder of the tree.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                        IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
// How often a folder that is gone is looked for.
constexpr int kLookAgainMs = 2000;

std::string systemPath(const std::string& folder) { return folder.empty() ? "/" : folder; }

// The folder's paths, like the index's, have no trailing '/' ("" is the root).
std::string childPath(const std::string& folder, std::string_view name) {
  // With the root held as "", the entry "home" becomes "/home", with no doubled slash.
  std::string path = folder;
  path += '/';
  path += name;
  return path;
}

// "/a/b" gives "/a", and "/a" gives "", the root, which is also its own parent.
std::string parentOf(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

bool folderDevice(const std::string& folder, std::uint64_t& device) {
  struct stat facts = {};
  if (::stat(systemPath(folder).c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) return false;
  device = facts.st_dev;
  return true;
}

// Some file systems leave d_type unknown, and then the entry is looked up. Links are not followed
// there either, so a link to a folder stays a plain entry.
bool isFolderEntry(int dirFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat facts = {};
  return ::fstatat(dirFd, entry.d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(facts.st_mode);
}

// Without this test a walk would follow "." round in circles and ".." out of the tree. Names such
// as ".git" or "..x" do not match.
bool isDots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool isHidden(const char* name) { return name[0] == '.'; }

}  // namespace

TreeWatcher::TreeWatcher(std::vector<WatchedFolder> folders, std::size_t watchLimit,
                         WatchLeftOut leftOut)
    : m_watchLimit(watchLimit), m_leftOut(std::move(leftOut)) {
  for (WatchedFolder& folder : folders) m_roots.push_back({std::move(folder)});
  m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Made before the check of m_inotify, so that wake() can end a wait() even when the system gives
  // no watches.
  m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_inotify < 0) return;
  for (std::size_t root = 0; root < m_roots.size(); ++root) {
    Root& each = m_roots[root];
    if (!folderDevice(each.folder.path, each.device)) continue;
    if (!folderDevice(parentOf(each.folder.path), each.parentDevice))
      each.parentDevice = each.device;
    watchRoot(root);
  }
}

TreeWatcher::~TreeWatcher() {
  // Closing the inotify descriptor frees all its watches, so they need not be removed one by one.
  if (m_inotify >= 0) ::close(m_inotify);
  if (m_wake >= 0) ::close(m_wake);
}

WatchState TreeWatcher::state() const {
  if (m_inotify < 0) return WatchState::Failed;
  if (anyGone()) return WatchState::FolderGone;
  return m_limitReached ? WatchState::LimitReached : WatchState::Watching;
}

bool TreeWatcher::anyGone() const {
  for (const Root& root : m_roots) {
    if (root.gone) return true;
  }
  return false;
}

void TreeWatcher::watchRoot(std::size_t root) {
  const std::string& path = m_roots[root].folder.path;
  watchTree(path, root);
  // A root that got no watch because of the limit does not count as gone: state() then says
  // LimitReached, and wait() does not keep looking for it.
  m_roots[root].gone = m_watchOf.count(path) == 0 && !m_limitReached;
}

void TreeWatcher::watchFolder(const std::string& folder, std::size_t root) {
  // The flag is never cleared, so after the limit is met no folder is added, even when others have
  // been dropped since.
  if (m_limitReached) return;
  if (m_watchLimit != 0 && m_watched.size() >= m_watchLimit) {
    m_limitReached = true;
    return;
  }
  const int wd = ::inotify_add_watch(m_inotify, systemPath(folder).c_str(), kFolderEvents);
  if (wd < 0) {
    if (errno == ENOSPC) m_limitReached = true;
    return;
  }
  // The same folder under another name (a bind mount, a folder inside another one
  // watched) is reported under its last one.
  const auto known = m_watched.find(wd);
  // The kernel gives the same descriptor for the same folder. The old path is erased only while it
  // still maps to this descriptor, as a newer watch may have taken the path over.
  if (known != m_watched.end()) {
    const auto named = m_watchOf.find(known->second.path);
    if (named != m_watchOf.end() && named->second == wd) m_watchOf.erase(named);
  }
  m_watched[wd] = {folder, root};
  m_watchOf[folder] = wd;
}

// The watch goes on before the folder is listed: a folder made in it meanwhile is either
// listed or reported.
void TreeWatcher::watchTree(const std::string& folder, std::size_t root) {
  std::vector<std::string> pending{folder};
  while (!pending.empty()) {
    const std::string next = std::move(pending.back());
    pending.pop_back();
    watchFolder(next, root);
    if (!m_roots[root].folder.subfolders || m_limitReached) return;
    DIR* dir = ::opendir(systemPath(next).c_str());
    if (dir == nullptr) continue;
    const bool hiddenLeftOut = m_roots[root].folder.hiddenLeftOut;
    while (const dirent* entry = ::readdir(dir)) {
      if (isDots(entry->d_name) || (hiddenLeftOut && isHidden(entry->d_name))) continue;
      if (!isFolderEntry(::dirfd(dir), *entry)) continue;
      std::string child = childPath(next, entry->d_name);
      if (!m_leftOut || !m_leftOut(child, true)) pending.push_back(std::move(child));
    }
    ::closedir(dir);
  }
}

void TreeWatcher::forgetTree(const std::string& folder) {
  // The slash keeps siblings apart: forgetting "/a/b" drops "/a/b/c" but not "/a/bc". For the root
  // "" it is "/", which matches every absolute path.
  const std::string inside = folder + "/";
  for (auto at = m_watchOf.begin(); at != m_watchOf.end();) {
    if (at->first == folder || at->first.compare(0, inside.size(), inside) == 0) {
      ::inotify_rm_watch(m_inotify, at->second);
      m_watched.erase(at->second);
      at = m_watchOf.erase(at);
    } else {
      ++at;
    }
  }
}

// For a watch the kernel has already removed, so only the maps are put right.
void TreeWatcher::forgetWatch(int wd) {
  const auto known = m_watched.find(wd);
  if (known == m_watched.end()) return;
  const auto named = m_watchOf.find(known->second.path);
  if (named != m_watchOf.end() && named->second == wd) m_watchOf.erase(named);
  m_watched.erase(known);
}

void TreeWatcher::readEvents(TreeChanges& changes) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow event belongs to no watch (its descriptor is -1), so it must be caught before
      // the lookup, which would skip it.
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        changes.everything = true;
        continue;
      }
      const auto known = m_watched.find(event->wd);
      if (known == m_watched.end()) continue;
      // A copy, because forgetting or adding watches below may erase the map's entry or move it.
      const Watched watched = known->second;
      Root& root = m_roots[watched.root];
      if ((event->mask & IN_IGNORED) != 0) forgetWatch(event->wd);
      if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
        // A folder under the root is dropped by its parent's report of it; the root
        // itself has no parent in the tree.
        if (watched.path == root.folder.path && !root.gone) {
          forgetTree(root.folder.path);
          root.gone = true;
        }
        continue;
      }
      // An event without a name is about the watched folder itself, such as a change of its
      // permissions, and is not reported.
      if (event->len == 0 || (root.folder.hiddenLeftOut && isHidden(event->name))) continue;
      std::string path = childPath(watched.path, event->name);
      if (m_leftOut && m_leftOut(path, (event->mask & IN_ISDIR) != 0)) continue;
      if ((event->mask & IN_ISDIR) != 0) {
        // A watch follows the folder, not its name. When "/a/b" is renamed "/a/c", the old paths
        // are dropped at the first event and the tree is watched afresh as "/a/c" at the second;
        // otherwise changes would still be reported under "/a/b".
        if ((event->mask & (IN_MOVED_FROM | IN_DELETE)) != 0) forgetTree(path);
        if (root.folder.subfolders && (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
          watchTree(path, watched.root);
      }
      changes.paths.push_back(std::move(path));
    }
  }
}

bool TreeWatcher::present(const Root& root) const {
  std::uint64_t device = 0;
  if (!folderDevice(root.folder.path, device)) return false;
  if (device == root.device) return true;
  // On a device of its own again: mounted once more.
  std::uint64_t parentDevice = 0;
  // Say the folder was a mount on device 40 and its parent is on 8. Unmounted, it shows 8, equal
  // to the parent, and counts as absent; mounted again as 41, it differs from 8 and counts as
  // present.
  return folderDevice(parentOf(root.folder.path), parentDevice) && device != parentDevice;
}

bool TreeWatcher::lookForFolders(TreeChanges& changes) {
  bool back = false;
  for (std::size_t at = 0; at < m_roots.size(); ++at) {
    Root& root = m_roots[at];
    if (!root.gone || !present(root)) continue;
    const bool first = root.device == 0;
    // A new mount may have another device number, so the stored one is renewed for later
    // comparisons.
    folderDevice(root.folder.path, root.device);
    if (first && !folderDevice(parentOf(root.folder.path), root.parentDevice))
      root.parentDevice = root.device;
    watchRoot(at);
    back = back || !root.gone;
  }
  // What happened while the folder was unwatched was not reported, so single paths cannot describe
  // it.
  if (back) changes.everything = true;
  return back;
}

void TreeWatcher::wait(int timeoutMs, TreeChanges& changes, int alsoWakeFd) {
  if (m_inotify >= 0 && anyGone()) {
    if (lookForFolders(changes)) return;
    // Even a wait without limit returns after 2000 ms while a folder is gone, perhaps with nothing
    // in `changes`, so callers must be ready to call again.
    if (anyGone() && (timeoutMs < 0 || timeoutMs > kLookAgainMs)) timeoutMs = kLookAgainMs;
  }
  pollfd fds[3] = {};
  nfds_t count = 0;
  for (const int fd : {m_inotify, m_wake, alsoWakeFd}) {
    if (fd < 0) continue;
    fds[count].fd = fd;
    fds[count].events = POLLIN;
    ++count;
  }
  if (::poll(fds, count, timeoutMs) <= 0) return;
  // Reading sets the counter back to zero, so several wake() calls end one wait. The descriptor
  // does not block, so reading it when nobody woke it does no harm. `alsoWakeFd` is not read here:
  // its owner must empty it, or the next wait returns at once.
  if (m_wake >= 0) {
    std::uint64_t woken = 0;
    (void)!::read(m_wake, &woken, sizeof woken);
  }
  if (m_inotify >= 0) readEvents(changes);
  // A root lost in the events just read may already have been replaced by a new folder of that
  // name, so it is looked for at once.
  if (anyGone()) lookForFolders(changes);
}

void TreeWatcher::wake() {
  if (m_wake < 0) return;
  // The count stays in the eventfd until a wait() reads it, so a wake() that comes between two
  // waits is not lost.
  const std::uint64_t one = 1;
  (void)!::write(m_wake, &one, sizeof one);
}

std::size_t systemWatchLimit() {
  const int fd = ::open("/proc/sys/fs/inotify/max_user_watches", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  // One byte is left unread so that the text keeps its terminating NUL for strtoull, which stops
  // at the newline.
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

}  // namespace quillonet::platform
