/*
 * Collects filled rectangles in the node's own coordinates and passes them to the renderer on each
 * draw, faded by the node's opacity.
 */
#include "engine/DrawNode.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace fw {

std::shared_ptr<DrawNode> DrawNode::create(float lineWidth) {
  return std::make_shared<DrawNode>(lineWidth);
}

DrawNode::DrawNode(float lineWidth) : lineWidth_(lineWidth) {}

// Any two opposite corners will do, because sorting them keeps width and height from going
// negative: (5, 1) and (2, 4) become x 2, y 1, 3 wide, 3 high.
void DrawNode::drawSolidRect(Vec2 corner1, Vec2 corner2, Color4F color) {
  const float x0 = std::min(corner1.x, corner2.x);
  const float y0 = std::min(corner1.y, corner2.y);
  const float x1 = std::max(corner1.x, corner2.x);
  const float y1 = std::max(corner1.y, corner2.y);
  rects_.push_back({{x0, y0, x1 - x0, y1 - y0}, color});
}

Rect DrawNode::drawnBounds() const {
  if (rects_.empty()) return {};
  float x0 = rects_.front().rect.minX(), y0 = rects_.front().rect.minY();
  float x1 = rects_.front().rect.maxX(), y1 = rects_.front().rect.maxY();
  for (const SolidRect& r : rects_) {
    x0 = std::min(x0, r.rect.minX());
    y0 = std::min(y0, r.rect.minY());
    x1 = std::max(x1, r.rect.maxX());
    y1 = std::max(y1, r.rect.maxY());
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void DrawNode::draw(Renderer& renderer, const Affine& toWorld) {
  const float opacity = static_cast<float>(getOpacity()) / 255.0f;
  for (const SolidRect& r : rects_) {
    // The fade works on a copy, so the stored colour keeps its own alpha for the next draw.
    Color4F c = r.color;
    c.a *= opacity;
    renderer.drawSolidRect(toWorld, r.rect, c);
  }
}

}  // namespace fw
