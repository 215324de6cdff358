#include "engine/ClippingNode.h"

#include "engine/DrawNode.h"
#include "engine/Renderer.h"

namespace fw {

std::shared_ptr<ClippingNode> ClippingNode::create(std::shared_ptr<DrawNode> stencil) {
  return std::make_shared<ClippingNode>(std::move(stencil));
}

ClippingNode::ClippingNode(std::shared_ptr<DrawNode> stencil) : stencil_(std::move(stencil)) {
  // Without a stencil there is no window: nothing shows.
  if (!stencil_) stencil_ = DrawNode::create();
  addChildNode(stencil_, 0);
}

namespace {

// The stencil's rectangles in world coordinates; a hidden or empty stencil opens no window.
Rect windowOf(const DrawNode& stencil, const Affine& stencilToWorld) {
  const Rect bounds = stencil.drawnBounds();
  if (!stencil.isVisible() || bounds.size.width <= 0 || bounds.size.height <= 0) return {};
  return stencilToWorld.applyToRect(bounds);
}

}  // namespace

Rect ClippingNode::clipRectInWorld() const {
  return windowOf(*stencil_, stencil_->nodeToWorldTransform());
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentToWorld) {
  if (!isVisible()) return;
  const Affine toWorld = parentToWorld * nodeToParentTransform();
  // The stencil only shapes the window; it is never drawn.
  const Rect window = windowOf(*stencil_, toWorld * stencil_->nodeToParentTransform());
  if (window.size.width <= 0 || window.size.height <= 0) return;

  renderer.pushClip(window);
  const std::vector<Node*> children = sortedChildren();
  auto it = children.begin();
  for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) {
    if (*it != stencil_.get()) (*it)->visit(renderer, toWorld);
  }
  draw(renderer, toWorld);
  for (; it != children.end(); ++it) {
    if (*it != stencil_.get()) (*it)->visit(renderer, toWorld);
  }
  renderer.popClip();
}

}  // namespace fw
