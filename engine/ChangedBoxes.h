#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fw {

// A box of frame pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelArea&) const = default;
};

// Frames drawn into pixels that stay from one frame to the next, drawn again only where they
// changed. A frame's drawing is listed (each picture with its decoded pixels, place, colour,
// blending and clip; each fill, rectangle and clear) and held until the frame ends; the boxes
// of what was added, left out or changed since the last frame's list (a moved picture at
// both places) are where the frame can differ, and the whole list is drawn clipped to those
// boxes only. Every pixel is worked out on its own from the list, so a pixel drawn this way
// is the very same as drawn whole, and one outside the boxes is the same as last frame's.
// Drawn whole: the first frame, another size or filtering, after forget(), when the boxes
// cover most of the frame, or when something is drawn whose pixels a clip could change.
class ChangedBoxes {
 public:
  // What lies under the frame (its pixels before anything is drawn) is put into the box
  // `area` of the frame's pixels by this, where the frame is drawn again (unset: opaque
  // black). A frame that starts with a clear needs none.
  std::function<void(const PixelArea& area)> under;
  // Boxes where what lies under the frame may differ from the last frame's: drawn again
  // whatever changed. Elsewhere it must stay the same (forget() when it does not).
  std::vector<PixelArea> underChanged;

  // The next frame is drawn whole (the pixels no longer hold the last one's).
  void forget() { valid_ = false; }
  // The boxes the last frame was drawn in (the whole frame when it was drawn whole; none
  // when nothing changed).
  const std::vector<PixelArea>& drawn() const { return drawn_; }
  long framesWhole() const { return framesWhole_; }
  long framesInBoxes() const { return framesInBoxes_; }

  // One thing a frame drew, as compared with the last frame's.
  struct Item {
    int kind = 0;
    const void* texture = nullptr;
    unsigned long long pixels = 0;
    float at[8] = {};
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    int blend = 0;
    bool clipOn = false;
    int clip[4] = {};
    PixelArea box;  // the pixels it can touch
    bool operator==(const Item&) const = default;
  };
  // The boxes of what is in one list and not the other, in the order both keep: a pixel in
  // none of them is touched by the same items in the same order in both.
  static std::vector<PixelArea> changedBetween(const std::vector<Item>& last,
                                               const std::vector<Item>& now);
  // Boxes that do not overlap and together cover every pixel of `boxes` (and a few more where
  // boxes close together are joined), held to `frame`.
  static std::vector<PixelArea> cover(std::vector<PixelArea> boxes, const PixelArea& frame);

 private:
  friend class Renderer;
  std::vector<Item> last_;
  std::vector<PixelArea> drawn_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  bool filtered_ = false;
  long framesWhole_ = 0;
  long framesInBoxes_ = 0;
};

}  // namespace fw
