#include "engine/backends/sdl/FrameBands.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

SDL_Rect clampedTo(SDL_Rect r, int w, int h) {
  const int x0 = std::clamp(r.x, 0, w);
  const int y0 = std::clamp(r.y, 0, h);
  const int x1 = std::clamp(r.x + r.w, 0, w);
  const int y1 = std::clamp(r.y + r.h, 0, h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
         SDL_strcmp(info.name, "software") == 0;
}

}  // namespace

Uint32 copiedStraightFormat(SDL_Renderer* renderer) {
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window == nullptr || !isSoftware(renderer)) return SDL_PIXELFORMAT_ARGB8888;
  switch (const Uint32 format = SDL_GetWindowPixelFormat(window)) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGR888:
      return format;
    default:
      return SDL_PIXELFORMAT_ARGB8888;
  }
}

void FrameBands::free(Target& t) {
  if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
  t = Target{};
}

void FrameBands::drop(Target& t) {
  free(t);
  coverKept_ = false;
}

void FrameBands::dropBlur() {
  for (Target& t : halves_) drop(t);
  halves_.clear();
  coverKept_ = false;
  nextStep_ = 0;
}

void FrameBands::release() {
  drop(small_);
  dropBlur();
  drop(cover_);
  for (Target& t : stretched_) free(t);
  owner_ = nullptr;
  unsupported_ = false;
}

void FrameBands::adopt(SDL_Renderer* renderer) {
  if (renderer == owner_) return;
  release();
  owner_ = renderer;
  unsupported_ = SDL_RenderTargetSupported(renderer) != SDL_TRUE;
  format_ = copiedStraightFormat(renderer);
  // A GPU stretches as fast as it copies; SDL's software renderer does not.
  stretchKept_ = isSoftware(renderer);
}

SDL_Point FrameBands::blurSize() const {
  return halves_.empty() ? SDL_Point{0, 0} : SDL_Point{halves_.back().w, halves_.back().h};
}

bool FrameBands::ensure(SDL_Renderer* renderer, Target& t, int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (t.texture != nullptr && t.w == w && t.h == h) return true;
  drop(t);
  t.texture = SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, w, h);
  if (t.texture == nullptr) return false;
  t.w = w;
  t.h = h;
  // Copies replace what is under them; scaled ones are filtered (which is the blur).
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  return true;
}

SDL_FRect FrameBands::coverRect(SDL_Rect content, int outputWidth, int outputHeight) {
  if (content.w <= 0 || content.h <= 0) {
    return {0, 0, static_cast<float>(outputWidth), static_cast<float>(outputHeight)};
  }
  const float cx = static_cast<float>(content.x) + static_cast<float>(content.w) / 2;
  const float cy = static_cast<float>(content.y) + static_cast<float>(content.h) / 2;
  // Centred on the content and reaching every edge of the output, the picture's shape kept.
  const float halfW = std::max(cx, static_cast<float>(outputWidth) - cx);
  const float halfH = std::max(cy, static_cast<float>(outputHeight) - cy);
  const float scale = std::max({1.0f, 2 * halfW / static_cast<float>(content.w),
                                2 * halfH / static_cast<float>(content.h)});
  const float w = static_cast<float>(content.w) * scale;
  const float h = static_cast<float>(content.h) * scale;
  return {cx - w / 2, cy - h / 2, w, h};
}

