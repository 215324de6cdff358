#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace fw {

// Fills the window around the game's picture (the bands a squeezed screen leaves and the
// letterbox around the frame) by stretching the picture's outermost rows and columns outwards,
// so each band continues the screen's backdrop instead of showing black. The bands lie under
// the game's drawing: whatever the game draws beyond its screen's box (a tray reaching lower,
// a tool dragged up) shows over them. So they are painted before the frame from the edges the
// last frame captured, a frame behind, which nobody sees.
class FrameBands {
 public:
  FrameBands() = default;
  ~FrameBands() { release(); }
  FrameBands(const FrameBands&) = delete;
  FrameBands& operator=(const FrameBands&) = delete;

  // Paints the bands around the content of the last capture, if the output is still the size
  // it had then. Call before the frame is drawn, with no viewport or clip set.
  void paint(SDL_Renderer* renderer, int outputWidth, int outputHeight);
  // Keeps the edges of `content` (where the picture is, in output pixels) for the next paint.
  // Call after the frame is drawn, with no viewport or clip set.
  void capture(SDL_Renderer* renderer, SDL_Rect content, int outputWidth, int outputHeight);
  // Call before the renderer is destroyed.
  void release();

 private:
  enum Side { kTop, kBottom, kLeft, kRight, kSides };
  struct Edge {
    SDL_Texture* texture = nullptr;
    int capacity = 0;
    SDL_Rect part{};  // the captured pixels in the texture; empty: nothing to paint
    SDL_Rect to{};    // the band it is stretched over
  };
  // Reads the one-pixel row or column `from` into `edge`, to be stretched over `to`.
  void keep(SDL_Renderer* renderer, Edge& edge, SDL_Rect from, SDL_Rect to);

  SDL_Renderer* owner_ = nullptr;
  Edge edges_[kSides];
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace fw
