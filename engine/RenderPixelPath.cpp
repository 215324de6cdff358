// Pictures drawn straight into a frame's pixels, nearest or filtered as a GPU filters.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/PixelRows.h"
#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

using render::pixelEdge;
using pixel_rows::Tap;

void Renderer::rasterize(const Into& into, const ClipState& clip) {
  // Pending renderer work (clears, rectangles, pictures it copies) lands first.
  if (sdl_ != nullptr) {
    sendBatch();
    SDL_RenderFlush(sdl_);
  }
  paint(into, clip);
}

namespace {

// Where a filter reads along one axis for a mapped coordinate `v` (whole-picture pixels):
// the two texels either side of it, kept-relative (-1: clear, outside the kept part; the
// picture's own edges repeat outwards, as a GPU clamps to them), and the second's weight.
// Outside the whole picture nothing is read: a GPU fills only pixels inside the quad.
inline Tap filterTap(float v, int whole, int from, int count) {
  Tap t;
  if (!(v >= 0.0f && v < static_cast<float>(whole))) return t;
  const float f = v - 0.5f;
  const float base = std::floor(f);
  int i = static_cast<int>(base);
  unsigned w = static_cast<unsigned>(std::lround((f - base) * 256.0f));
  if (w >= 256) w = 0, ++i;
  const auto kept = [&](int j) {
    j = std::clamp(j, 0, whole - 1) - from;
    return j >= 0 && j < count ? j : -1;
  };
  t.i0 = kept(i);
  t.i1 = w == 0 ? t.i0 : kept(i + 1);
  t.w = w;
  return t;
}

}  // namespace

// Pixel centres are mapped back into the whole picture, the same sum for the same pixel
// whatever part of the picture is kept; a pixel whose picture pixel is clear (or not kept,
// which is clear) is left alone, so the kept box only decides where to look. Filtered, a
// scaled picture mixes the four texels round the mapped point instead.
void Renderer::paint(const Into& into, const ClipState& clip) const {
  const Texture& texture = *into.texture;
  const Affine& toFrame = into.toFrame;
  const std::uint8_t r = into.r, g = into.g, b = into.b, a = into.a;
  const bool additive = into.additive;
  const PixelBox& k = texture.kept;
  const Affine back = toFrame.inverted();
  if (back.a == 0 && back.b == 0 && back.c == 0 && back.d == 0) return;
  const bool filtered = filtered_ && scaled(toFrame);
  const PixelArea box = paintBox(into, clip);
  const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
  if (x1 <= x0 || y1 <= y0) return;

  const SDL_Surface* src = texture.surface;
  const SDL_PixelFormat* df = pixels_->format;
  pixel_rows::Blend blend;
  blend.r = r, blend.g = g, blend.b = b, blend.a = a;
  blend.additive = additive;
  blend.dr = df->Rshift, blend.dg = df->Gshift, blend.db = df->Bshift, blend.da = df->Ashift;
  blend.alphaMask = df->Amask;
  const auto put = [&](Uint32& d, Uint32 t) { pixel_rows::put(d, t, blend); };
  // Read once: the frame's pixels are written through pointers the compiler cannot tell
  // apart from these.
  const auto* const texels = static_cast<const Uint32*>(src->pixels);
  const std::ptrdiff_t texelPitch = src->pitch / 4;
  auto* const frameBytes = static_cast<Uint8*>(pixels_->pixels);
  const std::ptrdiff_t framePitch = pixels_->pitch;
  const auto srcRow = [&](int ty) { return texels + ty * texelPitch; };
  const auto dstRow = [&](int y) { return reinterpret_cast<Uint32*>(frameBytes + y * framePitch); };
  // A picture pixel index of a mapped coordinate, or -1 outside the kept part.
  const auto index = [](float v, int from, int count) {
    if (!(v >= 0)) return -1;
    const int i = static_cast<int>(v) - from;
    return i >= 0 && i < count ? i : -1;
  };
  if (back.b == 0 && back.c == 0) {
    // Not rotated: a picture column per frame column and a picture row per frame row. Each
    // frame row's texels are worked out first, then put as one run.
    thread_local std::vector<Uint32> run;
    int first = x1, last = x0;
    if (filtered) {
      thread_local std::vector<Tap> columns;
      columns.resize(static_cast<std::size_t>(x1 - x0));
      for (int x = x0; x < x1; ++x) {
        const float cx = static_cast<float>(x) + 0.5f;
        const Tap t = filterTap(back.a * cx + back.tx, texture.width, k.x, k.w);
        columns[static_cast<std::size_t>(x - x0)] = t;
        if (t.i0 >= 0 || t.i1 >= 0) first = std::min(first, x), last = std::max(last, x + 1);
      }
      if (first >= last) return;
      run.resize(static_cast<std::size_t>(last - first));
      thread_local pixel_rows::FilterColumns across;
      across.prepare(columns.data() + (first - x0), last - first, k.w);
      for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const Tap ty = filterTap(back.d * cy + back.ty, texture.height, k.y, k.h);
        if (ty.i0 < 0 && ty.i1 < 0) continue;
        pixel_rows::mixRow(run.data(), across, ty.i0 >= 0 ? srcRow(ty.i0) : nullptr,
                           ty.i1 >= 0 ? srcRow(ty.i1) : nullptr, ty.w, fastRows_);
        pixel_rows::putRow(dstRow(y) + first, run.data(), last - first, blend, fastRows_);
      }
      return;
    }
    thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const int i = index(back.a * cx + back.tx, k.x, k.w);
      columns[static_cast<std::size_t>(x - x0)] = i;
      if (i >= 0) first = std::min(first, x), last = std::max(last, x + 1);
    }
    if (first >= last) return;
    run.resize(static_cast<std::size_t>(last - first));
    for (int y = y0; y < y1; ++y) {
      const float cy = static_cast<float>(y) + 0.5f;
      const int ty = index(back.d * cy + back.ty, k.y, k.h);
      if (ty < 0) continue;
      const Uint32* from = srcRow(ty);
      const int* column = columns.data() + (first - x0);
      for (int x = 0; x < last - first; ++x) run[static_cast<std::size_t>(x)] = column[x] >= 0 ? from[column[x]] : 0u;
      pixel_rows::putRow(dstRow(y) + first, run.data(), last - first, blend, fastRows_);
    }
    return;
  }
  for (int y = y0; y < y1; ++y) {
    Uint32* row = dstRow(y);
    const float cy = static_cast<float>(y) + 0.5f;
    for (int x = x0; x < x1; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const float u = back.a * cx + back.c * cy + back.tx;
      const float v = back.b * cx + back.d * cy + back.ty;
      if (filtered) {
        const Tap tu = filterTap(u, texture.width, k.x, k.w);
        if (tu.i0 < 0 && tu.i1 < 0) continue;
        const Tap tv = filterTap(v, texture.height, k.y, k.h);
        if (tv.i0 >= 0 || tv.i1 >= 0) {
          put(row[x], pixel_rows::mixAt(tv.i0 >= 0 ? srcRow(tv.i0) : nullptr,
                                        tv.i1 >= 0 ? srcRow(tv.i1) : nullptr, tu, tv.w));
        }
        continue;
      }
      const int tx = index(u, k.x, k.w);
      if (tx < 0) continue;
      const int ty = index(v, k.y, k.h);
      if (ty >= 0) put(row[x], srcRow(ty)[tx]);
    }
  }
}

