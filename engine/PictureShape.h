#pragma once

#include <cstdint>

// What drawing needs to know of a decoded picture's pixels, worked out in one place for every
// decoder: this program's own, and the browser's worker (built alone, without SDL).

namespace fw {

// Where a picture's kept pixels lie in the whole picture, in pixels from its top-left corner.
struct PixelBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Of a picture's pixels (32-bit words, alpha in the top byte): `kept` is what is stored, the
// opaque part with a clear rim when trimmed (empty for a wholly clear picture); `solid`, in
// the whole picture's pixels within `kept`, hides what is under it even smoothly scaled (empty
// when no such part is worth it); `opaque`: no kept pixel is see-through.
struct PictureShape {
  PixelBox kept;
  PixelBox solid;
  bool opaque = false;
};

// `pitch` is in words. `trim` off keeps the whole picture.
PictureShape shapeOf(const std::uint32_t* pixels, int width, int height, int pitch, bool trim);

// Whether `shape` can be the shape of a width x height picture (boxes inside it, the solid one
// inside the kept one): what another decoder answers is checked with it before it is used.
bool fitsPicture(const PictureShape& shape, int width, int height);

}  // namespace fw
