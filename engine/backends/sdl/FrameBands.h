#pragma once

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fw {

// The 32-bit format (8 bits a channel) a picture of `renderer` is best kept in: SDL's software
// renderer copies a picture in its window's own format straight, and one in another format
// through pictures it makes and converts for each copy (a scaled copy: two of them, each time).
// ARGB8888 for other renderers or windows of other formats.
Uint32 copiedStraightFormat(SDL_Renderer* renderer);

// Fills the window around the game's picture (the bands a squeezed screen leaves and the
// letterbox around the frame) with a calm frame: the picture itself, strongly blurred, a little
// dimmed and scaled to cover the window. The picture is drawn small into a render target of
// its own (the frame at 1 / kSmallStep), halved a few times with linear filtering (each
// halving averages 2 x 2 pixels) and the smallest stretched over the bands: all of it on the
// renderer, nothing read back. The bands lie under the game's drawing: whatever the game draws
// beyond its screen's box (a tray reaching lower, a tool dragged up) shows over them.
class FrameBands {
 public:
  FrameBands() = default;
  ~FrameBands() { release(); }
  FrameBands(const FrameBands&) = delete;
  FrameBands& operator=(const FrameBands&) = delete;

  // Makes the blur of the frame's picture: `drawSmall` draws the picture into the renderer's
  // current target (the frame at the size it is given, whole); `content` is where the picture
  // lies in the output, `frame` where the frame does. Nothing is made (and the last blur is
  // dropped) when the content covers the output or the renderer has no render targets. Where
  // the content is somewhere new the blur is made at once; while it stays, it is made again
  // kBlurFrames calls after the last was begun (so blurred, it changes slowly), a step a call:
  // the picture drawn small, then one halving a call (blurSteps() of them), the bands keeping
  // the last blur meanwhile. True when this call finished a blur (made from the picture
  // drawSmall drew blurSteps() calls before, or at this call). The renderer draws into the
  // window again afterwards, with no viewport or clip.
  bool makeBlur(SDL_Renderer* renderer, SDL_Rect frame, SDL_Rect content, int outputWidth,
                int outputHeight, const std::function<void(int w, int h)>& drawSmall);
  // Clears the window and paints the bands around `content` from the blur (a plain soft
  // colour without one). Call with no viewport or clip set, before the frame is drawn. The
  // blur is laid over the output again only when it was remade or the content moved: each
  // switch of render target makes a browser's renderer wait for its GPU process.
  void paint(SDL_Renderer* renderer, SDL_Rect content, int outputWidth, int outputHeight);
  // Changes whenever the bands paint() leaves may look otherwise than the time before (what
  // is drawn over them and kept from frame to frame can tell).
  unsigned long long looks() const { return looks_; }
  // Call before the renderer is destroyed.
  void release();
  // On SDL's software renderer the bands are kept stretched to their size while the blur
  // stays, so that a frame copies them instead of stretching them again; off, every frame
  // stretches them (the same pixels).
  void setStretchKept(bool on) { stretchWanted_ = on; }

  // The blur's size in pixels (0 x 0: none).
  SDL_Point blurSize() const;
  // The halvings a blur takes after the picture is drawn small (0: no blur).
  int blurSteps() const { return static_cast<int>(halves_.size()); }
  // The most calls a change of the picture takes to show in the bands while the content stays
  // where it is: the blur begun just before the change is finished first.
  int callsToFollow() const { return std::max(kBlurFrames, blurSteps() + 1) + blurSteps(); }
  // What the bands cover the window with: the blur scaled so that it covers it, centred on
  // the content, in output pixels.
  static SDL_FRect coverRect(SDL_Rect content, int outputWidth, int outputHeight);

  // Bands when nothing better can be drawn: a soft lilac, never black.
  static constexpr SDL_Color kPlain{214, 204, 228, 255};
  // The blur is dimmed to this much of its brightness (of 255).
  static constexpr Uint8 kDim = 212;
  // Halving stops once the blur's longer side is at most this many pixels.
  static constexpr int kBlurSide = 20;
  // The cover is drawn at 1 / kCoverStep of the output's size and stretched over the bands.
  static constexpr int kCoverStep = 4;
  // The picture the blur starts from is the frame at 1 / kSmallStep of its size.
  static constexpr int kSmallStep = 4;
  static constexpr int kBlurFrames = 3;

 private:
  struct Target {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
  };
  // Makes `t` a render target of w x h (kept when it already is one).
  bool ensure(SDL_Renderer* renderer, Target& t, int w, int h);
  // Destroys `t`'s texture; drop() also forgets that the cover is kept.
  static void free(Target& t);
  void drop(Target& t);
  void dropBlur();
  void adopt(SDL_Renderer* renderer);
  // Halves into level `level` from the level above it (from the small picture's content part
  // for the first).
  bool halve(SDL_Renderer* renderer, std::size_t level);
  // Makes `t` the cover's part `from` stretched to the size of `onto` (kept while the cover
  // is); false when it cannot be made.
  bool keepStretched(SDL_Renderer* renderer, Target& t, const SDL_Rect& from, const SDL_Rect& onto,
                     bool coverKept);

  SDL_Renderer* owner_ = nullptr;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  bool unsupported_ = false;
  Target small_;                // the frame drawn small
  std::vector<Target> halves_;  // the content of it halved, then halved again ...
  Target cover_;                // the blur over the whole output, at 1 / kCoverStep
  Target stretched_[4];         // each band's part of the cover stretched to its size
  bool stretchWanted_ = true;
  bool stretchKept_ = false;    // on this renderer
  bool coverKept_ = false;      // cover_ holds the current blur over coverContent_
  unsigned long long looks_ = 0;
  bool plainLast_ = true;  // the last paint() left plain bands
  SDL_Rect coverContent_{0, 0, 0, 0};
  SDL_Rect blurFrame_{0, 0, 0, 0};    // where the frame and the content were for the blur
  SDL_Rect blurContent_{0, 0, 0, 0};
  int blurAge_ = 0;                   // calls since the last blur was begun
  int nextStep_ = 0;                  // the halving the next call makes, from 1 (0: none on its way)
  SDL_Rect part_{0, 0, 0, 0};         // the content's part of the small picture
};

}  // namespace fw
