/*
 * Turns the time that passes on the port's clock into whole game steps of fixed length. A pass
 * takes the input, adds the time since the last pass to a pending sum, steps once for each whole
 * frame in it and carries the rest over. Stepping by count, drawn or skipped, bypasses that sum,
 * so its number of steps does not depend on the clock.
 */
#include "engine/driver/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Port.h"
#include "engine/driver/Driver.h"

namespace fw {

namespace {
// While skipping, the port's input is taken once in this many steps, so a window keeps
// answering its events.
constexpr int kStepsBetweenInput = 60;
}  // namespace

FrameLoop::FrameLoop(Port& port, Director& director, TextureCache& textures)
    : port_(port), director_(director), textures_(textures) {}

int FrameLoop::pass(int limit) {
  const double frameSeconds = Director::kFrameSeconds;
  // The clock starts at the first pass, so time spent between construction and that pass makes no
  // steps due.
  if (!started_) {
    started_ = true;
    last_ = port_.nowSeconds();
  }
  const FrameStats::Clock clock;
  if (port_.away()) port_.idle();
  port_.takeInput();
  if (port_.closed()) return -1;
  // Asked again because taking the input may have changed it. Restarting the clock on each such
  // pass keeps time away from adding up, and returning 1 lets a counted run still come to its end.
  if (port_.away()) {
    restartClock();
    return 1;
  }
  const double now = port_.nowSeconds();
  pending_ += now - last_;
  last_ = now;
  // A quarter frame is about 4.2 ms: with 15 ms pending, one step is taken and pending_ drops to
  // about -1.7 ms, which the next pass makes up.
  const double early = animationFrames_ ? frameSeconds / 4 : 0;
  int steps = static_cast<int>(std::floor((pending_ + early) / frameSeconds));
  if (steps > kMaxStepsPerPass) {
    steps = kMaxStepsPerPass;
    // After a stall of one second 60 steps are due: 5 are kept and the time of the other 55 is
    // dropped here. Steps held back by `limit` below stay pending instead.
    pending_ = steps * frameSeconds;
  }
  if (limit >= 0) steps = std::min(steps, limit);
  pending_ -= steps * frameSeconds;
  if (steps == 0) {
    const double wait = frameSeconds - pending_;
    if (wait > 0) port_.sleep(wait);
    return 0;
  }
  const double stepStart = FrameStats::msSinceStart();
  // The game may end partway, so the count becomes the steps really taken.
  steps = step(steps);
  const double stepMs = FrameStats::msSinceStart() - stepStart;
  if (port_.shows(now)) drawFrame(clock, steps, stepMs);
  return steps;
}

void FrameLoop::runFor(int count) {
  int done = 0;
  while (!port_.closed() && !director_.hasEnded() && (count < 0 || done < count)) {
    const int steps = pass(count < 0 ? -1 : count - done);
    if (steps < 0) break;
    done += steps;
  }
}

void FrameLoop::frames(int count) {
  for (int i = 0; i < count && !director_.hasEnded(); ++i) {
    const FrameStats::Clock clock;
    const double stepStart = FrameStats::msSinceStart();
    const int steps = step(1);
    drawFrame(clock, steps, FrameStats::msSinceStart() - stepStart);
  }
}

void FrameLoop::skip(int count) {
  for (int i = 0; i < count && !port_.closed() && !director_.hasEnded(); ++i) {
    if (i % kStepsBetweenInput == 0) port_.takeInput();
    director_.tick();
    port_.stepped();
  }
  restartClock();
}

void FrameLoop::restartClock() {
  last_ = port_.nowSeconds();
  pending_ = 0;
}

void FrameLoop::shown() {
  if (firstFrameMs_ < 0) firstFrameMs_ = FrameStats::msSinceStart();
}

int FrameLoop::step(int count) {
  int done = 0;
  for (; done < count && !director_.hasEnded(); ++done) {
    director_.tick();
    port_.stepped();
  }
  return done;
}

void FrameLoop::drawFrame(const FrameStats::Clock& clock, int steps, double stepMs) {
  const double drawStart = FrameStats::msSinceStart();
  const double blended = port_.draw(nullptr);
  shown();
  // Spare time starts after the frame is noted as shown, so its work counts neither as drawing nor
  // towards the first frame's time.
  const double spareStart = FrameStats::msSinceStart();
  port_.spareTime();
  if (measured_) {
    FrameStats::Frame f = clock.done(textures_, blended, runningSceneName(director_),
                                     director_.isInTransition());
    f.steps = steps;
    f.stepMs = stepMs;
    f.drawMs = spareStart - drawStart;
    f.spareMs = FrameStats::msSinceStart() - spareStart;
    figures_.add(f);
  }
}

}  // namespace fw
