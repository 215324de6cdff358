// Pictures held back until a flush, so the parts that later opaque ones hide are left out.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/PixelBands.h"
#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

using render::coveredPixels;
using render::pixelEdge;

namespace {

// The frame-to-texture mapping of a quad, from three of its corners.
struct UvMap {
  double a = 0, b = 0, c = 0, d = 0, tu = 0, tv = 0;
  bool ok = false;
};

UvMap uvMap(const SDL_Vertex (&v)[4]) {
  const double dx1 = v[1].position.x - v[0].position.x, dy1 = v[1].position.y - v[0].position.y;
  const double dx3 = v[3].position.x - v[0].position.x, dy3 = v[3].position.y - v[0].position.y;
  const double det = dx1 * dy3 - dx3 * dy1;
  UvMap m;
  if (std::abs(det) < 1e-12) return m;
  const double du1 = v[1].tex_coord.x - v[0].tex_coord.x, dv1 = v[1].tex_coord.y - v[0].tex_coord.y;
  const double du3 = v[3].tex_coord.x - v[0].tex_coord.x, dv3 = v[3].tex_coord.y - v[0].tex_coord.y;
  m.a = (du1 * dy3 - du3 * dy1) / det;
  m.b = (du3 * dx1 - du1 * dx3) / det;
  m.c = (dv1 * dy3 - dv3 * dy1) / det;
  m.d = (dv3 * dx1 - dv1 * dx3) / det;
  m.tu = v[0].tex_coord.x - m.a * v[0].position.x - m.b * v[0].position.y;
  m.tv = v[0].tex_coord.y - m.c * v[0].position.x - m.d * v[0].position.y;
  m.ok = true;
  return m;
}

// The quad's bounds when it is an upright rectangle (edges along the frame's axes).
bool uprightBounds(const SDL_Vertex (&v)[4], float (&box)[4]) {
  const bool along = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                     v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
  const bool across = v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                      v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y;
  if (!along && !across) return false;
  box[0] = std::min(v[0].position.x, v[2].position.x);
  box[1] = std::min(v[0].position.y, v[2].position.y);
  box[2] = std::max(v[0].position.x, v[2].position.x);
  box[3] = std::max(v[0].position.y, v[2].position.y);
  return box[2] > box[0] && box[3] > box[1];
}

// Enough pieces per picture: past this the rest is drawn whole (what it hides is covered
// again anyway).
constexpr std::size_t kMaxPieces = 24;
// Smaller hiding boxes save less filling than their pieces cost.
constexpr long kMinHidingArea = 48 * 48;
// A piece more is a draw call more: cutting a picture round a box is worth it only when it
// leaves out this much filling (about what a call costs a software rasterizer) per piece added.
constexpr float kPixelsPerCall = 64 * 64;

}  // namespace

void Renderer::hold(const Texture& texture, SDL_Texture* gpu, int blendMode,
                    const SDL_Vertex (&v)[4], bool opaqueDraw, const Into& into) {
  Held h{gpu, blendMode, {v[0], v[1], v[2], v[3]}, clip_, {0, 0, 0, 0}, into, false, false};
  // Which picture, however it is drawn: what a still start compares.
  h.into.texture = &texture;
  float box[4];
  const bool upright = uprightBounds(v, box);
  if (unscaledPiecesOnly_) {
    // Copied pixel for pixel: upright, not mirrored, the kept part's own size.
    const PixelBox& k = texture.kept;
    const bool unscaled = upright && v[0].tex_coord.x == 0 && v[0].tex_coord.y == 1 &&
                          v[2].tex_coord.x == 1 && v[2].tex_coord.y == 0 &&
                          v[0].position.x < v[2].position.x && v[0].position.y > v[2].position.y &&
                          std::abs(box[2] - box[0] - static_cast<float>(k.w)) < 1e-3f &&
                          std::abs(box[3] - box[1] - static_cast<float>(k.h)) < 1e-3f;
    h.whole = !unscaled;
    opaqueDraw = opaqueDraw && unscaled;
  }
  // The solid box keeps a texel's margin inside the opaque part: filtered pixels in it mix
  // opaque texels only.
  const PixelBox& s = texture.solid;
  if (opaqueDraw && v[0].color.a == 255 && s.w > 0 && s.h > 0 && upright) {
    // The solid box's picture pixels through the quad's own mapping, back to frame pixels
    // whose centres lie inside it.
    const UvMap m = uvMap(v);
    const PixelBox& k = texture.kept;
    if (m.ok && k.w > 0 && k.h > 0 && (std::abs(m.b) < 1e-12 && std::abs(m.c) < 1e-12)) {
      // u = a x + tu over the kept box: solve for the frame x of the box's edges.
      const double u0 = (s.x - k.x) / static_cast<double>(k.w);
      const double u1 = (s.x + s.w - k.x) / static_cast<double>(k.w);
      const double w0 = (s.y - k.y) / static_cast<double>(k.h);
      const double w1 = (s.y + s.h - k.y) / static_cast<double>(k.h);
      // Held to just round the frame, so a picture reaching far off it stays in an int.
      const double w = frame_.width + 1.0, hgt = frame_.height + 1.0;
      const double xa = std::clamp((u0 - m.tu) / m.a, -1.0, w);
      const double xb = std::clamp((u1 - m.tu) / m.a, -1.0, w);
      const double ya = std::clamp((w0 - m.tv) / m.d, -1.0, hgt);
      const double yb = std::clamp((w1 - m.tv) / m.d, -1.0, hgt);
      constexpr double kInside = 1e-3;
      int px[4] = {static_cast<int>(std::ceil(std::min(xa, xb) - 0.5 + kInside)),
                   static_cast<int>(std::ceil(std::min(ya, yb) - 0.5 + kInside)),
                   static_cast<int>(std::floor(std::max(xa, xb) - 0.5 - kInside)) + 1,
                   static_cast<int>(std::floor(std::max(ya, yb) - 0.5 - kInside)) + 1};
      px[0] = std::max(px[0], 0);
      px[1] = std::max(px[1], 0);
      px[2] = std::min(px[2], static_cast<int>(frame_.width));
      px[3] = std::min(px[3], static_cast<int>(frame_.height));
      if (clip_.on) {
        px[0] = std::max(px[0], clip_.x);
        px[1] = std::max(px[1], clip_.y);
        px[2] = std::min(px[2], clip_.x + clip_.w);
        px[3] = std::min(px[3], clip_.y + clip_.h);
      }
      // Drawn into pixels, each pixel is mapped back on its own, in floats; the software
      // renderer rounds the copy's corners to whole pixels: a pixel on the box's edge is not
      // trusted to land inside it.
      if (gpu == nullptr || unscaledPiecesOnly_) px[0] += 1, px[1] += 1, px[2] -= 1, px[3] -= 1;
      if (px[2] > px[0] && px[3] > px[1]) std::copy(px, px + 4, h.hides);
    }
  }
  held_.push_back(h);
}

