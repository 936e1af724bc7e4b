// ViewedDocument: the text the document reader gave for the document the quick view
// shows, kept so that stepping through its occurrences reads and converts it once, and
// the documents the reader gave up on, kept while their files stay as they were.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/cache_file.h"

namespace quillonet {

struct UnreadDocument {
  // Why the reader gave up, and the document's file as it was just before.
  std::string failure;
  platform::FileIdentity identity;
};

struct ViewedDocument {
  // The document the text belongs to; empty when nothing is kept.
  std::string path;
  // Shared with the view that reads it, which may run on another thread; never changed.
  std::shared_ptr<const std::string> text;
  // The documents the reader gave up on, by path: one that took seconds to fail is not
  // read again each time it is clicked while its file stays the same. Emptied when it
  // holds kUnreadKept of them.
  std::map<std::string, UnreadDocument, std::less<>> unread;
  static constexpr std::size_t kUnreadKept = 1000;

  // The text; what is known of unread documents stays.
  void forget() {
    path.clear();
    text.reset();
  }
};

}  // namespace quillonet
