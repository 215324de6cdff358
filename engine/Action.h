#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace fw {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

// Something that changes a node over time. Time arrives only through step(): an action
// that starts at time T with duration d finishes in the first frame whose time is >= T + d,
// and what is left of that frame carries into whatever follows it in a sequence.
class Action {
 public:
  virtual ~Action() = default;

  // (Re)starts the action on a target; a repeat restarts its inner action this way.
  virtual void start(Node* target);
  // Advances by dt seconds. Returns the part of dt not used once the action is done
  // (>= 0), or a negative number while it is still running.
  virtual double step(double dt) = 0;
  // Total length in seconds (0 for instant actions, infinity for endless ones).
  virtual double duration() const = 0;
  bool isDone() const { return done_; }
  // Stopped actions are never stepped again, even within the frame that stopped them.
  void markStopped() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* target() const { return target_; }

  // For the headless driver: a short description like "MoveTo(0.5)".
  virtual std::string describe() const = 0;

 protected:
  Node* target_ = nullptr;
  bool done_ = false;

 private:
  bool stopped_ = false;
};

// An action spread over a duration; it maps progress t in [0, 1] onto the target.
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration) {}
  void start(Node* target) override;
  double step(double dt) override;
  double duration() const override { return duration_; }
  // Applies progress t (t may leave [0, 1] under an overshooting ease).
  virtual void update(double t) = 0;

 protected:
  double duration_;
  double elapsed_ = 0;
};

// Factories. Durations in seconds, angles in degrees.
ActionPtr moveTo(double duration, Vec2 position);
ActionPtr place(Vec2 position);
ActionPtr scaleTo(double duration, float scale);
ActionPtr scaleTo(double duration, float scaleX, float scaleY);
ActionPtr rotateTo(double duration, float degrees);
ActionPtr rotateTo3D(double duration, Vec3 degrees);
ActionPtr fadeIn(double duration);
ActionPtr fadeOut(double duration);
ActionPtr fadeTo(double duration, int opacity);
ActionPtr delayTime(double duration);
ActionPtr show();
ActionPtr hide();
ActionPtr callFunc(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);
// Back easings overshoot by 1.70158; they wrap interval actions (others pass through).
ActionPtr easeBackIn(ActionPtr action);
ActionPtr easeBackOut(ActionPtr action);
ActionPtr easeBackInOut(ActionPtr action);
// Shows the pictures in turn, `delayPerFrame` seconds each; loops < 0 repeats forever.
ActionPtr animate(std::vector<std::string> pictures, double delayPerFrame, int loops = 1);

// Variadic conveniences: sequence(moveTo(...), callFunc(...)).
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
  std::vector<ActionPtr> v;
  v.push_back(std::move(first));
  (v.push_back(std::forward<A>(rest)), ...);
  return sequence(std::move(v));
}
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
  std::vector<ActionPtr> v;
  v.push_back(std::move(first));
  (v.push_back(std::forward<A>(rest)), ...);
  return spawn(std::move(v));
}

}  // namespace fw
