// The walk of a build: the directories of a tree in the order the build visits them, and
// the documents one scan of a directory finds. The build and the readers that prepare its
// documents ahead both walk this way, so that both meet the documents in one order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/directory_listing.h"
#include "support/bounded_string.h"

namespace quillonet {

class TreeVisitor {
 public:
  // The files of one directory, read once into `listing`; false ends the walk.
  virtual bool visitDirectory(const std::string& directory,
                              const platform::DirectoryListing& listing) = 0;
  // Asked after each directory's files: whether its subdirectories are walked.
  virtual bool includeSubdirectories() = 0;
  // Asked before each entry of the search for subdirectories: true ends the walk.
  virtual bool walkStopped() { return false; }
  // Asked of each subdirectory before it is entered: false passes over it.
  virtual bool walksInto(const std::string& /*directory*/) { return true; }

 protected:
  ~TreeVisitor() = default;
};

// Visits `root` and, when the visitor asks for them, its subdirectories, depth first:
// the files of a directory before any of its subdirectories, each directory's entries in
// the order the system gave them. The classic walk enters no hidden directory; the other
// asks the visitor of each (walksInto). A directory is held without its trailing '/' (the
// root "/" as ""); the classic walk holds it in 250 characters and enters no directory
// whose path would be longer, the other none longer than a path can be. False when the
// visitor ended the walk.
bool walkTree(std::string_view root, bool classic, TreeVisitor& visitor);

// The entries of one scan of `directory` with `pattern`, each as `directory/name`, until
// `entry` returns false. The classic mask (directory, '/', pattern) is cut to 255
// characters.
void scanEntries(const std::string& directory, const Text250& pattern, bool classic,
                 const platform::DirectoryListing& listing,
                 const std::function<bool(const std::string& path)>& entry);
// True when the entry at `path` is a document: a file whose path can be stored and whose
// attributes can be read (not a plain directory, nor an entry that cannot be read). The
// attributes are read afresh.
bool isDocumentEntry(const std::string& path);
// Whether an index file can hold `path`: no CR, no byte 26.
bool storablePath(std::string_view path);
// The entries of a scan that are documents.
void scanDocuments(const std::string& directory, const Text250& pattern, bool classic,
                   const platform::DirectoryListing& listing,
                   const std::function<bool(const std::string& path)>& document);

// The path by which a build registers the document at `path` and takes the words of its
// file name: the classic build keeps its first 250 characters, the other all of it.
std::string_view registeredPath(std::string_view path, bool classic);

}  // namespace quillonet
