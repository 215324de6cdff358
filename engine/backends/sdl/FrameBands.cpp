#include "engine/backends/sdl/FrameBands.h"

#include <algorithm>

namespace fw {

void FrameBands::release() {
  for (Edge& e : edges_) {
    if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
    e = Edge{};
  }
  owner_ = nullptr;
  outputWidth_ = outputHeight_ = 0;
}

void FrameBands::paint(SDL_Renderer* renderer, int outputWidth, int outputHeight) {
  if (renderer != owner_ || outputWidth != outputWidth_ || outputHeight != outputHeight_) return;
  // Above and below first, then the sides over the whole height, corners included.
  for (const Edge& e : edges_) {
    if (e.texture == nullptr || e.part.w <= 0 || e.to.w <= 0 || e.to.h <= 0) continue;
    SDL_RenderCopy(renderer, e.texture, &e.part, &e.to);
  }
}

void FrameBands::capture(SDL_Renderer* renderer, SDL_Rect content, int outputWidth,
                         int outputHeight) {
  if (owner_ != renderer) {
    release();
    owner_ = renderer;
  }
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  for (Edge& e : edges_) e.part = {};
  content.x = std::max(content.x, 0);
  content.y = std::max(content.y, 0);
  content.w = std::min(content.w, outputWidth - content.x);
  content.h = std::min(content.h, outputHeight - content.y);
  if (content.w <= 0 || content.h <= 0) return;
  const int bottom = content.y + content.h;
  const int right = content.x + content.w;
  if (content.y > 0) {
    keep(renderer, edges_[kTop], {content.x, content.y, content.w, 1},
         {content.x, 0, content.w, content.y});
  }
  if (bottom < outputHeight) {
    keep(renderer, edges_[kBottom], {content.x, bottom - 1, content.w, 1},
         {content.x, bottom, content.w, outputHeight - bottom});
  }
  if (content.x > 0) {
    keep(renderer, edges_[kLeft], {content.x, 0, 1, outputHeight}, {0, 0, content.x, outputHeight});
  }
  if (right < outputWidth) {
    keep(renderer, edges_[kRight], {right - 1, 0, 1, outputHeight},
         {right, 0, outputWidth - right, outputHeight});
  }
}

void FrameBands::keep(SDL_Renderer* renderer, Edge& edge, SDL_Rect from, SDL_Rect to) {
  const bool isRow = from.h == 1;
  const int length = isRow ? from.w : from.h;
  if (edge.texture == nullptr || edge.capacity < length) {
    if (edge.texture != nullptr) SDL_DestroyTexture(edge.texture);
    edge.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, isRow ? length : 1,
                                     isRow ? 1 : length);
    edge.capacity = edge.texture != nullptr ? length : 0;
    if (edge.texture == nullptr) return;
    SDL_SetTextureBlendMode(edge.texture, SDL_BLENDMODE_NONE);
  }
  pixels_.resize(static_cast<std::size_t>(length));
  const int pitch = isRow ? length * 4 : 4;
  if (SDL_RenderReadPixels(renderer, &from, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), pitch) != 0) {
    return;
  }
  const SDL_Rect part{0, 0, isRow ? length : 1, isRow ? 1 : length};
  if (SDL_UpdateTexture(edge.texture, &part, pixels_.data(), pitch) != 0) return;
  edge.part = part;
  edge.to = to;
}

}  // namespace fw
