#include "engine/PictureShape.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fw {

namespace {

constexpr std::uint32_t kAlpha = 0xFF000000u;

// Clear pixels kept round the opaque box: smooth scaling blends each drawn pixel with its
// neighbours, and those must be the picture's own.
constexpr int kRim = 2;

const std::uint32_t* rowOf(const std::uint32_t* pixels, int pitch, int y) {
  return pixels + static_cast<std::ptrdiff_t>(y) * pitch;
}

// The box of pixels with any alpha, grown by the rim. Empty for a wholly clear picture.
PixelBox opaqueBox(const std::uint32_t* pixels, int w, int h, int pitch) {
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = rowOf(pixels, pitch, y);
    int first = -1;
    for (int x = 0; x < w; ++x) {
      if ((row[x] & kAlpha) != 0) {
        first = x;
        break;
      }
    }
    if (first < 0) continue;
    int last = w - 1;
    while ((row[last] & kAlpha) == 0) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    if (y0 == h) y0 = y;
    y1 = y;
  }
  if (x1 < 0) return {0, 0, 0, 0};
  x0 = std::max(0, x0 - kRim);
  y0 = std::max(0, y0 - kRim);
  x1 = std::min(w - 1, x1 + kRim);
  y1 = std::min(h - 1, y1 + kRim);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Whether every pixel is fully opaque.
bool allOpaque(const std::uint32_t* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = rowOf(pixels, pitch, y);
    for (int x = 0; x < w; ++x) {
      if ((row[x] & kAlpha) != kAlpha) return false;
    }
  }
  return true;
}

// The largest rectangle of fully opaque pixels, less one pixel round it: smooth scaling of
// any point inside reads only opaque pixels, so whatever the picture covers there is hidden.
// Empty when there is none.
PixelBox solidBox(const std::uint32_t* pixels, int w, int h, int pitch) {
  // Per column, how many opaque pixels end at the current row; the largest rectangle under
  // that histogram, row by row.
  std::vector<int> run(static_cast<std::size_t>(w) + 1, 0);
  std::vector<int> starts;
  PixelBox best;
  long long bestArea = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = rowOf(pixels, pitch, y);
    for (int x = 0; x < w; ++x) {
      const bool full = (row[x] & kAlpha) == kAlpha;
      run[static_cast<std::size_t>(x)] = full ? run[static_cast<std::size_t>(x)] + 1 : 0;
    }
    starts.clear();
    for (int x = 0; x <= w; ++x) {
      const int height = run[static_cast<std::size_t>(x)];
      while (!starts.empty() && run[static_cast<std::size_t>(starts.back())] >= height) {
        const int top = starts.back();
        starts.pop_back();
        const int left = starts.empty() ? 0 : starts.back() + 1;
        const int rh = run[static_cast<std::size_t>(top)];
        const long long area = static_cast<long long>(rh) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = {left, y - rh + 1, x - left, rh};
        }
      }
      starts.push_back(x);
    }
  }
  if (best.w <= 2 || best.h <= 2) return {};
  return {best.x + 1, best.y + 1, best.w - 2, best.h - 2};
}

bool inside(const PixelBox& box, int x, int y, int w, int h) {
  return box.x >= x && box.y >= y && box.w <= w && box.h <= h && box.x - x <= w - box.w &&
         box.y - y <= h - box.h;
}

}  // namespace

PictureShape shapeOf(const std::uint32_t* pixels, int width, int height, int pitch, bool trim) {
  PictureShape s;
  s.kept = trim ? opaqueBox(pixels, width, height, pitch) : PixelBox{0, 0, width, height};
  if (s.kept.w <= 0 || s.kept.h <= 0) return {};
  const std::uint32_t* kept = rowOf(pixels, pitch, s.kept.y) + s.kept.x;
  s.opaque = allOpaque(kept, s.kept.w, s.kept.h, pitch);
  s.solid = solidBox(kept, s.kept.w, s.kept.h, pitch);
  if (s.solid.w > 0) s.solid.x += s.kept.x, s.solid.y += s.kept.y;
  return s;
}

bool fitsPicture(const PictureShape& shape, int width, int height) {
  const PixelBox& k = shape.kept;
  const PixelBox& s = shape.solid;
  if (k.w == 0 && k.h == 0 && k.x == 0 && k.y == 0) return s.w == 0 && s.h == 0 && !shape.opaque;
  if (k.w <= 0 || k.h <= 0 || !inside(k, 0, 0, width, height)) return false;
  if (s.w == 0 && s.h == 0) return true;
  return s.w > 0 && s.h > 0 && inside(s, k.x, k.y, k.w, k.h);
}

}  // namespace fw
