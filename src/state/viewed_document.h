// ViewedDocument: the text the document reader gave for the document the quick view
// shows, kept so that stepping through its occurrences reads and converts it once.
#pragma once

#include <string>

namespace quillonet {

struct ViewedDocument {
  // The document the text belongs to; empty when nothing is kept.
  std::string path;
  std::string text;

  void forget() {
    path.clear();
    text.clear();
    text.shrink_to_fit();
  }
};

}  // namespace quillonet