PixelArea Renderer::paintBox(const Into& into, const ClipState& clip) const {
  const PixelBox& k = into.texture->kept;
  // A filter reads half a texel round the kept part too.
  const float reach = filtered_ && scaled(into.toFrame) ? 1.0f : 0.0f;
  const Rect bounds = into.toFrame.applyToRect(
      {static_cast<float>(k.x) - reach, static_cast<float>(k.y) - reach,
       static_cast<float>(k.w) + 2 * reach, static_cast<float>(k.h) + 2 * reach});
  const int w = static_cast<int>(std::lround(frame_.width));
  const int h = static_cast<int>(std::lround(frame_.height));
  return {std::max(clip.on ? clip.x : 0, pixelEdge(std::floor(bounds.minX()) - 1, frame_.width)),
          std::max(clip.on ? clip.y : 0, pixelEdge(std::floor(bounds.minY()) - 1, frame_.height)),
          std::min(clip.on ? clip.x + clip.w : w, pixelEdge(std::ceil(bounds.maxX()) + 1, frame_.width)),
          std::min(clip.on ? clip.y + clip.h : h, pixelEdge(std::ceil(bounds.maxY()) + 1, frame_.height))};
}

bool Renderer::scaled(const Affine& toFrame) {
  // Drawn pixel for pixel: upright, at its own size (mirrored or not).
  constexpr float kSame = 1e-4f;
  return !(toFrame.b == 0 && toFrame.c == 0 && std::abs(std::abs(toFrame.a) - 1) < kSame &&
           std::abs(std::abs(toFrame.d) - 1) < kSame);
}

}  // namespace fw
