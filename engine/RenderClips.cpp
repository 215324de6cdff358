// The nodes' clip windows: nested in design space, kept as frame pixels, told to SDL.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/RenderQuads.h"

namespace fw {

using render::pixelEdge;

namespace {

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX());
  const float y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX());
  const float y1 = std::min(a.maxY(), b.maxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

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
  // Held pictures keep the clip they were drawn under; without holding, what is queued goes
  // out under the old clip first.
  if (!cull_) flush();
  if (clips_.empty()) {
    if (record_ != nullptr) *record_ << "clip none\n";
    clip_ = {};
  } else {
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
      if (record_ != nullptr) *record_ << "clip 0 0 0 0\n";
      clip_ = {true, 0, 0, 1, 1};
    } else {
      if (record_ != nullptr) {
        *record_ << "clip " << x0 << ' ' << y0 << ' ' << x1 - x0 << ' ' << y1 - y0 << '\n';
      }
      clip_ = {true, x0, y0, x1 - x0, y1 - y0};
    }
  }
  mix('k');
  const int clip[5] = {clip_.on ? 1 : 0, clip_.x, clip_.y, clip_.w, clip_.h};
  mix(clip);
  if (!cull_) setSdlClip(clip_);
}

void Renderer::setSdlClip(const ClipState& clip) {
  if (clip == sdlClip_ || sdl_ == nullptr) return;
  sendBatch();
  sdlClip_ = clip;
  if (!clip.on) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
  SDL_RenderSetClipRect(sdl_, &r);
}

}  // namespace fw
