#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace fw {

// What a frame began with, kept from one frame to the next. Once the pictures a frame starts
// with (the same pictures, decoded pixels, places, colours and clips, over the same clear)
// have stayed the same for two frames, the pixels they make are kept, and later frames that
// start with them start from a copy of those pixels instead of drawing them again: a still
// stack under a close-up is drawn once. Anything else drawn first (a fill, a rectangle)
// starts the frame over.
//
// Drawn into pixels, the kept pixels are a copy in memory. Drawn through a renderer's own
// copies of the pictures, they are a picture of the renderer's (a render target), drawn once
// and copied into each frame where it is known to hold: where one of the kept pictures was
// drawn opaque, or everywhere when the frame was cleared; the kept pictures are drawn as
// before round it (what lies under a frame that is not cleared, bands round a letterboxed
// window, is not the renderer's to know). Without render targets every frame is drawn whole.
class StillPixels {
 public:
  StillPixels() = default;
  // Let the renderer's picture go first (release) while that renderer still exists.
  ~StillPixels() { release(); }
  StillPixels(const StillPixels&) = delete;
  StillPixels& operator=(const StillPixels&) = delete;

  // The next frame draws everything.
  void forget() {
    count_ = 0;
    last_.clear();
  }
  // Forgets, and gives back the renderer's picture kept, if any: call it before that renderer
  // is destroyed.
  void release();
  // Frames that started from kept pixels, and pictures they did not draw again, so far.
  long framesReused() const { return framesReused_; }
  long picturesReused() const { return picturesReused_; }
  // Bytes of pixels held (in memory, or in the renderer's picture).
  std::size_t bytesHeld() const;
  // The renderer's picture kept, if any.
  SDL_Texture* renderTarget() const { return target_; }

 private:
  friend class Renderer;
  // A picture as drawn; the first of a frame is what it starts from: no picture, the colour
  // of its clear, `clipOn` when it was cleared here. `at` is the picture-to-frame map drawn
  // into pixels, or the corners (x, y, u, v) of the quad given the renderer.
  struct Item {
    const void* texture = nullptr;
    unsigned long long pixels = 0;
    const void* copy = nullptr;  // the renderer's copy drawn, if any
    float at[16] = {};
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    int blend = 0;
    bool clipOn = false;
    int clip[4] = {};
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> kept_;  // what made the kept pixels
  std::size_t count_ = 0;   // of `kept_`; none kept when 0
  std::vector<Item> last_;  // the last frame's
  std::vector<std::uint32_t> pixels_;
  // The renderer's picture of the kept pictures and the renderer it belongs to.
  SDL_Texture* target_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  // The boxes of frame pixels (x0, y0, x1, y1) where the kept pixels hold whatever lay under
  // the frame and are copied.
  std::vector<std::array<int, 4>> copied_;
  // No render target could be made for this renderer and size: not tried again.
  bool refused_ = false;
  int width_ = 0, height_ = 0;
  bool filtered_ = false;
  long framesReused_ = 0;
  long picturesReused_ = 0;
};

}  // namespace fw
