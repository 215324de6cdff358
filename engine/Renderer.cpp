#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Texture.h"

namespace fw {

namespace {

Uint8 toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color4F c) {
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX());
  const float y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX());
  const float y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Pixel edges clamped to the frame, so a window parked far away cannot overflow an int.
int pixelEdge(float v, float limit) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, limit)));
}

// Inside a clip window that shows nothing (parked away, or nested windows that miss).
bool clippedAway(const std::vector<Rect>& clips) {
  return !clips.empty() && (clips.back().size.width <= 0 || clips.back().size.height <= 0);
}

// Quads wholly outside the frame are skipped: scenes park many nodes far away.
bool offFrame(const SDL_Vertex (&v)[4], Size frame) {
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (const SDL_Vertex& q : v) {
    x0 = std::min(x0, q.position.x);
    x1 = std::max(x1, q.position.x);
    y0 = std::min(y0, q.position.y);
    y1 = std::max(y1, q.position.y);
  }
  return !(x1 > 0 && y1 > 0 && x0 < frame.width && y0 < frame.height);
}

// Corners go round the quad. The software renderer copies a quad as a rectangle (a plain,
// fast blit) only when its two triangles share the top-left to bottom-right diagonal, so
// split along whichever diagonal that is.
const int* quadIndices(const SDL_Vertex (&v)[4]) {
  static constexpr int kAlong02[6] = {0, 1, 2, 0, 2, 3};
  static constexpr int kAlong13[6] = {1, 2, 3, 1, 3, 0};
  const float dx = v[0].position.x - v[2].position.x;
  const float dy = v[0].position.y - v[2].position.y;
  return dx * dy > 0 ? kAlong02 : kAlong13;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, Size frameSize, Size designSize)
    : sdl_(sdl), frame_(frameSize), design_(designSize) {
  // Without a design size the frame is the design.
  if (design_.width <= 0 || design_.height <= 0) design_ = frame_;
}

Vec2 Renderer::toPixel(Vec2 world) const {
  return {world.x * frame_.width / design_.width,
          frame_.height - world.y * frame_.height / design_.height};
}

void Renderer::clear(Color4F color) {
  const SDL_Color c = toSdl(color);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(sdl_);
}

void Renderer::drawTexture(Texture& texture, const Affine& toWorld, std::uint8_t opacity,
                           Color3B color, bool flipX, bool flipY, bool additive) {
  if (opacity == 0 || texture.width <= 0 || texture.height <= 0) return;
  if (clippedAway(clips_)) return;

  const auto w = static_cast<float>(texture.width);
  const auto h = static_cast<float>(texture.height);
  // Content y goes up, picture rows go down: the content's top edge samples row 0.
  const float uLeft = flipX ? 1.0f : 0.0f;
  const float uRight = 1.0f - uLeft;
  const float vTop = flipY ? 1.0f : 0.0f;
  const float vBottom = 1.0f - vTop;
  const SDL_Color c{color.r, color.g, color.b, opacity};
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const SDL_FPoint uv[4] = {{uLeft, vBottom}, {uRight, vBottom}, {uRight, vTop}, {uLeft, vTop}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = toPixel(toWorld.apply(corners[i]));
    v[i] = {{p.x, p.y}, c, uv[i]};
  }
  if (offFrame(v, frame_)) return;
  SDL_Texture* gpu = texture.gpuFor(sdl_);
  if (gpu == nullptr) return;
  SDL_SetTextureBlendMode(gpu, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, gpu, v, 4, quadIndices(v), 6);
}

void Renderer::drawSolidRect(const Affine& toWorld, const Rect& rect, Color4F color) {
  if (clippedAway(clips_)) return;
  const SDL_Color c = toSdl(color);
  if (c.a == 0) return;
  const Vec2 corners[4] = {{rect.minX(), rect.minY()},
                           {rect.maxX(), rect.minY()},
                           {rect.maxX(), rect.maxY()},
                           {rect.minX(), rect.maxY()}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = toPixel(toWorld.apply(corners[i]));
    v[i] = {{p.x, p.y}, c, {0, 0}};
  }
  if (offFrame(v, frame_)) return;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, nullptr, v, 4, quadIndices(v), 6);
}

void Renderer::drawSprite(Texture& texture, Vec2 worldCentre, float size, float rotationDeg,
                          Color4F color, bool additive) {
  if (!(size > 0) || texture.width <= 0 || texture.height <= 0) return;
  if (clippedAway(clips_)) return;
  const SDL_Color c = toSdl(color);
  if (c.a == 0) return;

  const float half = size / 2;
  const float rad = rotationDeg * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad);
  const float sn = std::sin(rad);
  const Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // Clockwise as drawn, with y up.
    const Vec2 q{corners[i].x * cs + corners[i].y * sn, -corners[i].x * sn + corners[i].y * cs};
    const Vec2 p = toPixel(worldCentre + q);
    v[i] = {{p.x, p.y}, c, uv[i]};
  }
  if (offFrame(v, frame_)) return;
  SDL_Texture* gpu = texture.gpuFor(sdl_);
  if (gpu == nullptr) return;
  SDL_SetTextureBlendMode(gpu, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, gpu, v, 4, quadIndices(v), 6);
}

void Renderer::pushClip(const Rect& worldRect) {
  Rect r = worldRect;
  if (r.size.width < 0 || r.size.height < 0 || std::isnan(r.size.width) ||
      std::isnan(r.size.height)) {
    r.size = {0, 0};
  }
  clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r));
  applyClip();
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  const Vec2 topLeft = toPixel({r.minX(), r.maxY()});
  const Vec2 bottomRight = toPixel({r.maxX(), r.minY()});
  const int x0 = pixelEdge(topLeft.x, frame_.width);
  const int y0 = pixelEdge(topLeft.y, frame_.height);
  const int x1 = pixelEdge(bottomRight.x, frame_.width);
  const int y1 = pixelEdge(bottomRight.y, frame_.height);
  if (x1 <= x0 || y1 <= y0) {
    // SDL reads an empty clip rectangle as "no clipping"; the draw calls skip instead.
    clips_.back().size = {0, 0};
    SDL_Rect none{0, 0, 1, 1};
    SDL_RenderSetClipRect(sdl_, &none);
    return;
  }
  SDL_Rect px{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(sdl_, &px);
}

void Renderer::fillFrame(Color4F color) {
  if (clippedAway(clips_)) return;
  const SDL_Color c = toSdl(color);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(sdl_, nullptr);
}

void Renderer::present() {
  SDL_RenderPresent(sdl_);
}

}  // namespace fw
