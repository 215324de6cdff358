#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace fw {

// What the game asks of the surface it draws on (colour, depth and stencil bits). SDL's
// renderer chooses its own; the request is kept for the game to read back.
struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamples = 0;
};

enum class ResolutionPolicy { ExactFit };

// The surface the game draws into: a window on desktop, an offscreen frame headless. It maps
// the design resolution onto the frame's pixels.
class View {
 public:
  // Made by the backend that runs the program.
  static std::shared_ptr<View> create(const std::string& name);
  using Factory = std::function<std::shared_ptr<View>(const std::string& name)>;
  static void setFactory(Factory factory);

  static void setSurfaceAttributes(SurfaceAttributes attrs);
  static SurfaceAttributes getSurfaceAttributes();
  // The names the game calls them by.
  static void setGLContextAttrs(SurfaceAttributes attrs) { setSurfaceAttributes(attrs); }
  static SurfaceAttributes getGLContextAttrs() { return getSurfaceAttributes(); }

  View(std::string name, Size frameSize);
  virtual ~View() = default;

  const std::string& getName() const { return name_; }
  // Size of the frame in pixels.
  Size getFrameSize() const { return frameSize_; }
  void setFrameSize(Size s) { frameSize_ = s; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return design_; }
  // Exact fit: design point -> frame pixel (y down) and back.
  Vec2 designToPixel(Vec2 design) const;
  Vec2 pixelToDesign(Vec2 pixel) const;

 private:
  std::string name_;
  Size frameSize_;
  Size design_;
};

}  // namespace fw
