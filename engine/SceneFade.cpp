/*
 * Times a fade by adding up frame lengths; a length of zero means no fade is active.
 */
#include "engine/SceneFade.h"

#include <algorithm>
#include <utility>

#include "engine/Scene.h"

namespace fw {

namespace {
// Keeps rounding in the summed frame times from costing an extra frame.
constexpr double kTimeTolerance = 1e-6;
}

void SceneFade::start(std::shared_ptr<Scene> outgoing, double seconds) {
  outgoing_ = std::move(outgoing);
  length_ = seconds;
  elapsed_ = 0;
}

bool SceneFade::step(double seconds) {
  elapsed_ += seconds;
  return elapsed_ >= length_ - kTimeTolerance;
}

std::shared_ptr<Scene> SceneFade::finish() {
  length_ = 0;
  elapsed_ = 0;
  return std::exchange(outgoing_, nullptr);
}

Scene* SceneFade::shown(Scene* incoming) const {
  return active() && elapsed_ < length_ / 2.0 ? outgoing_.get() : incoming;
}

float SceneFade::blackness() const {
  if (!active()) return 0;
  const double half = length_ / 2.0;
  // With a length of 2, black is 0.5 at 0.5, 1 at 1 and 0.5 again at 1.5.
  const double black = elapsed_ < half ? elapsed_ / half : 1.0 - (elapsed_ - half) / half;
  return std::clamp(static_cast<float>(black), 0.0f, 1.0f);
}

}  // namespace fw
