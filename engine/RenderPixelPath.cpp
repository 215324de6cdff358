// Pictures drawn straight into a frame's pixels, nearest or filtered as a GPU filters.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

using render::pixelEdge;

void Renderer::rasterize(const Into& into, const ClipState& clip) {
  // Pending renderer work (clears, rectangles, pictures it copies) lands first.
  if (sdl_ != nullptr) {
    sendBatch();
    SDL_RenderFlush(sdl_);
  }
  paint(into, clip);
}

namespace {

// A texel as a linear filter reads it: a clear one counts as clear black, whatever colour
// the file gave it, so a picture mixes the same with its clear rim kept or trimmed away.
inline Uint32 filterTexel(Uint32 t) { return (t >> 24) != 0 ? t : 0; }

// Two texels (ARGB) mixed, the second weighing w out of 256, each channel on its own and
// rounded, colours unpremultiplied (as a GPU's linear filter mixes them): two channels at a
// time, each in 16 bits of its own.
inline Uint32 mixTwo(Uint32 a, Uint32 b, unsigned w) {
  if (w == 0 || a == b) return a;
  const unsigned k = 256 - w;
  const Uint32 rb = ((a & 0x00ff00ffu) * k + (b & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  const Uint32 ag = (((a >> 8) & 0x00ff00ffu) * k + ((b >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

// Where a filter reads along one axis for a mapped coordinate `v` (whole-picture pixels):
// the two texels either side of it, kept-relative (-1: clear, outside the kept part; the
// picture's own edges repeat outwards, as a GPU clamps to them), and the second's weight.
// Outside the whole picture nothing is read: a GPU fills only pixels inside the quad.
struct Tap {
  int i0 = -1, i1 = -1;
  unsigned w = 0;
};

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
  const int dr = df->Rshift, dg = df->Gshift, db = df->Bshift, da = df->Ashift;
  const Uint32 dstAlphaMask = df->Amask;
  const bool plain = !additive && a == 255 && r == 255 && g == 255 && b == 255;
  const auto div255 = [](unsigned v) { return (v + 1 + (v >> 8)) >> 8; };
  const auto put = [&](Uint32& d, Uint32 t) {
    const unsigned ta = t >> 24;
    if (ta == 0) return;
    if (plain && ta == 255) {
      d = (((t >> 16) & 0xff) << dr) | (((t >> 8) & 0xff) << dg) | ((t & 0xff) << db) |
          (0xffu << da & dstAlphaMask);
      return;
    }
    const unsigned alpha = div255(ta * a);
    if (alpha == 0) return;
    const unsigned sr = div255(((t >> 16) & 0xff) * r);
    const unsigned sg = div255(((t >> 8) & 0xff) * g);
    const unsigned sb = div255((t & 0xff) * b);
    const unsigned cr = (d >> dr) & 0xff, cg = (d >> dg) & 0xff, cb = (d >> db) & 0xff;
    unsigned nr, ng, nb, na = dstAlphaMask != 0 ? (d >> da) & 0xff : 255;
    if (additive) {
      nr = std::min(255u, cr + div255(sr * alpha));
      ng = std::min(255u, cg + div255(sg * alpha));
      nb = std::min(255u, cb + div255(sb * alpha));
    } else {
      const unsigned keep = 255 - alpha;
      nr = div255(sr * alpha + cr * keep);
      ng = div255(sg * alpha + cg * keep);
      nb = div255(sb * alpha + cb * keep);
      na = alpha + div255(na * keep);
    }
    d = (nr << dr) | (ng << dg) | (nb << db) | ((na << da) & dstAlphaMask);
  };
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
  const auto texel = [&](int tx, int ty) {
    return tx >= 0 && ty >= 0 ? filterTexel(srcRow(ty)[tx]) : 0u;
  };
  // Across the row(s) the filter reads, then down: only the texels that weigh anything.
  const auto mixAt = [&](const Tap& u, const Tap& v) {
    const auto across = [&](int ty) {
      const Uint32 left = texel(u.i0, ty);
      return u.w == 0 ? left : mixTwo(left, texel(u.i1, ty), u.w);
    };
    const Uint32 top = across(v.i0);
    return v.w == 0 ? top : mixTwo(top, across(v.i1), v.w);
  };

  if (back.b == 0 && back.c == 0) {
    // Not rotated: a picture column per frame column and a picture row per frame row.
    if (filtered) {
      std::vector<Tap> columns(static_cast<std::size_t>(x1 - x0));
      for (int x = x0; x < x1; ++x) {
        const float cx = static_cast<float>(x) + 0.5f;
        columns[static_cast<std::size_t>(x - x0)] =
            filterTap(back.a * cx + back.tx, texture.width, k.x, k.w);
      }
      for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const Tap ty = filterTap(back.d * cy + back.ty, texture.height, k.y, k.h);
        if (ty.i0 < 0 && ty.i1 < 0) continue;
        Uint32* row = dstRow(y);
        for (int x = x0; x < x1; ++x) {
          const Tap& tx = columns[static_cast<std::size_t>(x - x0)];
          if (tx.i0 < 0 && tx.i1 < 0) continue;
          put(row[x], mixAt(tx, ty));
        }
      }
      return;
    }
    std::vector<int> columns(static_cast<std::size_t>(x1 - x0));
    int first = x1, last = x0;
    for (int x = x0; x < x1; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const int i = index(back.a * cx + back.tx, k.x, k.w);
      columns[static_cast<std::size_t>(x - x0)] = i;
      if (i >= 0) first = std::min(first, x), last = std::max(last, x + 1);
    }
    for (int y = y0; y < y1; ++y) {
      const float cy = static_cast<float>(y) + 0.5f;
      const int ty = index(back.d * cy + back.ty, k.y, k.h);
      if (ty < 0) continue;
      Uint32* row = dstRow(y);
      const Uint32* from = srcRow(ty);
      const int* column = columns.data();
      for (int x = first; x < last; ++x) {
        const int tx = column[x - x0];
        if (tx >= 0) put(row[x], from[tx]);
      }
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
        if (tv.i0 >= 0 || tv.i1 >= 0) put(row[x], mixAt(tu, tv));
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
