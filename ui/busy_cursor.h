// The wait cursor over the program's windows for as long as the window
// does not answer: from construction to destruction, on the calling thread.
#pragma once

namespace transport {

class BusyCursor {
 public:
  // Shows the wait cursor at once, before the work that blocks the window.
  BusyCursor();
  // Brings the cursor back as it was.
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace transport
