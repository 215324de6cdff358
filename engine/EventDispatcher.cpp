/*
 * Passes touches and key releases to listeners bound to nodes, following one finger at a time. A
 * touch-down walks the running trees from the topmost node down, and the first listener that
 * answers true claims the finger; moves, end and cancel then go to that claimer alone. Call-backs
 * may remove listeners, switch input off or take nodes out of the tree, so the methods work on
 * copies and check the bindings again. Bindings hold bare node pointers, so a node's listeners
 * must be removed before it is destroyed.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Node.h"

namespace fw {

namespace {

// Draw order: children below zero, the node itself, then the other children.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
  const std::vector<Node*> kids = node->sortedChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], out);
  out.push_back(node);
  for (; i < kids.size(); ++i) collectDrawOrder(kids[i], out);
}

Node* rootOf(Node* node) {
  while (node->getParent() != nullptr) node = node->getParent();
  return node;
}

}  // namespace

void EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> listener, Node* node) {
  if (!listener || node == nullptr) return;
  touchListeners_.push_back({std::move(listener), node});
}

void EventDispatcher::addKeyListener(std::shared_ptr<KeyListener> listener, Node* node) {
  if (!listener || node == nullptr) return;
  keyListeners_.push_back({std::move(listener), node});
}

void EventDispatcher::removeListenersFor(Node* node) {
  // Only the claim is dropped: the finger stays tracked, so another one is still ignored until it
  // lifts. This has to run before the erasing below, since it finds the claimer through its
  // binding.
  if (active_ && active_->claimer) {
    for (const auto& b : touchListeners_) {
      // The node is going away: its claim ends without a call into it.
      if (b.node == node && b.listener == active_->claimer) active_->claimer.reset();
    }
  }
  std::erase_if(touchListeners_, [node](const auto& b) { return b.node == node; });
  std::erase_if(keyListeners_, [node](const auto& b) { return b.node == node; });
}

// Running trees other than the scene (the director's overlay) come first: they are drawn on top.
std::vector<Node*> EventDispatcher::nodesTopmostFirst() const {
  std::vector<Node*> roots;
  for (const auto& b : touchListeners_) {
    if (!b.node->isRunning()) continue;
    Node* root = rootOf(b.node);
    // Each other tree is taken once, however many of its nodes have listeners.
    if (root != scene_ && std::find(roots.begin(), roots.end(), root) == roots.end()) {
      roots.push_back(root);
    }
  }
  if (scene_ != nullptr) roots.push_back(scene_);
  std::vector<Node*> out;
  for (Node* root : roots) {
    std::vector<Node*> order;
    collectDrawOrder(root, order);
    // Reversed because what is drawn last lies on top: a node with children at z -1 and 1 is drawn
    // as -1, node, 1 and offered the touch as 1, node, -1.
    out.insert(out.end(), order.rbegin(), order.rend());
  }
  return out;
}

void EventDispatcher::touchDown(int id, Vec2 worldPoint) {
  if (!enabled_ || active_) return;
  // Tracked before anybody is asked, so a finger that no listener claims still blocks a second one
  // until it lifts.
  active_ = ActiveTouch{Touch{id, worldPoint, worldPoint}, nullptr};
  if (touchListeners_.empty()) return;

  std::unordered_map<Node*, std::vector<std::shared_ptr<TouchListener>>> byNode;
  // These shared pointers keep the listeners alive through the walk, even when a call-back drops
  // their bindings.
  for (const auto& b : touchListeners_) byNode[b.node].push_back(b.listener);
  const auto stillBound = [this](const std::shared_ptr<TouchListener>& l, Node* n) {
    return std::any_of(touchListeners_.begin(), touchListeners_.end(),
                       [&](const auto& b) { return b.listener == l && b.node == n; });
  };

  for (Node* node : nodesTopmostFirst()) {
    auto it = byNode.find(node);
    if (it == byNode.end()) continue;
    for (const auto& listener : it->second) {
      // A call-back before this one may have switched input off or removed listeners.
      if (!active_ || active_->touch.id != id) return;
      // The binding is checked before the node is asked whether it runs: once the binding is gone
      // the node may be destroyed, and its pointer must not be followed.
      if (!listener->onTouchBegan || !stillBound(listener, node) || !node->isRunning()) continue;
      const Touch touch = active_->touch;
      // A listener that switches input off inside its own call-back has ended the touch, so its
      // true answer claims nothing.
      if (!listener->onTouchBegan(touch) || !active_) continue;
      // The first claimer gets the moves and the end. A claimer that does not swallow lets
      // the listeners below see the touch-down too, but they get nothing more of it.
      if (!active_->claimer) active_->claimer = listener;
      if (listener->swallowTouches) return;
    }
  }
}

namespace {

template <class Bindings>
Node* boundNode(const Bindings& bindings, const std::shared_ptr<TouchListener>& l) {
  for (const auto& b : bindings) {
    if (b.listener == l) return b.node;
  }
  return nullptr;
}

}  // namespace

void EventDispatcher::touchMove(int id, Vec2 worldPoint) {
  if (!enabled_ || !active_ || active_->touch.id != id) return;
  active_->touch.location = worldPoint;
  // The local copy keeps the listener alive during its call-back, which may remove its own
  // binding.
  const std::shared_ptr<TouchListener> claimer = active_->claimer;
  if (!claimer) return;
  Node* node = boundNode(touchListeners_, claimer);
  const Touch touch = active_->touch;
  if (node == nullptr) {
    active_->claimer.reset();
  } else if (!node->isRunning()) {
    // Its node left the running scene: the claim is over, the finger stays tracked.
    active_->claimer.reset();
    if (claimer->onTouchCancelled) claimer->onTouchCancelled(touch);
  } else if (claimer->onTouchMoved) {
    claimer->onTouchMoved(touch);
  }
}

void EventDispatcher::touchUp(int id, Vec2 worldPoint) {
  if (!enabled_ || !active_ || active_->touch.id != id) return;
  Touch touch = active_->touch;
  touch.location = worldPoint;
  const std::shared_ptr<TouchListener> claimer = active_->claimer;
  // Cleared before the call-back, so switching input off from inside it does not send a cancel on
  // top of the end.
  active_.reset();
  if (!claimer) return;
  Node* node = boundNode(touchListeners_, claimer);
  if (node == nullptr) return;
  if (!node->isRunning()) {
    if (claimer->onTouchCancelled) claimer->onTouchCancelled(touch);
  } else if (claimer->onTouchEnded) {
    claimer->onTouchEnded(touch);
  }
}

void EventDispatcher::keyReleased(KeyCode key) {
  if (!enabled_) return;
  // Listeners added by a call-back are not in the snapshot and wait for the next key; those
  // removed by one are skipped through the check below.
  const auto snapshot = keyListeners_;
  for (const auto& b : snapshot) {
    if (!enabled_) return;
    const bool bound = std::any_of(keyListeners_.begin(), keyListeners_.end(), [&](const auto& k) {
      return k.listener == b.listener && k.node == b.node;
    });
    if (bound && b.node->isRunning() && b.listener->onKeyReleased) b.listener->onKeyReleased(key);
  }
}

void EventDispatcher::setEnabled(bool enabled) {
  enabled_ = enabled;
  // The flag is already off when the cancel call-back runs. A finger still down when input comes
  // back is no longer tracked, so its moves are dropped until it goes down anew.
  if (!enabled) cancelActive();
}

void EventDispatcher::cancelActive() {
  if (!active_) return;
  const Touch touch = active_->touch;
  const std::shared_ptr<TouchListener> claimer = active_->claimer;
  active_.reset();
  if (claimer && boundNode(touchListeners_, claimer) != nullptr && claimer->onTouchCancelled) {
    claimer->onTouchCancelled(touch);
  }
}

}  // namespace fw
