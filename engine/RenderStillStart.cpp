// Frames started from what stayed the same since the last frame, drawn once and kept.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

void Renderer::startFromStill() {
  StillPixels& s = *still_;
  const int w = pixels_->w, h = pixels_->h;
  if (s.width_ != w || s.height_ != h || s.filtered_ != filtered_) {
    s.forget();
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
    // A renderer's copy is not drawn here.
    if (hd.gpu != nullptr || hd.into.texture == nullptr) return s.forget();
    StillPixels::Item& it = items[i + 1];
    const Into& into = hd.into;
    it.texture = into.texture;
    it.pixels = into.texture->pixelsVersion;
    const Affine& m = into.toFrame;
    const float f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    std::copy(f, f + 6, it.toFrame);
    it.r = into.r, it.g = into.g, it.b = into.b, it.a = into.a;
    it.additive = into.additive;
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
  // The frame's rows to the kept ones (in) or back (out); the renderer's queue lands first.
  auto* const frame = static_cast<Uint8*>(pixels_->pixels);
  const auto copyRows = [&](bool in) {
    if (sdl_ != nullptr) SDL_RenderFlush(sdl_);
    s.pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      Uint8* row = frame + static_cast<std::ptrdiff_t>(y) * pixels_->pitch;
      std::uint32_t* kept =
          s.pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      if (in) {
        std::memcpy(kept, row, static_cast<std::size_t>(w) * 4);
      } else {
        std::memcpy(row, kept, static_cast<std::size_t>(w) * 4);
      }
    }
  };
  if (reuse > 0) {
    copyRows(false);
    ++s.framesReused_;
    s.picturesReused_ += static_cast<long>(reuse - 1);
  }
  // Held pictures already in the pixels, and those that stayed still.
  const std::size_t drawn = reuse > 0 ? reuse - 1 : 0;
  const std::size_t still = same > 0 ? same - 1 : 0;
  std::vector<Held> all = std::move(held_);
  held_.assign(all.begin() + static_cast<std::ptrdiff_t>(drawn), all.end());
  if (still > drawn) {
    // More has stayed still than is kept: drawn up to there and kept.
    held_.assign(all.begin() + static_cast<std::ptrdiff_t>(drawn),
                 all.begin() + static_cast<std::ptrdiff_t>(still));
    drawHeldNow();
    copyRows(true);
    s.kept_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(same));
    s.count_ = same;
    held_.assign(all.begin() + static_cast<std::ptrdiff_t>(still), all.end());
  }
}

}  // namespace fw
