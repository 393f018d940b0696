#pragma once
// Wall time of each drawing pass of a frame, for measuring where a frame's time goes. When
// on, each mark waits for the GL to finish what was queued (glFinish), so the figures are
// true per pass but the frame as a whole runs slower than without: use it to find the dear
// pass, and the plain frame rate to judge a change. Off, a mark costs one branch.

#include <map>
#include <string>

namespace lr::desktop {

class PassTimer {
 public:
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // Starts timing from now (what came before belongs to no pass).
  void restart();
  // The time since the last mark or restart is charged to `pass`.
  void mark(const char* pass);

  struct Total {
    double milliseconds = 0;
    long count = 0;  // marks charged to it
  };
  const std::map<std::string, Total>& totals() const { return totals_; }

 private:
  bool enabled_ = false;
  double last_ = 0;  // seconds, steady clock
  std::map<std::string, Total> totals_;
};

}  // namespace lr::desktop