void Renderer::sendHeld() {
  if (held_.empty()) return;
  if (deferring()) {
    deferred_.push_back({Deferred::kPictures, std::move(held_), {}, {}, {}});
    held_.clear();
    return;
  }
  if (!begun_ && still_ != nullptr && (pixels_ != nullptr || sdl_ != nullptr)) startFromStill();
  begun_ = true;
  drawHeldNow();
}

void Renderer::drawHeldNow() {
  if (held_.empty()) return;
  // Each picture, last first, against the boxes of the pictures drawn after it.
  // An upright picture goes out as the pieces of it left uncovered; a turned one whole, or
  // not at all when one box hides all of it.
  std::vector<std::vector<std::array<float, 4>>> pieces(held_.size());
  std::vector<bool> wholly(held_.size(), false);
  std::vector<const int*> later;
  for (std::size_t i = held_.size(); i-- > 0;) {
    const Held& h = held_[i];
    float box[4];
    std::vector<std::array<float, 4>>& out = pieces[i];
    if (!h.whole && uprightBounds(h.v, box)) {
      out.push_back({box[0], box[1], box[2], box[3]});
      for (const int* o : later) {
        if (out.size() >= kMaxPieces) break;
        const float ox0 = static_cast<float>(o[0]), oy0 = static_cast<float>(o[1]);
        const float ox1 = static_cast<float>(o[2]), oy1 = static_cast<float>(o[3]);
        std::vector<std::array<float, 4>> next;
        for (const auto& p : out) {
          if (p[2] <= ox0 || p[0] >= ox1 || p[3] <= oy0 || p[1] >= oy1) {
            next.push_back(p);
            continue;
          }
          // Above, below, then left and right of the box within its rows.
          const float my0 = std::max(p[1], oy0), my1 = std::min(p[3], oy1);
          const float hidden = (std::min(p[2], ox1) - std::max(p[0], ox0)) * (my1 - my0);
          const int made = (p[1] < oy0) + (p[3] > oy1) + (p[0] < ox0) + (p[2] > ox1);
          if (made > 1 && hidden < static_cast<float>(made - 1) * kPixelsPerCall) {
            next.push_back(p);
            continue;
          }
          if (p[1] < oy0) next.push_back({p[0], p[1], p[2], oy0});
          if (p[3] > oy1) next.push_back({p[0], oy1, p[2], p[3]});
          if (p[0] < ox0) next.push_back({p[0], my0, ox0, my1});
          if (p[2] > ox1) next.push_back({ox1, my0, p[2], my1});
          hiddenPixels_ += hidden;
        }
        out.swap(next);
      }
    } else {
      // Turned (or to be drawn whole): left out only when one box hides all of it.
      float x0 = h.v[0].position.x, x1 = x0, y0 = h.v[0].position.y, y1 = y0;
      for (const SDL_Vertex& q : h.v) {
        x0 = std::min(x0, q.position.x), x1 = std::max(x1, q.position.x);
        y0 = std::min(y0, q.position.y), y1 = std::max(y1, q.position.y);
      }
      const bool hidden = std::any_of(later.begin(), later.end(), [&](const int* o) {
        return x0 >= static_cast<float>(o[0]) && x1 <= static_cast<float>(o[2]) &&
               y0 >= static_cast<float>(o[1]) && y1 <= static_cast<float>(o[3]);
      });
      if (hidden) hiddenPixels_ += coveredPixels(h.v, frame_);
      wholly[i] = hidden;
    }
    // Biggest boxes first: they leave the fewest pieces.
    const auto area = [](const int* o) { return static_cast<long>(o[2] - o[0]) * (o[3] - o[1]); };
    if (h.hides[2] > h.hides[0] && area(h.hides) >= kMinHidingArea) {
      later.insert(std::upper_bound(later.begin(), later.end(), h.hides,
                                    [&](const int* a, const int* b) { return area(a) > area(b); }),
                   h.hides);
    }
  }
  // What is drawn, in order: each picture or piece of one with the clip it is drawn under.
  std::vector<std::pair<const Held*, ClipState>> draws;
  for (std::size_t i = 0; i < held_.size(); ++i) {
    const Held& h = held_[i];
    float box[4];
    if (h.whole || !uprightBounds(h.v, box)) {
      if (!wholly[i]) draws.emplace_back(&h, h.clip);
      continue;
    }
    // Each piece is the whole quad again under a clip of the piece's pixels, so every pixel
    // drawn is sampled exactly as the whole quad samples it.
    for (const auto& p : pieces[i]) {
      if (p[0] == box[0] && p[1] == box[1] && p[2] == box[2] && p[3] == box[3]) {
        draws.emplace_back(&h, h.clip);
        continue;
      }
      int x0 = pixelEdge(std::floor(p[0]), frame_.width);
      int y0 = pixelEdge(std::floor(p[1]), frame_.height);
      int x1 = pixelEdge(std::ceil(p[2]), frame_.width);
      int y1 = pixelEdge(std::ceil(p[3]), frame_.height);
      if (h.clip.on) {
        x0 = std::max(x0, h.clip.x), y0 = std::max(y0, h.clip.y);
        x1 = std::min(x1, h.clip.x + h.clip.w), y1 = std::min(y1, h.clip.y + h.clip.h);
      }
      if (x1 <= x0 || y1 <= y0) continue;
      draws.emplace_back(&h, ClipState{true, x0, y0, x1 - x0, y1 - y0});
    }
  }
  const bool banded = bands_ != nullptr && bands_->count() > 1 &&
                      std::none_of(draws.begin(), draws.end(),
                                   [](const auto& d) { return d.first->gpu != nullptr; });
  if (banded) {
    // Into pixels: each band of rows draws every piece in order, the part of it in its rows.
    if (sdl_ != nullptr) {
      sendBatch();
      SDL_RenderFlush(sdl_);
    }
    const int count = bands_->count();
    // Drawn again in boxes, each band takes its share of every box's rows.
    const std::vector<PixelArea> whole{{0, 0, pixels_->w, pixels_->h}};
    const std::vector<PixelArea>& areas = areas_.empty() ? whole : areas_;
    bands_->run([&](int band) {
      for (const PixelArea& area : areas) {
        int first = 0, end = 0;
        PixelBands::rows(band, count, area.y1 - area.y0, first, end);
        first += area.y0, end += area.y0;
        for (const auto& [h, clip] : draws) {
          ClipState rows = clip.on ? clip : ClipState{true, 0, 0, pixels_->w, pixels_->h};
          const int y0 = std::max(rows.y, first), y1 = std::min(rows.y + rows.h, end);
          const int x0 = std::max(rows.x, area.x0), x1 = std::min(rows.x + rows.w, area.x1);
          if (y1 <= y0 || x1 <= x0) continue;
          rows = {true, x0, y0, x1 - x0, y1 - y0};
          if (h->fromKept) {
            copyKept(rows);
          } else {
            paint(h->into, rows);
          }
        }
      }
    });
  } else if (!areas_.empty()) {
    for (const PixelArea& area : areas_) {
      for (const auto& [h, clip] : draws) {
        ClipState within = clip;
        if (withinArea(area, within)) drawHeld(*h, within);
      }
    }
  } else {
    for (const auto& [h, clip] : draws) drawHeld(*h, clip);
  }
  held_.clear();
}

void Renderer::drawHeld(const Held& h, const ClipState& clip) {
  if (h.gpu != nullptr) {
    setSdlClip(clip);
    return queue(h.gpu, h.blendMode, h.v);
  }
  if (!h.fromKept) return rasterize(h.into, clip);
  if (sdl_ != nullptr) {
    sendBatch();
    SDL_RenderFlush(sdl_);
  }
  copyKept(clip);
}

}  // namespace fw
