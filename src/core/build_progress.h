// BuildProgress: what a build tells and asks while it runs: the document it reads, the
// start of each scan, whether to stop, whether subdirectories are walked, and the notices
// it must show part way. The skins implement it over their windows (app/).
#pragma once

#include <string_view>

#include "support/message.h"

namespace quillonet {

class BuildProgress {
 public:
  // The document being read, as its status line ("  " and its path); from the build's
  // own thread.
  virtual void showDocument(std::string_view status) = 0;
  // A scan of a directory with one pattern begins.
  virtual void scanBegins() = 0;
  // True once the user asked the build to stop; asked between entries, and by the
  // readers of documents from any thread while they read.
  virtual bool stopRequested() const = 0;
  // Whether the build walks the subdirectories of the indexed directory.
  virtual bool includeSubdirectories() const = 0;
  // A notice the build cannot go on without showing: a list file that cannot be read, too
  // many stop words, the word table full.
  virtual void showNotice(const Message& message) = 0;

 protected:
  ~BuildProgress() = default;
};

}  // namespace quillonet
