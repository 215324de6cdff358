#pragma once

#include <memory>

#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace fw {

// A full-screen node: content size is the visible size, anchor (0.5, 0.5), and its position
// places its bottom-left corner (the anchor is only the pivot of scale and rotation).
//
// A layer that listens to input (listenToInput) gets the touches and keys of the running
// scene through the operations below, which screens override.
class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
  // Screens build their nodes here; returns false when building failed.
  virtual bool init() { return true; }

  // A finger went down: true claims the touch, and its moves and its end come here too.
  virtual bool onTouchBegan(const Touch& touch);
  virtual void onTouchMoved(const Touch& touch);
  virtual void onTouchEnded(const Touch& touch);
  // The touch was taken away (input switched off mid-drag, the layer left the scene): by
  // default it ends like a lifted finger, so nothing waits for a release that never comes.
  virtual void onTouchCancelled(const Touch& touch);
  virtual void onKeyReleased(KeyCode key);

  // Binds a one-by-one touch listener that swallows its touches and a key listener to this
  // layer (they go with it); they call the operations above.
  void listenToInput();
};

}  // namespace fw
