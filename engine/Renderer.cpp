// The drawing calls nodes make: pictures, particles, rectangles, fills and clears, mapped
// from design points to frame pixels.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

using render::clippedAway;
using render::coveredPixels;
using render::offFrame;
using render::quadIndices;

namespace {

Uint8 toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color4F c) {
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// Whether a picture of `w` x `h` drawn through `toPixel` shows no pixel at all: wholly off
// the frame, shrunk to nothing, or in a clip window off the frame. Such a picture is not
// decoded for the drawing (its pixels may have been let go).
template <class ToPixel>
bool showsNothing(float w, float h, const ToPixel& toPixel, Size frame,
                  const std::vector<Rect>& clips, Size design) {
  if (!clips.empty()) {
    const Rect& c = clips.back();
    if (c.maxX() <= 0 || c.maxY() <= 0 || c.minX() >= design.width || c.minY() >= design.height) {
      return true;
    }
  }
  const Vec2 whole[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  SDL_Vertex v[4]{};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = toPixel(whole[i]);
    v[i].position = {p.x, p.y};
  }
  if (offFrame(v, frame)) return true;
  const float ax = v[1].position.x - v[0].position.x, ay = v[1].position.y - v[0].position.y;
  const float bx = v[3].position.x - v[0].position.x, by = v[3].position.y - v[0].position.y;
  return ax * by - ay * bx == 0;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, Size frameSize, Size designSize, SDL_Surface* pixels)
    : sdl_(sdl), pixels_(pixels), frame_(frameSize), design_(designSize) {
  // Without a design size the frame is the design.
  if (design_.width <= 0 || design_.height <= 0) design_ = frame_;
  // Only a plain 32-bit surface of the frame's size is drawn into directly.
  if (pixels_ != nullptr &&
      (pixels_->format->BytesPerPixel != 4 || SDL_MUSTLOCK(pixels_) ||
       pixels_->w != static_cast<int>(std::lround(frame_.width)) ||
       pixels_->h != static_cast<int>(std::lround(frame_.height)))) {
    pixels_ = nullptr;
  }
  // Drawn into pixels, a part of a picture is the same pixels as the whole one.
  cull_ = pixels_ != nullptr;
  SDL_RendererInfo info;
  if (pixels_ == nullptr && sdl_ != nullptr && SDL_GetRendererInfo(sdl_, &info) == 0) {
    cull_ = true;
    // SDL's software renderer copies a clipped part of a picture exactly only when it copies
    // the picture pixel for pixel; scaled, it rounds the part's edges anew.
    unscaledPiecesOnly_ = info.name != nullptr && SDL_strcmp(info.name, "software") == 0;
    targetsUpsideDown_ = info.name != nullptr && SDL_strncmp(info.name, "opengl", 6) == 0;
  }
}

void Renderer::mixBytes(const void* bytes, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < n; ++i) digest_ = (digest_ ^ b[i]) * 1099511628211ull;
}

void Renderer::mixQuad(const Texture& texture, int blendMode, const SDL_Vertex (&v)[4]) {
  mix('q');
  mix(&texture);
  mix(texture.pixelsVersion);
  mix(blendMode);
  for (const SDL_Vertex& q : v) {
    mix(q.position);
    mix(q.color);
    mix(q.tex_coord);
  }
}

Affine Renderer::frameFromWorld() const {
  return {frame_.width / design_.width, 0, 0, -frame_.height / design_.height, 0, frame_.height};
}

double Renderer::blendedScreens() const {
  const double area = static_cast<double>(frame_.width) * frame_.height;
  return area > 0 ? blendedPixels_ / area : 0;
}

Vec2 Renderer::toPixel(Vec2 world) const {
  return {world.x * frame_.width / design_.width,
          frame_.height - world.y * frame_.height / design_.height};
}

void Renderer::clear(Color4F color) {
  flush();
  const SDL_Color c = toSdl(color);
  mix('c');
  mix(c);
  if (record_ != nullptr) recordFill("clear", c, nullptr);
  const std::uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
  if (deferring()) {
    deferred_.push_back({Deferred::kClear, {}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {}, {}});
    return;
  }
  clearNow(rgba);
}