bool FrameBands::makeBlur(SDL_Renderer* renderer, SDL_Rect frame, SDL_Rect content,
                          int outputWidth, int outputHeight,
                          const std::function<void(int w, int h)>& drawSmall) {
  adopt(renderer);
  content = clampedTo(content, outputWidth, outputHeight);
  const bool banded = content.w > 0 && content.h > 0 &&
                      (content.w < outputWidth || content.h < outputHeight);
  if (unsupported_ || !banded || frame.w <= 0 || frame.h <= 0) {
    dropBlur();
    return false;
  }
  const bool same = !halves_.empty() && SDL_RectEquals(&frame, &blurFrame_) &&
                    SDL_RectEquals(&content, &blurContent_);
  ++blurAge_;
  if (same && nextStep_ > 0) {
    // A blur on its way: one more halving a frame, from what the frame before made.
    const std::size_t i = static_cast<std::size_t>(nextStep_ - 1);
    const bool made = halve(renderer, i);
    SDL_SetRenderTarget(renderer, nullptr);
    if (!made) {
      dropBlur();
      return false;
    }
    if (i + 1 < halves_.size()) {
      ++nextStep_;
      return false;
    }
    nextStep_ = 0;
    coverKept_ = false;
    return true;
  }
  if (same && blurAge_ < kBlurFrames) return false;
  blurAge_ = 0;
  blurFrame_ = frame;
  blurContent_ = content;
  const int sw = std::max(1, ceilDiv(frame.w, kSmallStep));
  const int sh = std::max(1, ceilDiv(frame.h, kSmallStep));
  if (!ensure(renderer, small_, sw, sh) || SDL_SetRenderTarget(renderer, small_.texture) != 0) {
    // No picture to blur can be had: plain bands from now on.
    unsupported_ = true;
    drop(small_);
    dropBlur();
    SDL_SetRenderTarget(renderer, nullptr);
    return false;
  }
  SDL_SetRenderDrawColor(renderer, kPlain.r, kPlain.g, kPlain.b, kPlain.a);
  SDL_RenderClear(renderer);
  drawSmall(sw, sh);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderSetViewport(renderer, nullptr);
  if (same) {
    // The bands keep the blur they have while the new one is halved, a step a frame: a step
    // reads only what an earlier frame made, so no renderer waits for its own last drawing.
    nextStep_ = 1;
    SDL_SetRenderTarget(renderer, nullptr);
    return false;
  }
  // Somewhere new: made whole at once.
  nextStep_ = 0;
  coverKept_ = false;
  // The content's part of the small picture, inside by a pixel where it is cut.
  const float kx = static_cast<float>(sw) / static_cast<float>(frame.w);
  const float ky = static_cast<float>(sh) / static_cast<float>(frame.h);
  const int x0 = static_cast<int>(std::ceil(static_cast<float>(content.x - frame.x) * kx));
  const int y0 = static_cast<int>(std::ceil(static_cast<float>(content.y - frame.y) * ky));
  const int x1 = static_cast<int>(std::floor(static_cast<float>(content.x + content.w - frame.x) * kx));
  const int y1 = static_cast<int>(std::floor(static_cast<float>(content.y + content.h - frame.y) * ky));
  part_ = clampedTo({x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)}, sw, sh);
  if (part_.w <= 0 || part_.h <= 0) {
    dropBlur();
    SDL_SetRenderTarget(renderer, nullptr);
    return false;
  }
  // Halved until small: each step averages 2 x 2 pixels of the one before.
  int w = part_.w;
  int h = part_.h;
  std::size_t levels = 0;
  bool made = true;
  while (levels == 0 || std::max(w, h) > kBlurSide) {
    w = std::max(1, ceilDiv(w, 2));
    h = std::max(1, ceilDiv(h, 2));
    if (levels == halves_.size()) halves_.emplace_back();
    if (!ensure(renderer, halves_[levels], w, h)) {
      made = false;
      break;
    }
    ++levels;
  }
  for (std::size_t i = levels; i < halves_.size(); ++i) drop(halves_[i]);
  halves_.resize(levels);
  for (std::size_t i = 0; made && i < halves_.size(); ++i) made = halve(renderer, i);
  SDL_SetRenderTarget(renderer, nullptr);
  if (!made) {
    dropBlur();
    return false;
  }
  return true;
}

bool FrameBands::halve(SDL_Renderer* renderer, std::size_t level) {
  SDL_Texture* from = level == 0 ? small_.texture : halves_[level - 1].texture;
  const SDL_Rect* fromPart = level == 0 ? &part_ : nullptr;
  return SDL_SetRenderTarget(renderer, halves_[level].texture) == 0 &&
         SDL_RenderCopy(renderer, from, fromPart, nullptr) == 0;
}

