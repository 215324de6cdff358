/*
 * Makes the game's view and converts points between design units (y up) and frame pixels (y down),
 * scaling each axis on its own. The factory and the context attributes are single process-wide
 * values, so a backend has to register its factory before create runs for it to be used.
 */
#include "engine/GLView.h"

#include <utility>

namespace fw {

namespace {

// Built on first use, so a static initialiser elsewhere can register a factory early.
GLView::Factory& factory() {
  static GLView::Factory f;
  return f;
}

GLContextAttrs& contextAttrs() {
  static GLContextAttrs attrs;
  return attrs;
}

}  // namespace

std::shared_ptr<GLView> GLView::create(const std::string& name) {
  if (factory()) return factory()(name);
  // No backend registered one: a plain frame of the design size.
  return std::make_shared<GLView>(name, Size{768, 1024});
}

void GLView::setFactory(Factory f) {
  factory() = std::move(f);
}
void GLView::setGLContextAttrs(GLContextAttrs attrs) {
  contextAttrs() = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
  return contextAttrs();
}

GLView::GLView(std::string name, Size frameSize)
    : name_(std::move(name)), frameSize_(frameSize), design_(frameSize) {}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  (void)policy;  // exact fit is the only policy
  design_ = {width, height};
}

// With a 768x1024 design on a 384x512 frame, (768, 1024) becomes (384, 0).
Vec2 GLView::designToPixel(Vec2 design) const {
  if (design_.width <= 0 || design_.height <= 0) return {0, 0};
  const float sx = frameSize_.width / design_.width;
  const float sy = frameSize_.height / design_.height;
  return {design.x * sx, frameSize_.height - design.y * sy};
}

Vec2 GLView::pixelToDesign(Vec2 pixel) const {
  if (frameSize_.width <= 0 || frameSize_.height <= 0) return {0, 0};
  const float sx = design_.width / frameSize_.width;
  const float sy = design_.height / frameSize_.height;
  return {pixel.x * sx, (frameSize_.height - pixel.y) * sy};
}

}  // namespace fw
