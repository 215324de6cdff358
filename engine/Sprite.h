#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"

namespace fw {

struct Texture;

// A picture. Its content size is the picture's size in pixels and its default anchor is
// the centre; children are placed in its content coordinates.
class Sprite : public Node {
 public:
  // A sprite showing the picture file; a missing picture shows the placeholder.
  static std::shared_ptr<Sprite> create(const std::string& picture);
  // An empty sprite: no picture, zero size (used to carry actions).
  static std::shared_ptr<Sprite> create();
  Sprite();

  // Changes the picture by file name; the content size follows the new picture.
  void setPicture(const std::string& picture);
  std::string pictureName() const override { return pictureName_; }
  void setFlippedX(bool f) { flipX_ = f; }
  bool isFlippedX() const { return flipX_; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedY() const { return flipY_; }

  void draw(Renderer& renderer, const Affine& toWorld) override;

 private:
  std::string pictureName_;
  std::shared_ptr<Texture> texture_;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace fw
