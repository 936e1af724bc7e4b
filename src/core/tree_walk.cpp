#include "core/tree_walk.h"

#include <limits>

#include "platform/directory_search.h"
#include "platform/file_attributes.h"
#include "state/index_store.h"

namespace quillonet {
namespace {

// The classic cuts: a path of the walk keeps 250 characters, a search mask 255.
constexpr std::size_t kPathMax = 250;
constexpr std::size_t kMaskMax = 255;
// In the classic walk a directory gives at most this many entries (files, ".", ".." and
// directories alike) to the descent; the other walk enters every subdirectory, so that a
// large directory (the kernel's include/linux holds 1,466 entries) is indexed whole.
constexpr int kClassicWalkEntriesMax = 1000;
// The attribute values of the directories the walk enters: a plain directory, and one
// that is read-only. Hidden, system and linked directories carry other values.
constexpr std::int32_t kPlainDirectory = platform::kAttrDirectory;
constexpr std::int32_t kReadOnlyDirectory = platform::kAttrDirectory | platform::kAttrReadOnly;

// A line of an index file ends at its CR (an LF alone is an ordinary character) and a
// byte 26 ends the readable text, so a path with a CR or a byte 26 could be indexed but
// never saved and loaded back.
bool storableName(std::string_view name) {
  return name.find_first_of(std::string_view("\r\x1a", 2)) == std::string_view::npos;
}

template <class Next>
void entriesOf(const std::string& directory, Next next,
               const std::function<bool(const std::string& path)>& entry) {
  platform::DirectoryEntry found;
  std::string path;
  while (next(found)) {
    path.assign(directory);
    path += '/';
    path += found.name;
    if (!entry(path)) return;
  }
}

}  // namespace

bool walkTree(std::string_view root, bool classic, TreeVisitor& visitor) {
  // A directory is held without its trailing '/'; the root "/" becomes "", so that
  // directory + "/" + name is right for it too.
  std::string directory(root.substr(0, classic ? kPathMax : root.size()));
  if (!directory.empty() && directory.back() == '/') directory.pop_back();

  // The directory is read once; every scan of it (one per pattern, and the search for
  // its subdirectories) goes over what was read, in the order the system gave it.
  platform::DirectoryListing listing;
  listing.read(directory);

  if (!visitor.visitDirectory(directory, listing)) return false;
  if (!visitor.includeSubdirectories()) return true;

  // Only directories are entered: the attributes of the other entries need not be read.
  // The classic walk never enters a hidden directory; the other leaves it to the visitor,
  // whose rules leave hidden folders out unless the index takes everything.
  platform::DirectoryListing::Search search(
      listing, "*.*",
      classic ? platform::SearchKinds::NoHiddenNoSystem : platform::SearchKinds::Everything,
      platform::DirectoryListing::Attributes::OfDirectories);
  platform::DirectoryEntry entry;
  const int entriesMax = classic ? kClassicWalkEntriesMax : std::numeric_limits<int>::max();
  const std::int32_t attributesSeen = classic ? ~0 : ~platform::kAttrHidden;
  for (int taken = 0; taken < entriesMax && !visitor.walkStopped() && search.next(entry); ++taken) {
    const std::int32_t attributes = entry.attributes & attributesSeen;
    if (attributes != kPlainDirectory && attributes != kReadOnlyDirectory) continue;
    if (entry.name == "." || entry.name == "..") continue;
    // A path longer than a directory can be held would be cut to a different directory,
    // or to this one again, and the walk would never end; a longer one cannot be opened.
    if (directory.size() + 1 + entry.name.size() > (classic ? kPathMax : kLargePathMax)) continue;
    std::string child(directory);
    child += '/';
    child += entry.name;
    if (!visitor.walksInto(child)) continue;
    if (!walkTree(child, classic, visitor)) return false;
  }
  return true;
}

bool storablePath(std::string_view path) { return storableName(path); }

bool isDocumentEntry(const std::string& path) {
  // Plain directories, entries that cannot be read and files with only the read-only,
  // hidden or system bits (at most 7) are passed over.
  return storableName(path) && platform::fileAttributes(path) > platform::kAttrDirectory;
}

void scanDocuments(const std::string& directory, const Text250& pattern, bool classic,
                   const platform::DirectoryListing& listing,
                   const std::function<bool(const std::string& path)>& document) {
  scanEntries(directory, pattern, classic, listing,
              [&](const std::string& path) { return !isDocumentEntry(path) || document(path); });
}

void scanEntries(const std::string& directory, const Text250& pattern, bool classic,
                 const platform::DirectoryListing& listing,
                 const std::function<bool(const std::string& path)>& entry) {
  // The classic mask is cut to 255 characters, which may cut the pattern; a pattern
  // with a '/' in it names another directory, which only a search of its own can read.
  std::string mask(directory);
  mask += '/';
  mask += pattern.view();
  if (classic && mask.size() > kMaskMax) mask.resize(kMaskMax);
  const std::string_view maskText = mask;
  const std::size_t slash = maskText.rfind('/');
  const std::string_view maskPattern = maskText.substr(slash + 1);
  if (slash == directory.size()) {
    // The attributes are read afresh for each entry; the listing need not read them.
    platform::DirectoryListing::Search listed(listing, maskPattern,
                                              platform::SearchKinds::Everything,
                                              platform::DirectoryListing::Attributes::None);
    entriesOf(
        directory, [&](platform::DirectoryEntry& e) { return listed.next(e); }, entry);
    return;
  }
  platform::DirectorySearch search;
  if (!search.start(mask, platform::SearchKinds::Everything)) return;
  entriesOf(
      directory, [&](platform::DirectoryEntry& e) { return search.next(e); }, entry);
}

std::string_view registeredPath(std::string_view path, bool classic) {
  return path.substr(0, classic ? kPathMax : path.size());
}

}  // namespace quillonet
