/*
 * Animates nodes over time, with composites that chain, combine and repeat other actions.
 * Everything rests on what step(dt) returns: a negative number means still running, while zero or
 * more is the time left after finishing, which a chain hands to its next part within the same
 * frame. start() must come before the first step and before each replay, because it resets the
 * progress and reads the starting values from the node. Composites own their parts, and they stop
 * going on as soon as the action being stepped has been stopped.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/FrameScope.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace fw {

namespace {

// Slack for times added up from many frames: ten steps of 0.1 sum to slightly less than 1, and
// without it an action of one second would need an eleventh.
constexpr double kTimeTolerance = 1e-6;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Exact at the end points, so an action lands on its target bit for bit.
float lerp(float a, float b, double t) {
  if (t == 1.0) return b;
  if (t == 0.0) return a;
  return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

// True when the action being stepped has been stopped meanwhile, as a callback may do. Composites
// ask after stepping a part and then start nothing more.
bool halted() {
  return detail::steppingAction != nullptr && detail::steppingAction->isStopped();
}

std::string seconds(double d) {
  char buf[32];
  // Three significant digits: 0.33333 reads as 0.333 and 5 as 5.
  std::snprintf(buf, sizeof buf, "%.3g", d);
  return buf;
}

// --- instant actions: they do their work in the frame they are reached ---

class InstantAction : public Action {
 public:
  // Uses up no time: the whole dt goes back, so a sequence reaches its next part in the same
  // frame. The flag is set before fire(), so stepping again does not repeat the work until start()
  // clears it.
  double step(double dt) override {
    if (!done_) {
      done_ = true;
      fire();
    }
    return dt;
  }
  double duration() const override { return 0; }

 protected:
  virtual void fire() = 0;
};

class Place final : public InstantAction {
 public:
  explicit Place(Vec2 p) : p_(p) {}
  std::string describe() const override { return "Place"; }

 private:
  void fire() override {
    if (target_) target_->setPosition(p_);
  }
  Vec2 p_;
};

class Visibility final : public InstantAction {
 public:
  explicit Visibility(bool visible) : visible_(visible) {}
  std::string describe() const override { return visible_ ? "Show" : "Hide"; }

 private:
  void fire() override {
    if (target_) target_->setVisible(visible_);
  }
  bool visible_;
};

// Under a Repeat the same function runs once in each round, so it has to stand being called again.
class CallFunc final : public InstantAction {
 public:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  std::string describe() const override { return "CallFunc"; }

 private:
  void fire() override {
    if (fn_) fn_();
  }
  std::function<void()> fn_;
};

// --- interval actions ---

class MoveTo final : public IntervalAction {
 public:
  MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    // Read at the start rather than on construction, so a move within a sequence sets out from
    // where the earlier parts left the node.
    if (target) from_ = target->getPosition();
  }
  void update(double t) override {
    if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
  }
  std::string describe() const override { return "MoveTo(" + seconds(duration_) + ")"; }

 private:
  Vec2 from_, to_;
};

class ScaleTo final : public IntervalAction {
 public:
  ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    if (target) {
      fromX_ = target->getScaleX();
      fromY_ = target->getScaleY();
    }
  }
  void update(double t) override {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
  }
  std::string describe() const override { return "ScaleTo(" + seconds(duration_) + ")"; }

 private:
  float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Goes straight from one number to the other, not the shorter way round: from 350 to 10 it turns
// back through 340 degrees.
class RotateTo final : public IntervalAction {
 public:
  RotateTo(double d, float deg) : IntervalAction(d), to_(deg) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->getRotation();
  }
  void update(double t) override {
    if (target_) target_->setRotation(lerp(from_, to_, t));
  }
  std::string describe() const override { return "RotateTo(" + seconds(duration_) + ")"; }

 private:
  float from_ = 0, to_;
};

class RotateTo3D final : public IntervalAction {
 public:
  RotateTo3D(double d, Vec3 deg) : IntervalAction(d), to_(deg) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->getRotation3D();
  }
  void update(double t) override {
    if (target_) {
      target_->setRotation3D(
          {lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t), lerp(from_.z, to_.z, t)});
    }
  }
  std::string describe() const override { return "RotateTo3D(" + seconds(duration_) + ")"; }

 private:
  Vec3 from_, to_;
};

class FadeTo final : public IntervalAction {
 public:
  // Only the pointer to the name is kept, so it must outlive the action; the factories pass
  // literals.
  FadeTo(double d, int opacity, const char* name)
      : IntervalAction(d), to_(std::clamp(opacity, 0, 255)), name_(name) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    if (target) from_ = target->getOpacity();
  }
  void update(double t) override {
    if (!target_) return;
    const double v = t == 1.0 ? to_ : from_ + (to_ - from_) * t;
    // Half-way from 255 to 0 is 127.5, which rounds to 128. The clamp matters under easing, where
    // t leaves 0 to 1: fading from 0 to 255 at t = -0.1 gives a negative value that would wrap in
    // eight bits.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
  }
  std::string describe() const override {
    return std::string(name_) + "(" + seconds(duration_) + ")";
  }

 private:
  int from_ = 255;
  int to_;
  const char* name_;
};

class DelayTime final : public IntervalAction {
 public:
  explicit DelayTime(double d) : IntervalAction(d) {}
  void update(double) override {}
  std::string describe() const override { return "DelayTime(" + seconds(duration_) + ")"; }
};

// --- composites ---

class Sequence final : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
    // Null parts are dropped here, so the loops below can use each part without a test.
    std::erase(parts_, nullptr);
  }
  void start(Node* target) override {
    Action::start(target);
    index_ = 0;
    // Only the first part starts now. The others start when they are reached, so that they read
    // the node's values at that moment.
    if (!parts_.empty()) parts_[0]->start(target);
  }
  // Take a wait of 0.1 and a move of 0.2 with a step of 0.25: the wait ends with 0.15 to spare,
  // and the move starts and uses that in the same frame. An empty sequence finishes at once and
  // gives the whole dt back.
  double step(double dt) override {
    double left = dt;
    while (index_ < parts_.size()) {
      left = parts_[index_]->step(left);
      // The halt is tested before the next part is started, even when this part has just finished.
      if (left < 0 || halted()) return -1;
      if (++index_ < parts_.size()) parts_[index_]->start(target_);
    }
    done_ = true;
    return left;
  }
  double duration() const override {
    double d = 0;
    for (const auto& p : parts_) d += p->duration();
    return d;
  }
  std::string describe() const override { return "Sequence(" + seconds(duration()) + ")"; }

 private:
  std::vector<ActionPtr> parts_;
  std::size_t index_ = 0;
};

class Spawn final : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
    std::erase(parts_, nullptr);
    // Sized after the nulls are gone, so that both lists share their indexes.
    left_.assign(parts_.size(), -1);
  }
  void start(Node* target) override {
    Action::start(target);
    std::fill(left_.begin(), left_.end(), -1);
    for (const auto& p : parts_) p->start(target);
  }
  // Every part still running gets the same dt. The spawn ends with its last part and returns that
  // part's spare time, the smallest of all: parts of 0.1 and 0.3 given one step of 0.5 have 0.4
  // and 0.2 left, so 0.2 is returned.
  double step(double dt) override {
    bool all = true;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (left_[i] >= 0) {
        // Finished earlier: the time since then keeps growing.
        left_[i] += dt;
        continue;
      }
      left_[i] = parts_[i]->step(dt);
      if (halted()) return -1;
      if (left_[i] < 0) all = false;
    }
    if (!all) return -1;
    done_ = true;
    // Begins at dt, so a spawn without parts gives the whole frame back.
    double left = dt;
    for (double l : left_) left = std::min(left, l);
    return left;
  }
  double duration() const override {
    double d = 0;
    for (const auto& p : parts_) d = std::max(d, p->duration());
    return d;
  }
  std::string describe() const override { return "Spawn(" + seconds(duration()) + ")"; }

 private:
  std::vector<ActionPtr> parts_;
  // For each part -1 while it runs, then the time since it finished.
  std::vector<double> left_;
};

class Repeat final : public Action {
 public:
  // A negative count becomes 0, and the action then finishes on its first step without starting
  // the inner one.
  Repeat(ActionPtr inner, int times) : inner_(std::move(inner)), times_(std::max(times, 0)) {}
  void start(Node* target) override {
    Action::start(target);
    count_ = 0;
    if (times_ > 0) inner_->start(target);
  }
  double step(double dt) override {
    double left = dt;
    // Spare time flows into the next round: an inner action of 0.1, repeated three times and given
    // a step of 0.25, completes two rounds and is 0.05 into the third.
    while (count_ < times_) {
      left = inner_->step(left);
      if (left < 0 || halted()) return -1;
      if (++count_ < times_) inner_->start(target_);
    }
    done_ = true;
    return left;
  }
  double duration() const override { return inner_->duration() * times_; }
  std::string describe() const override {
    return "Repeat(" + std::to_string(times_) + "," + inner_->describe() + ")";
  }

 private:
  ActionPtr inner_;
  int times_;
  int count_ = 0;
};

class RepeatForever final : public Action {
 public:
  explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
  void start(Node* target) override {
    Action::start(target);
    inner_->start(target);
  }
  double step(double dt) override {
    double left = dt;
    // An inner action shorter than a frame may pass several times, but a zero-length one only
    // once: otherwise it would spin for ever inside one frame.
    for (int passes = 0; passes < 1000; ++passes) {
      left = inner_->step(left);
      if (left < 0 || halted()) return -1;
      // Starting again reads the node's present values, so a lone moveTo stays at its target from
      // the second round on. Movement back and forth needs a sequence inside.
      inner_->start(target_);
      if (inner_->duration() <= kTimeTolerance) break;
    }
    // Still running by definition. Time left after a zero-length pass or after the thousandth pass
    // is dropped.
    return -1;
  }
  double duration() const override { return kInfinite; }
  std::string describe() const override { return "RepeatForever(" + inner_->describe() + ")"; }

 private:
  ActionPtr inner_;
};

// --- easing ---

enum class Back { In, Out, InOut };

// With this value the In and Out curves swing past their range by about a tenth.
constexpr double kOvershoot = 1.70158;

// Bends t so that In first dips below 0 and Out passes 1 before it settles: at 0.5 they give about
// -0.088 and 1.088. The ends come back as exactly 0 and 1, which lerp needs to land on the target.
double easeBack(Back kind, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (kind) {
    case Back::In:
      return t * t * ((kOvershoot + 1) * t - kOvershoot);
    case Back::Out: {
      const double u = t - 1;
      return u * u * ((kOvershoot + 1) * u + kOvershoot) + 1;
    }
    case Back::InOut: {
      const double s = kOvershoot * 1.525;
      // The first half of the time runs the In shape from 0 to 0.5, the second the Out shape from
      // 0.5 to 1. At t = 0.5, u becomes -1 after the shift and the result is 0.5, so the halves
      // meet.
      double u = t * 2;
      if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5 * (u * u * ((s + 1) * u + s) + 2);
    }
  }
  return t;
}

// Keeps the time itself and passes the inner action only the bent t through update(); the inner
// step() is not used. The inner start() is still needed, because the starting values are read
// there.
class EaseBack final : public IntervalAction {
 public:
  EaseBack(std::unique_ptr<IntervalAction> inner, Back kind)
      : IntervalAction(inner->duration()), inner_(std::move(inner)), kind_(kind) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    inner_->start(target);
  }
  void update(double t) override { inner_->update(easeBack(kind_, t)); }
  std::string describe() const override {
    // Indexed by Back, so the names must keep the order of that enum.
    static const char* names[] = {"EaseBackIn", "EaseBackOut", "EaseBackInOut"};
    return std::string(names[static_cast<int>(kind_)]) + "(" + inner_->describe() + ")";
  }

 private:
  std::unique_ptr<IntervalAction> inner_;
  Back kind_;
};

// Only an interval action has a t to bend. Instant actions, composites and frame animations come
// back unchanged, and null stays null.
ActionPtr ease(ActionPtr action, Back kind) {
  if (!action) return action;
  auto* interval = dynamic_cast<IntervalAction*>(action.get());
  if (interval == nullptr) return action;
  // Ownership passes from the base pointer to the derived one. Until release() both hold the
  // object, so nothing that can throw may come between these two lines.
  std::unique_ptr<IntervalAction> owned(interval);
  (void)action.release();
  return std::make_unique<EaseBack>(std::move(owned), kind);
}

// --- frame animation ---

class Animate final : public Action {
 public:
  // A negative loop count runs without end, and 0 finishes at once without showing a picture.
  Animate(std::vector<std::string> pictures, double delay, int loops)
      : pictures_(std::move(pictures)), delay_(delay), loops_(loops) {}
  void start(Node* target) override {
    Action::start(target);
    elapsed_ = 0;
    shown_ = -1;
  }
  double step(double dt) override {
    if (pictures_.empty() || loops_ == 0) {
      done_ = true;
      return dt;
    }
    const auto n = static_cast<long long>(pictures_.size());
    elapsed_ += dt;
    // Without a delay the last picture shows at once and the action ends, even with endless loops;
    // this also keeps zero out of the division below.
    if (delay_ <= 0) {
      show(n - 1);
      done_ = true;
      return dt;
    }
    // Counts the pictures passed so far over all loops. With 3 pictures, a delay of 0.1 and 2
    // loops, 0.45 seconds give index 4, which shows picture 1, and from 0.6 on index 6 ends the
    // action on the last picture.
    const auto index = static_cast<long long>(std::floor((elapsed_ + kTimeTolerance) / delay_));
    if (loops_ > 0 && index >= n * loops_) {
      show(n - 1);
      done_ = true;
      // The slack can end the action a hair early, and the difference would then be negative,
      // which callers read as still running.
      return std::max(0.0, elapsed_ - delay_ * static_cast<double>(n * loops_));
    }
    show(index % n);
    return -1;
  }
  double duration() const override {
    if (loops_ < 0) return kInfinite;
    return delay_ * static_cast<double>(pictures_.size()) * loops_;
  }
  std::string describe() const override {
    return "Animate(" + std::to_string(pictures_.size()) + ")";
  }

 private:
  void show(long long index) {
    // The picture is set only when it changes, not in each frame.
    if (index == shown_) return;
    shown_ = index;
    // On a target that is not a sprite the time runs as usual but nothing is shown.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
      sprite->setPicture(pictures_[static_cast<std::size_t>(index)]);
    }
  }

  std::vector<std::string> pictures_;
  double delay_;
  int loops_;
  double elapsed_ = 0;
  long long shown_ = -1;
};

}  // namespace

void Action::start(Node* target) {
  target_ = target;
  // Clearing the flag lets the same object play again, which the repeating actions rely on.
  done_ = false;
}

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

// A duration of 1 stepped by 0.4 updates with 0.4 and 0.8; the third step reaches 1.2, updates
// with exactly 1.0 and returns 0.2.
double IntervalAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ >= duration_ - kTimeTolerance) {
    update(1.0);
    done_ = true;
    return std::max(0.0, elapsed_ - duration_);
  }
  update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
  return -1;
}

ActionPtr moveTo(double duration, Vec2 position) {
  return std::make_unique<MoveTo>(duration, position);
}
ActionPtr place(Vec2 position) {
  return std::make_unique<Place>(position);
}
ActionPtr scaleTo(double duration, float scale) {
  return std::make_unique<ScaleTo>(duration, scale, scale);
}
ActionPtr scaleTo(double duration, float scaleX, float scaleY) {
  return std::make_unique<ScaleTo>(duration, scaleX, scaleY);
}
ActionPtr rotateTo(double duration, float degrees) {
  return std::make_unique<RotateTo>(duration, degrees);
}
ActionPtr rotateTo3D(double duration, Vec3 degrees) {
  return std::make_unique<RotateTo3D>(duration, degrees);
}
ActionPtr fadeIn(double duration) {
  return std::make_unique<FadeTo>(duration, 255, "FadeIn");
}
ActionPtr fadeOut(double duration) {
  return std::make_unique<FadeTo>(duration, 0, "FadeOut");
}
ActionPtr fadeTo(double duration, int opacity) {
  return std::make_unique<FadeTo>(duration, opacity, "FadeTo");
}
ActionPtr delayTime(double duration) {
  return std::make_unique<DelayTime>(duration);
}
ActionPtr show() {
  return std::make_unique<Visibility>(true);
}
ActionPtr hide() {
  return std::make_unique<Visibility>(false);
}
ActionPtr callFunc(std::function<void()> fn) {
  return std::make_unique<CallFunc>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> actions) {
  return std::make_unique<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
  return std::make_unique<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr action, int times) {
  // Repeat uses its inner action without a null test, so null is passed on instead; a sequence or
  // spawn then drops it.
  if (!action) return nullptr;
  return std::make_unique<Repeat>(std::move(action), times);
}
ActionPtr repeatForever(ActionPtr action) {
  if (!action) return nullptr;
  return std::make_unique<RepeatForever>(std::move(action));
}
ActionPtr easeBackIn(ActionPtr action) {
  return ease(std::move(action), Back::In);
}
ActionPtr easeBackOut(ActionPtr action) {
  return ease(std::move(action), Back::Out);
}
ActionPtr easeBackInOut(ActionPtr action) {
  return ease(std::move(action), Back::InOut);
}
ActionPtr animate(std::vector<std::string> pictures, double delayPerFrame, int loops) {
  return std::make_unique<Animate>(std::move(pictures), delayPerFrame, loops);
}

}  // namespace fw
