#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace fw {

// Fills the window around the game's picture (the bands a squeezed screen leaves and the
// letterbox around the frame) by stretching the picture's outermost rows and columns outwards,
// so each band continues the screen's backdrop instead of showing black.
class FrameBands {
 public:
  FrameBands() = default;
  ~FrameBands() { release(); }
  FrameBands(const FrameBands&) = delete;
  FrameBands& operator=(const FrameBands&) = delete;

  // `content` is where the picture is, in output pixels; everything of the output around it
  // is filled. Call after the picture is drawn, with no viewport or clip set.
  void fill(SDL_Renderer* renderer, SDL_Rect content, int outputWidth, int outputHeight);
  // Call before the renderer is destroyed.
  void release();

 private:
  // Reads the one-pixel row or column `from` and draws it stretched over `to`.
  void stretch(SDL_Renderer* renderer, SDL_Rect from, SDL_Rect to);

  SDL_Renderer* owner_ = nullptr;
  SDL_Texture* row_ = nullptr;
  SDL_Texture* column_ = nullptr;
  int rowLength_ = 0;
  int columnLength_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace fw
