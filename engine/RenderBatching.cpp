// Quads queued and sent to the SDL renderer in as few geometry calls as the textures allow.

#include "engine/Renderer.h"

#include <SDL.h>

#include "engine/RenderQuads.h"

namespace fw {

using render::quadIndices;

void Renderer::queue(SDL_Texture* gpu, int blendMode, const SDL_Vertex (&v)[4]) {
  if (gpu != batchTexture_ || blendMode != batchBlend_) sendBatch();
  batchTexture_ = gpu;
  batchBlend_ = blendMode;
  const int base = static_cast<int>(batchVertices_.size());
  for (const SDL_Vertex& q : v) batchVertices_.push_back(q);
  const int* order = quadIndices(v);
  for (int i = 0; i < 6; ++i) batchIndices_.push_back(base + order[i]);
}

void Renderer::flush() {
  if (changed_ != nullptr && !replaying_) frameOpen_ = true;
  sendHeld();
  sendBatch();
  // Held pictures carry their own clips; what comes next is drawn under the nodes' one.
  if (cull_) setSdlClip(clip_);
}

void Renderer::sendBatch() {
  if (batchTexture_ != nullptr && !batchIndices_.empty() && sdl_ != nullptr) {
    SDL_SetTextureBlendMode(batchTexture_, static_cast<SDL_BlendMode>(batchBlend_));
    SDL_RenderGeometry(sdl_, batchTexture_, batchVertices_.data(),
                       static_cast<int>(batchVertices_.size()), batchIndices_.data(),
                       static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
  }
  batchTexture_ = nullptr;
  batchVertices_.clear();
  batchIndices_.clear();
}

}  // namespace fw
