/*
 * Small value types for points, sizes, rectangles, colours and affine maps. Node builds an Affine
 * from its own properties, multiplies it with those of its ancestors to reach scene coordinates,
 * and inverts the product to come back. Everything is passed by value and holds no shared state.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

// Design units: origin bottom-left, y up.
struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  // Compares the floats exactly, so results that differ only by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  constexpr bool operator==(const Vec3&) const = default;
};

struct Size {
  float width = 0;
  float height = 0;
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size{w, h} {}

  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }

  // Edges count as inside, so a touch on a border still hits.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr bool intersectsRect(const Rect& o) const {
    // The comparisons are strict, so rectangles that only share an edge intersect: x ranges 0 to
    // 10 and 10 to 20 do.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

struct Color3B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
};

// Colour with components in [0, 1].
struct Color4F {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
};

// 2-D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: first o, then this.
  constexpr Affine operator*(const Affine& o) const {
    // The order matters: a parent's map goes on the left of its child's.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverted() const {
    const float det = a * d - b * c;
    // A scale of zero leaves nothing to invert; the all-zero map then sends every point to (0, 0)
    // instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float id = 1.0f / det;
    // The offset is the negated translation put through the inverted linear part. For a = d = 2
    // and tx = 10, a becomes 0.5 and tx becomes -5, so 14 maps back to 2.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // Axis-aligned bounds of a rectangle after mapping.
  Rect applyToRect(const Rect& r) const {
    // All four corners are needed because a rotation can make any of them the extreme one.
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                       apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
      x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace fw
