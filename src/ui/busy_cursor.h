// BusyCursor: the screen cursor as the program sets it, the hourglass or the default.
// Setting it is a state, not a count: the hourglass set twice is gone after one reset,
// and Qt's override-cursor stack is pushed and popped exactly once for each hourglass.
#pragma once

namespace quillonet::ui {

class BusyCursor {
 public:
  BusyCursor() = default;
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor();

  void set(bool busy);
  bool busy() const { return m_busy; }

  // Shows the default cursor while a dialog that waits for the user is up, and gives
  // the hourglass back afterwards when it was set.
  class Suspend {
   public:
    explicit Suspend(BusyCursor& cursor);
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

   private:
    BusyCursor& m_cursor;
    bool m_wasBusy;
  };

 private:
  bool m_busy = false;
};

}  // namespace quillonet::ui
