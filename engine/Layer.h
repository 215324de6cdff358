#pragma once

#include <memory>

#include "engine/Node.h"

namespace fw {

// A full-screen node: content size is the visible size, anchor (0.5, 0.5), and its position
// places its bottom-left corner (the anchor is only the pivot of scale and rotation).
class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
  // Screens build their nodes here; returns false when building failed.
  virtual bool init() { return true; }
};

}  // namespace fw
