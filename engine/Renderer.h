#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Renderer;

namespace fw {

struct Texture;
class View;

// Draws design-space geometry through an SDL renderer (a window's, or a software one on a
// surface for offscreen frames); design points are stretched to the frame by exact fit.
class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, Size frameSize, Size designSize);

  SDL_Renderer* sdl() const { return sdl_; }
  void clear(Color4F color);
  // A textured quad: the content rectangle (0, 0, w, h) mapped by toWorld.
  void drawTexture(Texture& texture, const Affine& toWorld, std::uint8_t opacity, Color3B color,
                   bool flipX, bool flipY, bool additive = false);
  void drawSolidRect(const Affine& toWorld, const Rect& rect, Color4F color);
  // A quad of texture centred at a world point (particles).
  void drawSprite(Texture& texture, Vec2 worldCentre, float size, float rotationDeg,
                  Color4F color, bool additive);
  // Clip rectangles in world coordinates; nested ones intersect.
  void pushClip(const Rect& worldRect);
  void popClip();
  void fillFrame(Color4F color);
  void present();

  Vec2 toPixel(Vec2 world) const;

 private:
  void applyClip();
  SDL_Renderer* sdl_;
  Size frame_;
  Size design_;
  std::vector<Rect> clips_;
};

}  // namespace fw
