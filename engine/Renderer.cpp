#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <ostream>

#include "engine/PixelBands.h"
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

// The quad's area in pixels, the part inside the frame (by its bounds' share of it).
double coveredPixels(const SDL_Vertex (&v)[4], Size frame) {
  double area = 0;
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint& p = v[i].position;
    const SDL_FPoint& q = v[(i + 1) % 4].position;
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double boundsArea = static_cast<double>(x1 - x0) * (y1 - y0);
  if (!(boundsArea > 0)) return 0;
  const double inside = static_cast<double>(std::max(0.0f, std::min(x1, frame.width) - std::max(x0, 0.0f))) *
                        std::max(0.0f, std::min(y1, frame.height) - std::max(y0, 0.0f));
  return std::abs(area) / 2 * inside / boundsArea;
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

const char* blendName(int blendMode) {
  switch (blendMode) {
    case SDL_BLENDMODE_NONE:
      return "none";
    case SDL_BLENDMODE_ADD:
      return "additive";
    default:
      return "normal";
  }
}

void writeColor(std::ostream& out, SDL_Color c) {
  out << ' ' << int{c.r} << ' ' << int{c.g} << ' ' << int{c.b} << ' ' << int{c.a};
}

void writeNumber(std::ostream& out, float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %.3f", static_cast<double>(v));
  out << buf;
}

}  // namespace

struct Renderer::Held {
  SDL_Texture* gpu;  // null: drawn into the frame's pixels, as `into` says
  int blendMode;
  SDL_Vertex v[4];
  ClipState clip;
  int hides[4];  // x0, y0, x1, y1 in frame pixels; none when x1 <= x0
  Into into;
  bool whole;  // not to be drawn in pieces, only left out when hidden wholly
};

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
  }
}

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
  // A filter reads half a texel round the kept part too.
  const float reach = filtered ? 1.0f : 0.0f;
  const Rect bounds = toFrame.applyToRect(
      {static_cast<float>(k.x) - reach, static_cast<float>(k.y) - reach,
       static_cast<float>(k.w) + 2 * reach, static_cast<float>(k.h) + 2 * reach});
  const int x0 = std::max(clip.on ? clip.x : 0,
                          pixelEdge(std::floor(bounds.minX()) - 1, frame_.width));
  const int y0 = std::max(clip.on ? clip.y : 0,
                          pixelEdge(std::floor(bounds.minY()) - 1, frame_.height));
  const int x1 = std::min(clip.on ? clip.x + clip.w : pixels_->w,
                          pixelEdge(std::ceil(bounds.maxX()) + 1, frame_.width));
  const int y1 = std::min(clip.on ? clip.y + clip.h : pixels_->h,
                          pixelEdge(std::ceil(bounds.maxY()) + 1, frame_.height));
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

bool Renderer::scaled(const Affine& toFrame) {
  // Drawn pixel for pixel: upright, at its own size (mirrored or not).
  constexpr float kSame = 1e-4f;
  return !(toFrame.b == 0 && toFrame.c == 0 && std::abs(std::abs(toFrame.a) - 1) < kSame &&
           std::abs(std::abs(toFrame.d) - 1) < kSame);
}

void Renderer::recordTo(std::ostream* out) {
  record_ = out;
  if (record_ != nullptr) *record_ << "frame " << frame_.width << ' ' << frame_.height << '\n';
}

// Corners with texture coordinates of the whole picture: the GPU copy holds the kept part only.
void Renderer::recordQuad(const Texture& texture, int blendMode, const SDL_Vertex (&v)[4]) const {
  std::ostream& out = *record_;
  out << "quad " << blendName(blendMode);
  writeColor(out, v[0].color);
  const PixelBox& k = texture.kept;
  const float w = static_cast<float>(std::max(texture.width, 1));
  const float h = static_cast<float>(std::max(texture.height, 1));
  for (const SDL_Vertex& q : v) {
    writeNumber(out, q.position.x);
    writeNumber(out, q.position.y);
    writeNumber(out, (static_cast<float>(k.x) + q.tex_coord.x * static_cast<float>(k.w)) / w);
    writeNumber(out, (static_cast<float>(k.y) + q.tex_coord.y * static_cast<float>(k.h)) / h);
  }
  out << ' ' << texture.name << '\n';
}

