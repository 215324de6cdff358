/*
 * Converts points between a design resolution and the frame's pixels, and keeps two process-wide
 * settings: the function that makes views and the requested surface attributes. A factory has to
 * be set before create is called to have a say in it; an empty one leaves the plain frame.
 */
#include "engine/View.h"

#include <utility>

namespace fw {

namespace {

// A local static is built on first use, so setFactory works even while other globals are still
// being initialised.
View::Factory& factory() {
  static View::Factory f;
  return f;
}

SurfaceAttributes& surfaceAttributes() {
  static SurfaceAttributes attrs;
  return attrs;
}

}  // namespace

std::shared_ptr<View> View::create(const std::string& name) {
  if (factory()) return factory()(name);
  // No backend registered one: a plain frame of the design size.
  return std::make_shared<View>(name, Size{768, 1024});
}

void View::setFactory(Factory f) {
  factory() = std::move(f);
}
void View::setSurfaceAttributes(SurfaceAttributes attrs) {
  surfaceAttributes() = attrs;
}
SurfaceAttributes View::getSurfaceAttributes() {
  return surfaceAttributes();
}

View::View(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), design_(frameSize) {}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  (void)policy;  // exact fit is the only policy
  design_ = {width, height};
}

// A 768x1024 design on a 384x512 frame scales by 0.5, so design (100, 200) gives pixel (50, 412),
// with y flipped.
Vec2 View::designToPixel(Vec2 design) const {
  if (design_.width <= 0 || design_.height <= 0) return {0, 0};
  const float sx = frameSize_.width / design_.width;
  const float sy = frameSize_.height / design_.height;
  return {design.x * sx, frameSize_.height - design.y * sy};
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return {0, 0};
  const float sx = design_.width / frameSize_.width;
  const float sy = design_.height / frameSize_.height;
  return {pixel.x * sx, (frameSize_.height - pixel.y) * sy};
}

}  // namespace fw
