// Frames started from what stayed the same since the last frame, drawn once and kept.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

void StillPixels::release() {
  forget();
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  target_ = nullptr;
  owner_ = nullptr;
  refused_ = false;
}

std::size_t StillPixels::bytesHeld() const {
  const std::size_t target =
      target_ != nullptr ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4
                         : 0;
  return pixels_.capacity() * sizeof(std::uint32_t) + target;
}

void Renderer::startFromStill() {
  StillPixels& s = *still_;
  const bool onGpu = pixels_ == nullptr;
  const int w = static_cast<int>(std::lround(frame_.width));
  const int h = static_cast<int>(std::lround(frame_.height));
  if (s.width_ != w || s.height_ != h || s.filtered_ != filtered_ ||
      (s.target_ != nullptr && s.owner_ != sdl_)) {
    s.release();
    s.width_ = w, s.height_ = h, s.filtered_ = filtered_;
  }
  // This frame's pictures as drawn, after what it starts from.
  std::vector<StillPixels::Item> items(held_.size() + 1);
  // The clear's colour, when the frame was cleared here.
  StillPixels::Item& base = items[0];
  base.r = base_[0], base.g = base_[1], base.b = base_[2], base.a = base_[3];
  base.clipOn = cleared_;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    const Held& hd = held_[i];
    // Drawn into pixels, a renderer's copy is not drawn here.
    if ((hd.gpu != nullptr) == !onGpu || hd.into.texture == nullptr) return s.forget();
    StillPixels::Item& it = items[i + 1];
    const Into& into = hd.into;
    it.texture = into.texture;
    it.pixels = into.texture->pixelsVersion;
    it.copy = hd.gpu;
    if (onGpu) {
      for (int c = 0; c < 4; ++c) {
        const SDL_Vertex& q = hd.v[c];
        const float f[4] = {q.position.x, q.position.y, q.tex_coord.x, q.tex_coord.y};
        std::copy(f, f + 4, it.at + 4 * c);
      }
      const SDL_Color& c = hd.v[0].color;
      it.r = c.r, it.g = c.g, it.b = c.b, it.a = c.a;
    } else {
      const Affine& m = into.toFrame;
      const float f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
      std::copy(f, f + 6, it.at);
      it.r = into.r, it.g = into.g, it.b = into.b, it.a = into.a;
    }
    it.blend = hd.blendMode;
    it.clipOn = hd.clip.on;
    const int c[4] = {hd.clip.x, hd.clip.y, hd.clip.w, hd.clip.h};
    std::copy(c, c + 4, it.clip);
  }
  // Kept pixels still hold when this frame starts with what made them.
  std::size_t reuse = 0;
  if (s.count_ > 0 && s.count_ <= items.size() &&
      std::equal(s.kept_.begin(), s.kept_.begin() + static_cast<std::ptrdiff_t>(s.count_),
                 items.begin())) {
    reuse = s.count_;
  } else {
    s.count_ = 0;
  }
  // What has stayed the same since the last frame.
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(items.begin(), items.end(), s.last_.begin(), s.last_.end()).first -
      items.begin());
  s.last_ = items;
  if (reuse > 0) {
    ++s.framesReused_;
    s.picturesReused_ += static_cast<long>(reuse - 1);
  }
  // Held pictures already in the kept pixels, and those that stayed still.
  const std::size_t drawn = reuse > 0 ? reuse - 1 : 0;
  const std::size_t still = same > 0 ? same - 1 : 0;
  std::vector<Held> all = std::move(held_);
  if (still > drawn) {
    // More has stayed still than is kept: drawn up to there and kept, where the kept pixels
    // owe nothing to what lay under the frame.
    int holds[4] = {0, 0, 0, 0};
    if (cleared_) {
      holds[2] = w, holds[3] = h;
    } else {
      const auto area = [](const int* b) { return static_cast<long>(b[2] - b[0]) * (b[3] - b[1]); };
      for (std::size_t i = 0; i < still; ++i) {
        const int* b = all[i].hides;
        if (b[2] > b[0] && b[3] > b[1] && area(b) > area(holds)) std::copy(b, b + 4, holds);
      }
    }
    held_.assign(all.begin() + static_cast<std::ptrdiff_t>(drawn),
                 all.begin() + static_cast<std::ptrdiff_t>(still));
    if (holds[2] > holds[0] && holds[3] > holds[1] && keepStill(reuse > 0)) {
      s.kept_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(same));
      s.count_ = same;
      // Rows whose pixel centres lie on a kept quad's top or bottom edge are drawn as in the
      // window where the render target settles them the other way.
      std::vector<int> rows;
      for (std::size_t i = 0; onGpu && targetsUpsideDown_ && i < still; ++i) {
        const SDL_Vertex* v = all[i].v;
        for (int e = 0; e < 4; ++e) {
          const float y = v[e].position.y;
          const float off = y - std::floor(y) - 0.5f;
          // Within what a rasterizer's sub-pixel grid (1/256) tells apart.
          const int row = static_cast<int>(std::floor(y));
          if (y == v[(e + 1) % 4].position.y && std::abs(off) <= 1.0f / 256 && row >= holds[1] &&
              row < holds[3]) {
            rows.push_back(row);
          }
        }
      }
      std::sort(rows.begin(), rows.end());
      s.copied_.clear();
      int from = holds[1];
      for (std::size_t i = 0; i <= rows.size(); ++i) {
        const int to = i < rows.size() ? rows[i] : holds[3];
        if (to > from) s.copied_.push_back({holds[0], from, holds[2], to});
        from = std::max(from, to + 1);
      }
    } else {
      held_.clear();
      s.count_ = 0;
    }
  }
  // The kept pictures are drawn as before where the kept pixels do not hold, and the kept
  // pixels copied over them where they do (leaving out what they hide there).
  held_ = std::move(all);
  if (s.count_ == 0) return;
  std::vector<Held> copies;
  for (const std::array<int, 4>& b : s.copied_) {
    Held copy{onGpu ? s.target_ : nullptr,
              SDL_BLENDMODE_NONE,
              {},
              ClipState{true, b[0], b[1], b[2] - b[0], b[3] - b[1]},
              {b[0], b[1], b[2], b[3]},
              Into{},
              false,
              true};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const SDL_Color white{255, 255, 255, 255};
    copy.v[0] = {{0, fh}, white, {0, 1}};
    copy.v[1] = {{fw, fh}, white, {1, 1}};
    copy.v[2] = {{fw, 0}, white, {1, 0}};
    copy.v[3] = {{0, 0}, white, {0, 0}};
    copies.push_back(copy);
  }
  held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(s.count_ - 1), copies.begin(),
               copies.end());
}

