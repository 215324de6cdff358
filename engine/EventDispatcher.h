#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Geometry.h"

namespace fw {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;       // world (design) coordinates
  Vec2 startLocation;  // where the finger went down
};

// One-by-one touch listener: a touch it claims on touch-down (onTouchBegan answers true)
// brings it that touch's moves and its end.
struct TouchListener {
  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  // Input was switched off or the listener's node left the scene while the finger was down.
  std::function<void(const Touch&)> onTouchCancelled;
  bool swallowTouches = true;
};

enum class KeyCode { Back, Other };

struct KeyListener {
  std::function<void(KeyCode)> onKeyReleased;
};

// Routes input to listeners bound to nodes of the running scene, topmost node first.
// Only one finger is tracked: another finger is ignored until the first one is lifted.
class EventDispatcher {
 public:
  // The listener lives as long as its node (or until removed); it hears nothing while the
  // node is not in the running scene.
  void addTouchListener(std::shared_ptr<TouchListener> listener, Node* node);
  void addKeyListener(std::shared_ptr<KeyListener> listener, Node* node);
  void removeListenersFor(Node* node);

  void touchDown(int id, Vec2 worldPoint);
  void touchMove(int id, Vec2 worldPoint);
  void touchUp(int id, Vec2 worldPoint);
  void keyReleased(KeyCode key);

  // While off, every event is dropped; a touch in progress is cancelled.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool hasActiveTouch() const { return active_.has_value(); }

  // Set by the director: the scene whose nodes may hear input.
  void setRunningScene(Node* scene) { scene_ = scene; }

 private:
  template <class L>
  struct Binding {
    std::shared_ptr<L> listener;
    Node* node;
  };
  struct ActiveTouch {
    Touch touch;
    std::shared_ptr<TouchListener> claimer;  // empty: nobody claimed it
  };
  std::vector<Node*> nodesTopmostFirst() const;
  void cancelActive();

  std::vector<Binding<TouchListener>> touchListeners_;
  std::vector<Binding<KeyListener>> keyListeners_;
  std::optional<ActiveTouch> active_;
  Node* scene_ = nullptr;
  bool enabled_ = true;
};

}  // namespace fw
