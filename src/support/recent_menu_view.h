// RecentMenuView: the four recent-file items of the Index menu and their separator.
#pragma once

#include <string_view>

namespace quillonet {

class RecentMenuView {
 public:
  virtual ~RecentMenuView() = default;
  // Item MNU_lastfile1 .. MNU_lastfile4 (slot 1..4): its caption ("&1 ..."), shown or not.
  virtual void setRecentItem(int slot, std::string_view caption, bool visible) = 0;
  // The separator MNU_linebefore_lastfiles.
  virtual void setRecentSeparatorVisible(bool visible) = 0;
};

}  // namespace quillonet
