#include "engine/backends/sdl/FrameBands.h"

#include <algorithm>

namespace fw {

void FrameBands::release() {
  if (row_ != nullptr) SDL_DestroyTexture(row_);
  if (column_ != nullptr) SDL_DestroyTexture(column_);
  row_ = column_ = nullptr;
  rowLength_ = columnLength_ = 0;
  owner_ = nullptr;
}

void FrameBands::fill(SDL_Renderer* renderer, SDL_Rect content, int outputWidth, int outputHeight) {
  content.x = std::max(content.x, 0);
  content.y = std::max(content.y, 0);
  content.w = std::min(content.w, outputWidth - content.x);
  content.h = std::min(content.h, outputHeight - content.y);
  if (content.w <= 0 || content.h <= 0) return;
  if (owner_ != renderer) {
    release();
    owner_ = renderer;
  }
  const int bottom = content.y + content.h;
  const int right = content.x + content.w;
  // Above and below first, then the sides over the whole height, corners included.
  if (content.y > 0) {
    stretch(renderer, {content.x, content.y, content.w, 1}, {content.x, 0, content.w, content.y});
  }
  if (bottom < outputHeight) {
    stretch(renderer, {content.x, bottom - 1, content.w, 1},
            {content.x, bottom, content.w, outputHeight - bottom});
  }
  if (content.x > 0) {
    stretch(renderer, {content.x, 0, 1, outputHeight}, {0, 0, content.x, outputHeight});
  }
  if (right < outputWidth) {
    stretch(renderer, {right - 1, 0, 1, outputHeight},
            {right, 0, outputWidth - right, outputHeight});
  }
}

void FrameBands::stretch(SDL_Renderer* renderer, SDL_Rect from, SDL_Rect to) {
  const bool isRow = from.h == 1;
  const int length = isRow ? from.w : from.h;
  SDL_Texture*& texture = isRow ? row_ : column_;
  int& capacity = isRow ? rowLength_ : columnLength_;
  if (texture == nullptr || capacity < length) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                isRow ? length : 1, isRow ? 1 : length);
    capacity = texture != nullptr ? length : 0;
    if (texture == nullptr) return;
  }
  pixels_.resize(static_cast<std::size_t>(length));
  const int pitch = isRow ? length * 4 : 4;
  if (SDL_RenderReadPixels(renderer, &from, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), pitch) != 0) {
    return;
  }
  const SDL_Rect part{0, 0, isRow ? length : 1, isRow ? 1 : length};
  if (SDL_UpdateTexture(texture, &part, pixels_.data(), pitch) != 0) return;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer, texture, &part, &to);
}

}  // namespace fw
