// A second client of the X server that records the keyboard's bells with the server's time.
// Kept apart from the Qt headers, which the X headers' macros would break.
#pragma once

#include <vector>

namespace tatayoko::testing {

class BellListener {
 public:
  BellListener();  // on the display named by DISPLAY
  ~BellListener();
  BellListener(const BellListener&) = delete;
  BellListener& operator=(const BellListener&) = delete;

  bool Open() const { return display_ != nullptr; }
  // The server times (ms) of the bells rung since the last call.
  std::vector<unsigned long> Bells();

 private:
  void* display_ = nullptr;
  int eventBase_ = 0;
};

}  // namespace tatayoko::testing
