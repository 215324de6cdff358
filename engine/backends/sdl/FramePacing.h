#pragma once

namespace fw {

// Whether a frame is worth drawing now: never faster than the display shows frames. The game
// still steps every 1/60 s; on a display slower than that, some steps are not drawn. A
// display whose rate is unknown counts as 60 Hz.
class DrawPacer {
 public:
  static constexpr int kAssumedHz = 60;
  // Steps come a little late or early against the display; this much early still counts.
  static constexpr double kEarlySeconds = 0.002;

  // The display's refresh rate in Hz (0: unknown).
  void setDisplayHz(int hz) { period_ = 1.0 / (hz > 0 ? hz : kAssumedHz); }
  double period() const { return period_; }
  // Asked when a step has run at `nowSeconds`: true when a new frame of the display has begun
  // since the last frame drawn.
  bool due(double nowSeconds) {
    if (started_ && nowSeconds < next_ - kEarlySeconds) return false;
    // The display's frames keep their own beat; after a stall the beat starts again.
    next_ = started_ && nowSeconds - next_ < period_ ? next_ + period_ : nowSeconds + period_;
    started_ = true;
    return true;
  }
  // After a pause (the background) the next step draws at once.
  void restart() { started_ = false; }

 private:
  double period_ = 1.0 / kAssumedHz;
  double next_ = 0;
  bool started_ = false;
};

}  // namespace fw
