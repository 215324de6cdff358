/*
 * Keeps the scene tree and steps and draws its nodes. A node entering a running parent gets
 * onEnter for its whole subtree, stepFrame then advances its update, actions and timers in that
 * order, and visit draws it among its children. Callbacks may change the tree or the lists while
 * these are being walked, so the loops work on snapshots and check again before acting. Work
 * started between beginFrame and endFrame is noted as fresh in file-wide lists and waits for the
 * next frame.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/Director.h"
#include "engine/FrameScope.h"
#include "engine/Scene.h"

namespace fw {

namespace {

// In seconds. Summed steps can land a hair under a delay, which would otherwise fire the timer a
// frame late.
constexpr double kTimeTolerance = 1e-6;

// Shared by all nodes and raised on every attach, so a node that is added again sorts after its
// siblings of equal z.
std::uint64_t nextArrival = 0;

// What was started during the frame in progress; it is skipped until the next frame.
bool inFrame = false;
// These pointers are only compared, never followed, so an entry may outlast its action.
std::vector<const Action*> freshActions;
std::vector<std::pair<const Node*, std::string>> freshTimers;

bool isFreshAction(const Action* a) {
  return !freshActions.empty() &&
         std::find(freshActions.begin(), freshActions.end(), a) != freshActions.end();
}

bool isFreshTimer(const Node* n, const std::string& key) {
  for (const auto& [node, k] : freshTimers) {
    if (node == n && k == key) return true;
  }
  return false;
}

}  // namespace

namespace detail {

void beginFrame() {
  inFrame = true;
}

void endFrame() {
  inFrame = false;
  freshActions.clear();
  freshTimers.clear();
}

// The top-level action being stepped: composites stop early once it is stopped.
const Action* steppingAction = nullptr;
// May be null, so ~Node and removeChild test it before use.
Director* liveDirector = nullptr;

}  // namespace detail

std::shared_ptr<Node> Node::create() {
  return std::make_shared<Node>();
}

Node::Node() = default;

// A child held elsewhere can outlive this node, so its back pointer is cleared.
Node::~Node() {
  for (const NodePtr& c : children_) {
    if (c->parent_ == this) c->parent_ = nullptr;
  }
  if (detail::liveDirector != nullptr) {
    detail::liveDirector->getEventDispatcher().removeListenersFor(this);
  }
}

// --- tree ---

void Node::addChildNode(NodePtr child, int localZ) {
  // Null, the node itself and any of its ancestors are ignored without a report.
  if (!child || child.get() == this) return;
  for (Node* p = parent_; p != nullptr; p = p->parent_) {
    if (p == child.get()) return;  // would make a cycle
  }
  // A node that already has a parent moves here; it keeps its actions.
  if (child->parent_ != nullptr) child->parent_->removeChild(child.get(), false);
  child->parent_ = this;
  child->localZ_ = localZ;
  child->orderOfArrival_ = ++nextArrival;
  Node* raw = child.get();
  children_.push_back(std::move(child));
  // Entered last, once the parent link and the child list are in place for onEnter to use. The raw
  // pointer is needed because child has been moved from.
  if (running_ && !raw->running_) raw->onEnter();
}

void Node::removeFromParent(bool cleanup) {
  if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const NodePtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Held here so the node outlives its own callback if it removes itself.
  NodePtr hold = *it;
  // onExit and cleanup run while the node is still attached, so they can reach its parent and
  // scene.
  if (hold->running_) hold->onExit();
  if (cleanup) hold->cleanup();
  // onExit may have changed the children.
  it = std::find(children_.begin(), children_.end(), hold);
  if (it != children_.end()) children_.erase(it);
  // onExit may have given the node a new parent, and that link must stay.
  if (hold->parent_ == this) hold->parent_ = nullptr;
  if (detail::liveDirector != nullptr) detail::liveDirector->deferRelease(std::move(hold));
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // removeChild edits children_, so the loop walks a copy.
  const std::vector<NodePtr> snapshot = children_;
  for (const NodePtr& c : snapshot) removeChild(c.get(), cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (const NodePtr& c : children_) {
    if (c->tag_ == tag) return c.get();
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const NodePtr& c : children_) {
    if (c->name_ == name) return c.get();
  }
  return nullptr;
}

Node* Node::findNodeByName(const std::string& name) {
  if (name_ == name) return this;
  for (const NodePtr& c : children_) {
    if (Node* n = c->findNodeByName(name)) return n;
  }
  return nullptr;
}

Node* Node::findNodeByTag(int tag) {
  if (tag_ == tag) return this;
  for (const NodePtr& c : children_) {
    if (Node* n = c->findNodeByTag(tag)) return n;
  }
  return nullptr;
}

std::vector<Node*> Node::sortedChildren() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const NodePtr& c : children_) out.push_back(c.get());
  // Arrival numbers differ for every attached child, so no two compare equal and an unstable sort
  // still gives one fixed order.
  std::sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  return out;
}

// Gives null when the topmost ancestor is not a Scene, as in a tree that is not attached to one
// yet.
Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
  localZ_ = z;
}

// --- geometry ---

Affine Node::nodeToParentTransform() const {
  const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  const double pi = std::numbers::pi;
  // Clockwise as drawn with y up: a negative angle in the usual sense.
  const double rad = static_cast<double>(rotation_ + rotation3D_.z) * pi / 180.0;
  const float cr = static_cast<float>(std::cos(rad));
  // At 90 degrees cr is 0 and sr is 1, so (1, 0) goes to (0, -1), a clockwise turn.
  const float sr = static_cast<float>(std::sin(rad));
  // The 3-D tilts are drawn as squashes: about x vertically, about y horizontally.
  const float sx = scaleX_ * static_cast<float>(std::cos(rotation3D_.y * pi / 180.0));
  // A tilt of 60 degrees halves the height; past 90 the cosine is negative and the picture flips.
  const float sy = scaleY_ * static_cast<float>(std::cos(rotation3D_.x * pi / 180.0));

  // R(-rot) * S(sx, sy)
  Affine m{cr * sx, -sr * sx, sr * sy, cr * sy, 0, 0};
  Vec2 t = position_;
  // This cancels the anchor shift below at scale 1. A 768-wide layer at x = 0 with anchor 0.5 and
  // scale 2 gets t.x = 384 and tx = 384 - 768 = -384, so it grows evenly about its centre.
  if (ignoreAnchorForPosition_) t += anchorPx;
  // ... * T(-anchorPx), then T(t)
  m.tx = t.x - (m.a * anchorPx.x + m.c * anchorPx.y);
  m.ty = t.y - (m.b * anchorPx.x + m.d * anchorPx.y);
  return m;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  // Climbs from the parent to the root, putting each ancestor's map on the left.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

// --- actions ---

Action* Node::runAction(ActionPtr action) {
  if (!action) return nullptr;
  std::shared_ptr<Action> a(std::move(action));
  actions_.push_back(a);
  if (inFrame) freshActions.push_back(a.get());
  a->start(this);
  return a.get();
}

void Node::stopAllActions() {
  // The mark matters as well as the clearing: stepFrame may be walking a snapshot that still holds
  // these actions.
  for (const auto& a : actions_) a->markStopped();
  actions_.clear();
}

void Node::stopAction(Action* action) {
  auto it = std::find_if(actions_.begin(), actions_.end(),
                         [action](const std::shared_ptr<Action>& a) { return a.get() == action; });
  if (it == actions_.end()) return;
  (*it)->markStopped();
  actions_.erase(it);
}

std::size_t Node::getNumberOfRunningActions() const {
  return actions_.size();
}

// --- timers ---

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // Marks the key even when it replaces a pending timer, so the new delay starts counting next
  // frame.
  if (inFrame) freshTimers.emplace_back(this, key);
  for (Timer& t : timers_) {
    if (t.key == key) {
      t.fn = std::move(fn);
      t.delay = delay;
      t.elapsed = 0;
      return;
    }
  }
  timers_.push_back({key, std::move(fn), static_cast<double>(delay), 0});
}

void Node::unschedule(const std::string& key) {
  std::erase_if(timers_, [&key](const Timer& t) { return t.key == key; });
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&key](const Timer& t) { return t.key == key; });
}

void Node::scheduleUpdate() {
  updateScheduled_ = true;
}
void Node::unscheduleUpdate() {
  updateScheduled_ = false;
}
void Node::update(float dt) {
  (void)dt;
}

void Node::cleanup() {
  stopAllActions();
  timers_.clear();
  updateScheduled_ = false;
  for (const NodePtr& c : children_) c->cleanup();
}

// --- life in the running scene ---

void Node::onEnter() {
  // Set before the children enter, so a child added by one of their callbacks is entered by
  // addChildNode; the check in the loop keeps any child from entering twice.
  running_ = true;
  const std::vector<NodePtr> snapshot = children_;
  for (const NodePtr& c : snapshot) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onExit() {
  // Cleared first, so a stepFrame under way on this node stops at its next check.
  running_ = false;
  const std::vector<NodePtr> snapshot = children_;
  for (const NodePtr& c : snapshot) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

// --- drawing ---

void Node::draw(Renderer& renderer, const Affine& toWorld) {
  (void)renderer;
  (void)toWorld;
}

void Node::visit(Renderer& renderer, const Affine& parentToWorld) {
  // Hides the whole subtree, but stepFrame does not look at visibility, so actions and timers go
  // on.
  if (!visible_) return;
  const Affine toWorld = parentToWorld * nodeToParentTransform();
  const std::vector<Node*> kids = sortedChildren();
  std::size_t i = 0;
  // Children with negative z lie behind the node's own picture: with z of -1, 0 and 2 the order is
  // -1, the node, 0, 2.
  for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < kids.size(); ++i) kids[i]->visit(renderer, toWorld);
}

std::optional<std::string> Node::memberValue(const std::string& name) const {
  (void)name;
  return std::nullopt;
}

// --- scheduler ---

void Node::stepFrame(float dt) {
  if (updateScheduled_) update(dt);
  // Time accumulates in double: the frame's float step would drift by about 1e-9 s a frame.
  const double step =
      dt == static_cast<float>(Director::kFrameSeconds) ? Director::kFrameSeconds : dt;

  if (!actions_.empty()) {
    const std::vector<std::shared_ptr<Action>> snapshot = actions_;
    for (const auto& a : snapshot) {
      // An earlier action may have taken this node out of the scene.
      if (!running_) return;
      if (a->isStopped() || isFreshAction(a.get())) continue;
      // Saved and restored because a step can lead to another node being stepped inside it.
      const Action* outer = detail::steppingAction;
      detail::steppingAction = a.get();
      const double left = a->step(step);
      detail::steppingAction = outer;
      // A result of zero or more means the action has finished; a negative one keeps it in the
      // list.
      if (left >= 0 && !a->isStopped()) {
        auto it = std::find(actions_.begin(), actions_.end(), a);
        if (it != actions_.end()) actions_.erase(it);
      }
    }
  }

  if (!timers_.empty()) {
    // Keys are copied, not iterators, because a callback may add or remove timers; each key is
    // looked up afresh, and one that has gone is skipped.
    std::vector<std::string> keys;
    keys.reserve(timers_.size());
    for (const Timer& t : timers_) keys.push_back(t.key);
    for (const std::string& key : keys) {
      if (!running_) return;
      if (isFreshTimer(this, key)) continue;
      auto it = std::find_if(timers_.begin(), timers_.end(),
                             [&key](const Timer& t) { return t.key == key; });
      if (it == timers_.end()) continue;
      it->elapsed += step;
      // With a delay of 0.5, an elapsed time of 0.4999995 already fires.
      if (it->elapsed < it->delay - kTimeTolerance) continue;
      // Removed before the call so the callback may schedule the same key again.
      std::function<void(float)> fn = std::move(it->fn);
      // Read before the erase destroys the timer; the callback gets the time that really passed,
      // which may exceed the delay.
      const double elapsed = it->elapsed;
      timers_.erase(it);
      if (fn) fn(static_cast<float>(elapsed));
    }
  }
}

// When this is false, stepFrame has nothing to do for the node itself; children are not
// considered.
bool Node::hasScheduledWork() const {
  return updateScheduled_ || !actions_.empty() || !timers_.empty();
}

}  // namespace fw
