#pragma once

#include "engine/FrameStats.h"

namespace fw {

class Director;
class Port;
class TextureCache;

// The game's frame loop, the same on every port: the game steps every 1/60 s
// (Director::kFrameSeconds) of the port's clock, a frame is drawn after the steps when the
// port shows one, and its figures are kept when asked. The port (engine/Port.h) gives the
// clock, the input, the drawing and the waiting; this decides when each happens.
class FrameLoop {
 public:
  // After a stall (a dragged window, a debugger) the game does not race to catch up.
  static constexpr int kMaxStepsPerPass = 5;

  FrameLoop(Port& port, Director& director, TextureCache& textures);

  // Passes come on the display's animation frames (a browser's), never quite on the game's
  // 1/60 s: a step a little early is taken rather than skipped and doubled up the next time.
  void setAnimationFrames(bool on) { animationFrames_ = on; }
  // Per-frame figures are gathered only when asked for.
  void setMeasured(bool on) { measured_ = on; }

  // One pass on the port's real clock: the input, then the steps the time passed has made due
  // (at most `limit` of them when it is not negative), then the frame drawn if the port shows
  // one; with none due the port sleeps until one is. Returns the steps taken (a pass in the
  // background counts as one, though nothing steps), or -1 once the port is closed.
  int pass(int limit = -1);
  // `count` steps at real time, in passes (fewer when the port closes or the game ends).
  void runFor(int count);
  // `count` frames on a virtual clock: each one step, drawn and measured.
  void frames(int count);
  // `count` steps at once, nothing drawn, the input taken now and then; the real clock starts
  // over after them.
  void skip(int count);
  // Time until now is not made up (after the background, after skipped steps).
  void restartClock();

  // A frame reached the screen: the first one's time is a figure of the run.
  void shown();
  const FrameStats& figures() const { return figures_; }
  double firstFrameMs() const { return firstFrameMs_; }

 private:
  // Steps the game up to `count` times (until it ends); the steps taken.
  int step(int count);
  // Draws the frame the `steps` made (taking `stepMs`), then its spare time and figures.
  void drawFrame(const FrameStats::Clock& clock, int steps, double stepMs);

  Port& port_;
  Director& director_;
  TextureCache& textures_;
  bool animationFrames_ = false;
  bool measured_ = false;
  bool started_ = false;
  double last_ = 0;
  double pending_ = 0;
  FrameStats figures_;
  double firstFrameMs_ = -1;
};

}  // namespace fw
