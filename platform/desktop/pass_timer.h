#pragma once
// Wall time of each drawing pass of a frame, for measuring where a frame's time goes. When
// on, each mark waits for the GL to finish what was queued (glFinish), so the figures are
// true per pass but the frame as a whole runs slower than without: use it to find the dear
// pass, and the plain frame rate to judge a change. Off, a mark costs one branch.
// Where the GL counts its pipeline's work (ARB_pipeline_statistics_query), each pass also
// gets the vertices shaded, the triangles set up and the pixels shaded in it: the software
// rasteriser's cost follows those three.

#include <map>
#include <string>

namespace lr::desktop {

class PassTimer {
 public:
  PassTimer() = default;
  ~PassTimer();
  PassTimer(const PassTimer&) = delete;
  PassTimer& operator=(const PassTimer&) = delete;

  // Needs a current GL context when turned on (its work counters are made then).
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  // Starts timing from now (what came before belongs to no pass).
  void restart();
  // The time since the last mark or restart is charged to `pass`.
  void mark(const char* pass);

  struct Total {
    double milliseconds = 0;
    long count = 0;  // marks charged to it
    // Summed over its marks; all -1 where the GL does not count them.
    double vertices = -1;   // vertex shader runs
    double triangles = -1;  // primitives into clipping, before face culling
    double fragments = -1;  // fragment shader runs
  };
  const std::map<std::string, Total>& totals() const { return totals_; }

 private:
  void beginCounting();
  bool endCounting(double out[3]);

  bool enabled_ = false;
  bool counting_ = false;     // the queries below are running
  unsigned queries_[3] = {};  // 0 where the GL has no pipeline statistics
  double last_ = 0;           // seconds, steady clock
  std::map<std::string, Total> totals_;
};

}  // namespace lr::desktop
