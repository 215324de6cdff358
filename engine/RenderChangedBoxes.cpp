// Frames held until they end and drawn again only in the boxes where they differ from the
// frame before.

#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/RenderQuads.h"
#include "engine/Texture.h"

namespace fw {

namespace {

using Item = ChangedBoxes::Item;

// Most of the frame: drawn whole (one box, no list to go through again and again).
constexpr long kMostTenths = 6;

}  // namespace

// Past the changed_ check in finishFrame, false means there is no pixel surface or culling is off,
// as a replay has already returned there.
bool Renderer::deferring() const {
  return changed_ != nullptr && pixels_ != nullptr && cull_ && !replaying_;
}

// Narrows clip to its overlap with the area, both half-open: a clip at x 10, 20 wide, against an
// area from 25 to 100 becomes x 25, 5 wide. With no overlap it returns false and leaves clip as it
// was.
bool Renderer::withinArea(const PixelArea& area, ClipState& clip) const {
  const int x0 = clip.on ? std::max(clip.x, area.x0) : area.x0;
  const int y0 = clip.on ? std::max(clip.y, area.y0) : area.y0;
  const int x1 = clip.on ? std::min(clip.x + clip.w, area.x1) : area.x1;
  const int y1 = clip.on ? std::min(clip.y + clip.h, area.y1) : area.y1;
  if (x1 <= x0 || y1 <= y0) return false;
  clip = {true, x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Turns the deferred steps into comparable items, picks the areas to redraw by comparing them with
// the last frame's items, then replays every step over those areas in its original order.
void Renderer::finishFrame() {
  if (changed_ == nullptr || replaying_) return;
  frameOpen_ = false;
  ChangedBoxes& c = *changed_;
  if (!deferring()) {
    // Drawn as it came: what the pixels hold is not known from the list.
    c.forget();
    return;
  }
  const int w = static_cast<int>(std::lround(frame_.width));
  const int h = static_cast<int>(std::lround(frame_.height));
  const PixelArea frame{0, 0, w, h};
  // This frame's list, each item with the pixels it can touch.
  std::vector<Item> items;
  // A picture copied by the renderer rounds anew under another clip.
  bool clippable = true;
  const auto withClip = [](Item& it, const ClipState& clip, const PixelArea& box) {
    it.clipOn = clip.on;
    const int cl[4] = {clip.x, clip.y, clip.w, clip.h};
    std::copy(cl, cl + 4, it.clip);
    it.box = box;
    if (clip.on) {
      it.box = {std::max(box.x0, clip.x), std::max(box.y0, clip.y),
                std::min(box.x1, clip.x + clip.w), std::min(box.y1, clip.y + clip.h)};
    }
  };
  for (const Deferred& d : deferred_) {
    if (d.kind == Deferred::kPictures) {
      for (const Held& hd : d.held) {
        Item it;
        it.kind = Deferred::kPictures;
        it.texture = hd.into.texture;
        // Such a picture gets no item, so the list is incomplete: this frame is drawn whole, and
        // so is the next, because valid_ takes the value of clippable.
        if (hd.gpu != nullptr || hd.into.texture == nullptr) {
          clippable = false;
          continue;
        }
        // The texture pointer alone cannot tell that its contents have changed.
        it.pixels = hd.into.texture->pixelsVersion;
        const Affine& m = hd.into.toFrame;
        const float f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        std::copy(f, f + 6, it.at);
        it.r = hd.into.r, it.g = hd.into.g, it.b = hd.into.b, it.a = hd.into.a;
        it.blend = hd.blendMode;
        withClip(it, hd.clip, paintBox(hd.into, hd.clip));
        items.push_back(it);
      }
      continue;
    }
    Item it;
    it.kind = d.kind;
    it.r = d.colour[0], it.g = d.colour[1], it.b = d.colour[2], it.a = d.colour[3];
    if (d.kind == Deferred::kClear) {
      it.box = frame;
    } else if (d.kind == Deferred::kFill) {
      withClip(it, d.clip, frame);
    } else {
      // Corners from x 10.3 to 20.2 give 9 to 22 before pixelEdge.
      float x0 = d.v[0].position.x, x1 = x0, y0 = d.v[0].position.y, y1 = y0;
      for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = d.v[i].position;
        it.at[2 * i] = p.x, it.at[2 * i + 1] = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      // A pixel more each way than its corners reach.
      withClip(it, d.clip,
               {render::pixelEdge(std::floor(x0) - 1, frame_.width),
                render::pixelEdge(std::floor(y0) - 1, frame_.height),
                render::pixelEdge(std::ceil(x1) + 1, frame_.width),
                render::pixelEdge(std::ceil(y1) + 1, frame_.height)});
    }
    items.push_back(it);
  }
  bool whole = !c.valid_ || c.width_ != w || c.height_ != h || c.filtered_ != filtered_ || !clippable;
  std::vector<PixelArea> areas;
  if (!whole) {
    std::vector<PixelArea> boxes = ChangedBoxes::changedBetween(c.last_, items);
    // What changed beneath the frame must be redrawn even where the items match.
    boxes.insert(boxes.end(), c.underChanged.begin(), c.underChanged.end());
    areas = ChangedBoxes::cover(std::move(boxes), frame);
    long drawn = 0;
    for (const PixelArea& a : areas) drawn += a.area();
    // In whole numbers: of 600000 pixels, 360000 still go in boxes and one more means the whole
    // frame.
    whole = drawn * 10 > frame.area() * kMostTenths;
  }
  // Only now may the old list go, since changedBetween has read it.
  c.last_ = std::move(items);
  c.valid_ = clippable;
  c.width_ = w, c.height_ = h, c.filtered_ = filtered_;
  if (whole) {
    areas = {frame};
    ++c.framesWhole_;
  } else {
    ++c.framesInBoxes_;
  }
  c.drawn_ = areas;
  std::vector<Deferred> steps = std::move(deferred_);
  deferred_.clear();
  // Nothing differs, so the pixels already show this frame; the new list is stored and the
  // deferred steps are dropped.
  if (areas.empty()) return;
  // What lies under the frame comes first where it is drawn (a clear first wipes it anyway).
  sendBatch();
  // SDL queues render commands, while the fills below write to the surface at once; anything still
  // queued would land on top of them.
  SDL_RenderFlush(sdl_);
  if (steps.empty() || steps.front().kind != Deferred::kClear) {
    // SDL_FillRect obeys the surface's clip, so one left over would cut the fills short.
    SDL_SetClipRect(pixels_, nullptr);
    const Uint32 black = SDL_MapRGBA(pixels_->format, 0, 0, 0, 255);
    for (const PixelArea& a : areas) {
      if (c.under) {
        c.under(a);
      } else {
        const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
        SDL_FillRect(pixels_, &r, black);
      }
    }
  }
  // While this is set deferring() is false, and flush() below does not mark the frame open again.
  replaying_ = true;
  if (!whole) areas_ = areas;
  for (Deferred& d : steps) {
    switch (d.kind) {
      case Deferred::kPictures:
        held_ = std::move(d.held);
        // Sent within its own step, so that pictures keep their place between fills and
        // rectangles.
        sendHeld();
        break;
      case Deferred::kClear:
        clearNow(d.colour);
        break;
      case Deferred::kFill:
        fillNow(d.colour, d.clip);
        break;
      case Deferred::kRect:
        rectNow(d.v, d.clip);
        break;
    }
  }
  flush();
  SDL_RenderFlush(sdl_);
  areas_.clear();
  replaying_ = false;
}

}  // namespace fw
