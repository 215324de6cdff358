#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"

namespace fw {

// Draws solid rectangles in its own coordinates.
class DrawNode : public Node {
 public:
  static std::shared_ptr<DrawNode> create(float lineWidth = 1);
  explicit DrawNode(float lineWidth = 1);

  // A filled rectangle given by two opposite corners.
  void drawSolidRect(Vec2 corner1, Vec2 corner2, Color4F color);
  void clear() { rects_.clear(); }
  // Bounds of everything drawn, in the node's own coordinates (empty size when nothing).
  Rect drawnBounds() const;
  float lineWidth() const { return lineWidth_; }

  void draw(Renderer& renderer, const Affine& toWorld) override;

 private:
  struct SolidRect {
    Rect rect;
    Color4F color;
  };
  float lineWidth_;
  std::vector<SolidRect> rects_;
};

}  // namespace fw