void FrameBands::paint(SDL_Renderer* renderer, SDL_Rect content, int outputWidth, int outputHeight) {
  adopt(renderer);
  SDL_SetRenderDrawColor(renderer, kPlain.r, kPlain.g, kPlain.b, kPlain.a);
  SDL_RenderClear(renderer);
  content = clampedTo(content, outputWidth, outputHeight);
  if (halves_.empty() || content.w <= 0 || content.h <= 0) {
    if (!plainLast_) ++looks_;
    plainLast_ = true;
    return;
  }
  const int right = content.x + content.w;
  const int bottom = content.y + content.h;
  const SDL_Rect bands[] = {
      {0, 0, outputWidth, content.y},
      {0, bottom, outputWidth, outputHeight - bottom},
      {0, content.y, content.x, content.h},
      {right, content.y, outputWidth - right, content.h},
  };
  // The blur over the whole output, at a fraction of its size; then only the bands are copied
  // from it, each at exactly kCoverStep times, so they meet the picture's edge wherever it is.
  const int coverW = ceilDiv(outputWidth, kCoverStep);
  const int coverH = ceilDiv(outputHeight, kCoverStep);
  const bool kept = coverKept_ && cover_.w == coverW && cover_.h == coverH &&
                    SDL_RectEquals(&content, &coverContent_);
  if (!kept) ++looks_;
  plainLast_ = false;
  if (!kept) {
    if (!ensure(renderer, cover_, coverW, coverH) || SDL_SetRenderTarget(renderer, cover_.texture) != 0) {
      coverKept_ = false;
      SDL_SetRenderTarget(renderer, nullptr);
      return;
    }
    // Over the whole of the small picture, which may reach a little past the output.
    const SDL_FRect c = coverRect(content, cover_.w * kCoverStep, cover_.h * kCoverStep);
    const float step = kCoverStep;
    const SDL_FRect to{c.x / step, c.y / step, c.w / step, c.h / step};
    SDL_Texture* blur = halves_.back().texture;
    SDL_SetTextureColorMod(blur, kDim, kDim, kDim);
    const bool drawn = SDL_RenderCopyF(renderer, blur, nullptr, &to) == 0;
    SDL_SetTextureColorMod(blur, 255, 255, 255);
    SDL_SetRenderTarget(renderer, nullptr);
    coverKept_ = drawn;
    coverContent_ = content;
  }
  for (int i = 0; i < 4; ++i) {
    const SDL_Rect& b = bands[i];
    if (b.w <= 0 || b.h <= 0) continue;
    const int bx = b.x / kCoverStep;
    const int by = b.y / kCoverStep;
    const SDL_Rect from{bx, by, ceilDiv(b.x + b.w, kCoverStep) - bx, ceilDiv(b.y + b.h, kCoverStep) - by};
    // A little over the picture's edge at most: the game draws its picture over that.
    const SDL_Rect onto{from.x * kCoverStep, from.y * kCoverStep, from.w * kCoverStep, from.h * kCoverStep};
    if (stretchKept_ && stretchWanted_ && keepStretched(renderer, stretched_[i], from, onto, kept)) {
      SDL_RenderCopy(renderer, stretched_[i].texture, nullptr, &onto);
      continue;
    }
    SDL_RenderCopy(renderer, cover_.texture, &from, &onto);
  }
}

bool FrameBands::keepStretched(SDL_Renderer* renderer, Target& t, const SDL_Rect& from,
                               const SDL_Rect& onto, bool coverKept) {
  if (coverKept && t.texture != nullptr && t.w == onto.w && t.h == onto.h) return true;
  if (t.texture == nullptr || t.w != onto.w || t.h != onto.h) {
    free(t);
    t.texture = SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_TARGET, onto.w, onto.h);
    if (t.texture == nullptr) return false;
    t.w = onto.w;
    t.h = onto.h;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  }
  // Stretched as it would be onto the window: the same sizes, the same pixels.
  const bool made = SDL_SetRenderTarget(renderer, t.texture) == 0 &&
                    SDL_RenderCopy(renderer, cover_.texture, &from, nullptr) == 0;
  SDL_SetRenderTarget(renderer, nullptr);
  if (!made) free(t);
  return made;
}

}  // namespace fw