void Renderer::clearNow(const std::uint8_t (&c)[4]) {
  flush();
  // Everything before is wiped, clip or not: the frame starts from here.
  begun_ = false;
  cleared_ = true;
  std::copy(c, c + 4, base_);
  if (!areas_.empty()) {
    // Drawn again in boxes: the clear only there, as the renderer clears.
    SDL_RenderFlush(sdl_);
    // The renderer leaves a clip of its own on the pixels.
    SDL_SetClipRect(pixels_, nullptr);
    const Uint32 colour = SDL_MapRGBA(pixels_->format, c[0], c[1], c[2], c[3]);
    for (const PixelArea& a : areas_) {
      const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
      SDL_FillRect(pixels_, &r, colour);
    }
    ++drawCalls_;
    return;
  }
  if (sdl_ == nullptr) return;
  SDL_SetRenderDrawColor(sdl_, c[0], c[1], c[2], c[3]);
  SDL_RenderClear(sdl_);
  ++drawCalls_;
}

void Renderer::drawTexture(Texture& texture, const Affine& toWorld, std::uint8_t opacity,
                           Color3B color, bool flipX, bool flipY, bool additive) {
  if (opacity == 0) return;
  if (clippedAway(clips_)) return;
  if (showsNothing(static_cast<float>(texture.width), static_cast<float>(texture.height),
                   [&](Vec2 p) { return toPixel(toWorld.apply(p)); }, frame_, clips_, design_)) {
    return;
  }
  texture.settle();
  texture.drawnIn = Texture::drawings();
  if (texture.kept.w <= 0 || texture.kept.h <= 0) return;

  // Only the kept part of the picture is drawn, where it lies in the whole picture's content
  // rectangle. Content y goes up, picture rows go down: the content's top edge is row 0.
  const auto w = static_cast<float>(texture.width);
  const auto h = static_cast<float>(texture.height);
  const PixelBox& k = texture.kept;
  float x0 = static_cast<float>(k.x);
  float x1 = static_cast<float>(k.x + k.w);
  float y0 = h - static_cast<float>(k.y + k.h);
  float y1 = h - static_cast<float>(k.y);
  if (flipX) {
    x0 = w - static_cast<float>(k.x + k.w);
    x1 = w - static_cast<float>(k.x);
  }
  if (flipY) {
    y0 = static_cast<float>(k.y);
    y1 = static_cast<float>(k.y + k.h);
  }
  const float uLeft = flipX ? 1.0f : 0.0f;
  const float uRight = 1.0f - uLeft;
  const float vTop = flipY ? 1.0f : 0.0f;
  const float vBottom = 1.0f - vTop;
  const SDL_Color c{color.r, color.g, color.b, opacity};
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const SDL_FPoint uv[4] = {{uLeft, vBottom}, {uRight, vBottom}, {uRight, vTop}, {uLeft, vTop}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = toPixel(toWorld.apply(corners[i]));
    v[i] = {{p.x, p.y}, c, uv[i]};
  }
  if (offFrame(v, frame_)) return;
  // An opaque picture drawn whole needs no blending (backdrops, chairs).
  const bool blend = additive || opacity < 255 || !texture.opaque;
  // Nor does the solid inside of a picture (a body, a face): only the rim round it blends.
  constexpr int kLeastSplit = 64 * 64;
  const PixelBox& in = texture.solid;
  const bool split = blend && !additive && opacity == 255 && in.w * in.h >= kLeastSplit;
  // A part of the picture in whole-picture pixels, its corners going round as `v`'s do.
  const auto part = [&](const PixelBox& b, SDL_Vertex (&out)[4]) {
    const int px[4] = {b.x, b.x + b.w, b.x + b.w, b.x};
    const int row[4] = {b.y + b.h, b.y + b.h, b.y, b.y};
    for (int i = 0; i < 4; ++i) {
      const auto x = static_cast<float>(px[i]);
      const auto y = static_cast<float>(row[i]);
      const Vec2 p = toPixel(toWorld.apply({flipX ? w - x : x, flipY ? y : h - y}));
      out[i] = {{p.x, p.y}, c,
                {(x - static_cast<float>(k.x)) / static_cast<float>(k.w),
                 (y - static_cast<float>(k.y)) / static_cast<float>(k.h)}};
    }
  };
  SDL_Vertex inside[4];
  if (split) part(in, inside);
  if (blend) blendedPixels_ += coveredPixels(v, frame_) - (split ? coveredPixels(inside, frame_) : 0);
  const int blendMode =
      blend ? (additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND) : SDL_BLENDMODE_NONE;
  mixQuad(texture, blendMode, v);
  if (record_ != nullptr) recordQuad(texture, blendMode, v);
  if (pixels_ != nullptr && texture.surface != nullptr) {
    // Whole-picture pixels (x right, y down) to content, then to the frame.
    const Affine toContent{flipX ? -1.0f : 1.0f, 0, 0, flipY ? 1.0f : -1.0f, flipX ? w : 0,
                           flipY ? 0 : h};
    const Into into{&texture, frameFromWorld() * toWorld * toContent, c.r, c.g, c.b, c.a,
                    additive};
    if (!cull_) return rasterize(into, clip_);
    return hold(texture, nullptr, blendMode, v, opacity == 255 && !additive, into);
  }
  SDL_Texture* gpu = texture.gpuFor(sdl_);
  if (gpu == nullptr) return;
  if (!cull_) return queue(gpu, blendMode, v);
  // Into pixels, or through the software renderer, a picture goes whole: a copy of a piece of
  // it would round anew.
  if (!split || pixels_ != nullptr || unscaledPiecesOnly_) {
    return hold(texture, gpu, blendMode, v, opacity == 255 && !additive, {});
  }
  // The inside without blending, then the four strips round it; shared corners are worked out
  // from the same numbers, so the pieces meet without a seam. Only the inside hides anything.
  hold(texture, gpu, SDL_BLENDMODE_NONE, inside, true, {});
  const PixelBox strips[4] = {{k.x, k.y, k.w, in.y - k.y},
                              {k.x, in.y + in.h, k.w, k.y + k.h - (in.y + in.h)},
                              {k.x, in.y, in.x - k.x, in.h},
                              {in.x + in.w, in.y, k.x + k.w - (in.x + in.w), in.h}};
  for (const PixelBox& s : strips) {
    if (s.w <= 0 || s.h <= 0) continue;
    SDL_Vertex piece[4];
    part(s, piece);
    hold(texture, gpu, blendMode, piece, false, {});
  }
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
  if (c.a < 255) blendedPixels_ += coveredPixels(v, frame_);
  mix('r');
  mix(c);
  for (const SDL_Vertex& q : v) mix(q.position);
  if (record_ != nullptr) recordFill("rect", c, v);
  flush();
  if (deferring()) {
    deferred_.push_back({Deferred::kRect, {}, {c.r, c.g, c.b, c.a}, clip_, {v[0], v[1], v[2], v[3]}});
    return;
  }
  rectNow(v, clip_);
}

