#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

// What a frame drawn into pixels began with, kept from one frame to the next. Once the
// pictures a frame starts with (the same pictures, decoded pixels, places, colours and clips,
// over the same clear) have stayed the same for two frames, the pixels they make are kept, and
// later frames that start with them start from a copy of those pixels instead of drawing them
// again: a still stack under a close-up is drawn once. Anything else drawn first (a fill, a
// rectangle) or a picture from a renderer's copy starts the frame over.
class StillPixels {
 public:
  // The next frame draws everything.
  void forget() {
    count_ = 0;
    last_.clear();
  }
  // Frames that started from kept pixels, and pictures they did not draw again, so far.
  long framesReused() const { return framesReused_; }
  long picturesReused() const { return picturesReused_; }
  // Bytes of pixels held.
  std::size_t bytesHeld() const { return pixels_.capacity() * sizeof(std::uint32_t); }

 private:
  friend class Renderer;
  // A picture as drawn; the first of a frame is what it starts from: no picture, the colour
  // of its clear, `clipOn` when it was cleared here.
  struct Item {
    const void* texture = nullptr;
    unsigned long long pixels = 0;
    float toFrame[6] = {};
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool additive = false;
    bool clipOn = false;
    int clip[4] = {};
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> kept_;  // what made `pixels_`
  std::size_t count_ = 0;   // of `kept_`; none kept when 0
  std::vector<Item> last_;  // the last frame's
  std::vector<std::uint32_t> pixels_;
  int width_ = 0, height_ = 0;
  bool filtered_ = false;
  long framesReused_ = 0;
  long picturesReused_ = 0;
};

}  // namespace fw
