// DailyRebuildView: the daily-rebuild dialog's time field and check box, as loading an
// index file sets them. Setting them raises the dialog's own change events.
#pragma once

#include <string_view>

namespace quillonet {

class DailyRebuildView {
 public:
  virtual ~DailyRebuildView() = default;
  // Puts the text into the time field E_activate_time.
  virtual void setRebuildTime(std::string_view text) = 0;
  // Sets the check box Cb_do_on_timer.
  virtual void setRebuildDaily(bool checked) = 0;
};

}  // namespace quillonet