void Renderer::recordFill(const char* kind, SDL_Color color, const SDL_Vertex* corners) const {
  std::ostream& out = *record_;
  out << kind;
  writeColor(out, color);
  for (int i = 0; corners != nullptr && i < 4; ++i) {
    writeNumber(out, corners[i].position.x);
    writeNumber(out, corners[i].position.y);
  }
  out << '\n';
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
  // Everything before is wiped, clip or not: the frame starts from here.
  begun_ = false;
  cleared_ = true;
  base_[0] = c.r, base_[1] = c.g, base_[2] = c.b, base_[3] = c.a;
  if (record_ != nullptr) recordFill("clear", c, nullptr);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(sdl_);
  ++drawCalls_;
}

void Renderer::drawTexture(Texture& texture, const Affine& toWorld, std::uint8_t opacity,
                           Color3B color, bool flipX, bool flipY, bool additive) {
  if (opacity == 0) return;
  texture.settle();
  if (texture.kept.w <= 0 || texture.kept.h <= 0) return;
  if (clippedAway(clips_)) return;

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
  if (record_ != nullptr) recordFill("rect", c, v);
  flush();
  begun_ = true;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, nullptr, v, 4, quadIndices(v), 6);
  ++drawCalls_;
}

void Renderer::drawSprite(Texture& texture, Vec2 worldCentre, float size, float rotationDeg,
                          Color4F color, bool additive) {
  if (!(size > 0)) return;
  texture.settle();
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

void Renderer::queue(SDL_Texture* gpu, int blendMode, const SDL_Vertex (&v)[4]) {
  if (gpu != batchTexture_ || blendMode != batchBlend_) sendBatch();
  batchTexture_ = gpu;
  batchBlend_ = blendMode;
  const int base = static_cast<int>(batchVertices_.size());
  for (const SDL_Vertex& q : v) batchVertices_.push_back(q);
  const int* order = quadIndices(v);
  for (int i = 0; i < 6; ++i) batchIndices_.push_back(base + order[i]);
}

void Renderer::flush() {
  sendHeld();
  sendBatch();
  // Held pictures carry their own clips; what comes next is drawn under the nodes' one.
  if (cull_) setSdlClip(clip_);
}

void Renderer::sendBatch() {
  if (batchTexture_ != nullptr && !batchIndices_.empty()) {
    SDL_SetTextureBlendMode(batchTexture_, static_cast<SDL_BlendMode>(batchBlend_));
    SDL_RenderGeometry(sdl_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
  }
  batchTexture_ = nullptr;
  batchVertices_.clear();
  batchIndices_.clear();
}

Renderer::~Renderer() {
  flush();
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
  if (!cull_) setSdlClip(clip_);
}

void Renderer::setSdlClip(const ClipState& clip) {
  if (clip == sdlClip_) return;
  sendBatch();
  sdlClip_ = clip;
  if (!clip.on) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
  SDL_RenderSetClipRect(sdl_, &r);
}

double Renderer::hiddenScreens() const {
  const double area = static_cast<double>(frame_.width) * frame_.height;
  return area > 0 ? hiddenPixels_ / area : 0;
}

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
  Held h{gpu, blendMode, {v[0], v[1], v[2], v[3]}, clip_, {0, 0, 0, 0}, into, false};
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
  if (!begun_ && still_ != nullptr && pixels_ != nullptr) startFromStill();
  begun_ = true;
  drawHeldNow();
}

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
    bands_->run([&](int band) {
      int first = 0, end = 0;
      PixelBands::rows(band, count, pixels_->h, first, end);
      for (const auto& [h, clip] : draws) {
        ClipState rows = clip.on ? clip : ClipState{true, 0, 0, pixels_->w, pixels_->h};
        const int y0 = std::max(rows.y, first), y1 = std::min(rows.y + rows.h, end);
        if (y1 <= y0) continue;
        rows.y = y0;
        rows.h = y1 - y0;
        paint(h->into, rows);
      }
    });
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
  rasterize(h.into, clip);
}

void Renderer::fillFrame(Color4F color) {
  if (clippedAway(clips_)) return;
  flush();
  begun_ = true;
  const SDL_Color c = toSdl(color);
  if (record_ != nullptr) recordFill("fill", c, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(sdl_, nullptr);
  ++drawCalls_;
  if (c.a < 255) blendedPixels_ += static_cast<double>(frame_.width) * frame_.height;
}

void Renderer::present() {
  flush();
  SDL_RenderPresent(sdl_);
}

}  // namespace fw