void Renderer::rectNow(const SDL_Vertex (&v)[4], const ClipState& clip) {
  flush();
  if (sdl_ == nullptr) return;
  begun_ = true;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  for (std::size_t i = 0; i < std::max<std::size_t>(areas_.size(), 1); ++i) {
    ClipState within = clip;
    if (!areas_.empty() && !withinArea(areas_[i], within)) continue;
    setSdlClip(within);
    SDL_RenderGeometry(sdl_, nullptr, v, 4, quadIndices(v), 6);
    ++drawCalls_;
  }
}

void Renderer::drawSprite(Texture& texture, Vec2 worldCentre, float size, float rotationDeg,
                          Color4F color, bool additive) {
  if (!(size > 0)) return;
  texture.settle();
  texture.drawnIn = Texture::drawings();
  if (texture.kept.w <= 0 || texture.kept.h <= 0) return;
  if (clippedAway(clips_)) return;
  const SDL_Color c = toSdl(color);
  if (c.a == 0) return;

  const float half = size / 2;
  const float rad = rotationDeg * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad);
  const float sn = std::sin(rad);
  // The whole picture spans size x size; only its kept part is drawn.
  const PixelBox& k = texture.kept;
  const float sx = size / static_cast<float>(texture.width);
  const float sy = size / static_cast<float>(texture.height);
  const float left = -half + static_cast<float>(k.x) * sx;
  const float right = -half + static_cast<float>(k.x + k.w) * sx;
  const float top = half - static_cast<float>(k.y) * sy;
  const float bottom = half - static_cast<float>(k.y + k.h) * sy;
  const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // Clockwise as drawn, with y up.
    const Vec2 q{corners[i].x * cs + corners[i].y * sn, -corners[i].x * sn + corners[i].y * cs};
    const Vec2 p = toPixel(worldCentre + q);
    v[i] = {{p.x, p.y}, c, uv[i]};
  }
  if (offFrame(v, frame_)) return;
  blendedPixels_ += coveredPixels(v, frame_);
  const int blendMode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  mixQuad(texture, blendMode, v);
  if (record_ != nullptr) recordQuad(texture, blendMode, v);
  if (pixels_ != nullptr && texture.surface != nullptr) {
    // Whole-picture pixels to the particle's own frame (centred, y up, rotated), then out.
    const Affine toLocal{sx, 0, 0, -sy, -half, half};
    const Affine spin{cs, -sn, sn, cs, worldCentre.x, worldCentre.y};
    const Into into{&texture, frameFromWorld() * spin * toLocal, c.r, c.g, c.b, c.a, additive};
    if (!cull_) return rasterize(into, clip_);
    return hold(texture, nullptr, blendMode, v, false, into);
  }
  SDL_Texture* gpu = texture.gpuFor(sdl_);
  if (gpu == nullptr) return;
  // Sparks hide nothing (too small to be worth it) but may be hidden.
  if (cull_) return hold(texture, gpu, blendMode, v, false, {});
  queue(gpu, blendMode, v);
}

