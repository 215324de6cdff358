#pragma once

#include <memory>

#include "engine/Node.h"

namespace fw {

class DrawNode;

// Draws its children only inside its stencil's drawn rectangles. The stencil is kept as a
// child (so it can be moved and run actions in the clipping node's coordinates) but is never
// drawn itself.
class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create(std::shared_ptr<DrawNode> stencil);
  explicit ClippingNode(std::shared_ptr<DrawNode> stencil);

  DrawNode* getStencil() const { return stencil_.get(); }
  // The window in world (design) coordinates that the children show through.
  Rect clipRectInWorld() const;

  void visit(Renderer& renderer, const Affine& parentToWorld) override;

 private:
  std::shared_ptr<DrawNode> stencil_;
};

}  // namespace fw
