#pragma once

// What the renderer's files share: a picture held back before it is drawn, and the plain
// geometry of quads in frame pixels.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace fw {

struct Renderer::Held {
  SDL_Texture* gpu;  // null: drawn into the frame's pixels, as `into` says
  int blendMode;
  SDL_Vertex v[4];
  ClipState clip;
  int hides[4];  // x0, y0, x1, y1 in frame pixels; none when x1 <= x0
  Into into;
  bool whole;  // not to be drawn in pieces, only left out when hidden wholly
  bool fromKept;  // the still start's kept pixels (`gpu`: its render target), copied
};

// One step of a frame held to be drawn where it changed: pictures held between two flushes,
// a clear, a fill or a rectangle, with what it is drawn with.
struct Renderer::Deferred {
  enum Kind { kPictures, kClear, kFill, kRect };
  Kind kind;
  std::vector<Held> held;
  std::uint8_t colour[4];
  ClipState clip;
  SDL_Vertex v[4];
};

namespace render {

// Pixel edges clamped to the frame, so a window parked far away cannot overflow an int.
inline int pixelEdge(float v, float limit) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, limit)));
}

// Inside a clip window that shows nothing (parked away, or nested windows that miss).
inline bool clippedAway(const std::vector<Rect>& clips) {
  return !clips.empty() && (clips.back().size.width <= 0 || clips.back().size.height <= 0);
}

// Quads wholly outside the frame are skipped: scenes park many nodes far away.
inline bool offFrame(const SDL_Vertex (&v)[4], Size frame) {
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
inline double coveredPixels(const SDL_Vertex (&v)[4], Size frame) {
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
inline const int* quadIndices(const SDL_Vertex (&v)[4]) {
  static constexpr int kAlong02[6] = {0, 1, 2, 0, 2, 3};
  static constexpr int kAlong13[6] = {1, 2, 3, 1, 3, 0};
  const float dx = v[0].position.x - v[2].position.x;
  const float dy = v[0].position.y - v[2].position.y;
  return dx * dy > 0 ? kAlong02 : kAlong13;
}

}  // namespace render

}  // namespace fw