Renderer::~Renderer() {
  const bool open = frameOpen_ || !held_.empty();
  flush();
  if (open) finishFrame();
}

double Renderer::hiddenScreens() const {
  const double area = static_cast<double>(frame_.width) * frame_.height;
  return area > 0 ? hiddenPixels_ / area : 0;
}

void Renderer::fillFrame(Color4F color) {
  if (clippedAway(clips_)) return;
  flush();
  const SDL_Color c = toSdl(color);
  mix('f');
  mix(c);
  if (record_ != nullptr) recordFill("fill", c, nullptr);
  if (c.a < 255) blendedPixels_ += static_cast<double>(frame_.width) * frame_.height;
  const std::uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
  if (deferring()) {
    deferred_.push_back({Deferred::kFill, {}, {c.r, c.g, c.b, c.a}, clip_, {}});
    return;
  }
  fillNow(rgba, clip_);
}

void Renderer::fillNow(const std::uint8_t (&c)[4], const ClipState& clip) {
  flush();
  if (sdl_ == nullptr) return;
  begun_ = true;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, c[0], c[1], c[2], c[3]);
  for (std::size_t i = 0; i < std::max<std::size_t>(areas_.size(), 1); ++i) {
    ClipState within = clip;
    if (!areas_.empty() && !withinArea(areas_[i], within)) continue;
    setSdlClip(within);
    SDL_RenderFillRect(sdl_, nullptr);
    ++drawCalls_;
  }
}

void Renderer::present() {
  flush();
  finishFrame();
  if (sdl_ != nullptr) SDL_RenderPresent(sdl_);
  // What follows is the next frame.
  begun_ = false;
  cleared_ = false;
}

}  // namespace fw