bool Renderer::keepStill(bool onTop) {
  StillPixels& s = *still_;
  const int w = s.width_, h = s.height_;
  if (pixels_ != nullptr) {
    // Drawn into a frame of the kept pixels instead of this one.
    s.pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormatFrom(s.pixels_.data(), w, h, 32, w * 4,
                                                           pixels_->format->format);
    if (kept == nullptr) return false;
    if (sdl_ != nullptr) {
      sendBatch();
      SDL_RenderFlush(sdl_);
    }
    if (!onTop) {
      SDL_FillRect(
          kept, nullptr,
          SDL_MapRGBA(kept->format, base_[0], base_[1], base_[2], cleared_ ? base_[3] : 255));
    }
    SDL_Surface* const frame = std::exchange(pixels_, kept);
    // Kept whole, even in a frame drawn again only where it changed.
    std::vector<PixelArea> areas = std::exchange(areas_, {});
    drawHeldNow();
    areas_ = std::move(areas);
    pixels_ = frame;
    SDL_FreeSurface(kept);
    return true;
  }
  if (s.target_ == nullptr) {
    if (s.refused_ || sdl_ == nullptr) return false;
    if (SDL_RenderTargetSupported(sdl_)) {
      s.target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    }
    if (s.target_ == nullptr) {
      // Drawn whole from now on.
      s.refused_ = true;
      return false;
    }
    s.owner_ = sdl_;
    SDL_SetTextureBlendMode(s.target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(s.target_, SDL_ScaleModeNearest);
    onTop = false;
  }
  sendBatch();
  // The target has a clip of its own, none at first; the one before comes back after it.
  SDL_Texture* const was = SDL_GetRenderTarget(sdl_);
  const ClipState clip = sdlClip_;
  if (SDL_SetRenderTarget(sdl_, s.target_) != 0) {
    s.release();
    s.refused_ = true;
    return false;
  }
  sdlClip_ = {};
  if (!onTop) {
    SDL_SetRenderDrawColor(sdl_, base_[0], base_[1], base_[2], cleared_ ? base_[3] : 255);
    SDL_RenderClear(sdl_);
    ++drawCalls_;
  }
  drawHeldNow();
  sendBatch();
  SDL_SetRenderTarget(sdl_, was);
  sdlClip_ = clip;
  return true;
}

void Renderer::copyKept(const ClipState& clip) const {
  const StillPixels& s = *still_;
  const int x0 = std::max(clip.on ? clip.x : 0, 0);
  const int x1 = std::min(clip.on ? clip.x + clip.w : s.width_, std::min(s.width_, pixels_->w));
  const int y0 = std::max(clip.on ? clip.y : 0, 0);
  const int y1 = std::min(clip.on ? clip.y + clip.h : s.height_, std::min(s.height_, pixels_->h));
  if (x1 <= x0) return;
  auto* const frame = static_cast<Uint8*>(pixels_->pixels);
  for (int y = y0; y < y1; ++y) {
    std::memcpy(frame + static_cast<std::ptrdiff_t>(y) * pixels_->pitch +
                    static_cast<std::ptrdiff_t>(x0) * 4,
                s.pixels_.data() +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width_) +
                    static_cast<std::size_t>(x0),
                static_cast<std::size_t>(x1 - x0) * 4);
  }
}

}  // namespace fw
