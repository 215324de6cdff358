#pragma once

#include <cstdint>
#include <cstddef>
#include <iosfwd>
#include <vector>

#include "engine/ChangedBoxes.h"
#include "engine/Geometry.h"
#include "engine/StillPixels.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace fw {

struct Texture;
class PixelBands;
class View;

// Draws design-space geometry through an SDL renderer (a window's, or a software one on a
// surface for offscreen frames); design points are stretched to the frame by exact fit.
// Given the surface a software renderer draws into, pictures are drawn straight into its
// pixels, each pixel sampled from the whole picture's mapping, so a trimmed picture draws
// exactly what the whole one draws (a renderer's own copy would round its edges anew).
class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, Size frameSize, Size designSize, SDL_Surface* pixels = nullptr);
  // Sends what is still queued.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Quads from one texture with one blend mode in a row go out in one call; this sends the
  // queued ones now (the SDL renderer is about to be used directly).
  void flush();
  // Pictures are held back until the next flush, clear, rectangle or fill, and the parts of
  // them that a later picture hides wholly (inside its solid box, drawn opaque) are left out:
  // the same pixels with less to fill. On by itself; through SDL's software renderer, whose
  // copies of part of a scaled picture round anew, only pictures copied pixel for pixel are
  // cut into parts or hide anything.
  void setHiddenPartsSkipped(bool on) { cull_ = on; }
  // Drawn into pixels, a scaled or turned picture mixes the four texels round each pixel's
  // point, as a GPU's linear filter does; off, it takes the nearest one. A picture drawn at
  // its own size, upright, is copied pixel for pixel either way.
  void setFiltered(bool on) { filtered_ = on; }
  // Drawn into pixels, rows of a picture not turned are put several pixels at a time where
  // the processor can (the same sums); off, one pixel at a time, the reference.
  void setFastRows(bool on) { fastRows_ = on; }
  // Drawn into pixels, the pictures between two fills go out over these bands of rows at
  // once; the same pixels as drawn in one go. Null: one band.
  void setBands(PixelBands* bands) { bands_ = bands; }
  // Frames keep what they start with in `still` (see StillPixels) and start from it while
  // it holds: in memory drawn into pixels, in a render target of the SDL renderer otherwise.
  // Null: every frame is drawn whole.
  void setStill(StillPixels* still) { still_ = still; }
  // Drawn into pixels that stay from frame to frame, each frame is held until it ends
  // (present, or the renderer goes) and drawn only where it differs from the last one, as
  // `changed` tells (see ChangedBoxes). Null: every frame is drawn whole.
  void setChanged(ChangedBoxes* changed) { changed_ = changed; }
  // Pixels left out so far, in frames (whole frame areas).
  double hiddenScreens() const;

  SDL_Renderer* sdl() const { return sdl_; }
  // From now on every item drawn is also written to `out` as one line (null: stops), so
  // another program can draw the same frame: a `frame W H` line first, then `clear R G B A`,
  // `fill R G B A`, `clip X Y W H` / `clip none` (frame pixels), `rect R G B A` and
  // `quad BLEND R G B A` followed by four corners `X Y` (frame pixels, y down; a quad's
  // corners also `U V` in its whole picture, as the file has it) and, for a quad, the
  // picture's file name last. BLEND is normal, additive or none; colours are 0-255.
  void recordTo(std::ostream* out);
  void clear(Color4F color);
  // A textured quad: the content rectangle (0, 0, w, h) mapped by toWorld.
  void drawTexture(Texture& texture, const Affine& toWorld, std::uint8_t opacity, Color3B color,
                   bool flipX, bool flipY, bool additive = false);
  void drawSolidRect(const Affine& toWorld, const Rect& rect, Color4F color);
  // A quad of texture centred at a world point (particles).
  void drawSprite(Texture& texture, Vec2 worldCentre, float size, float rotationDeg,
                  Color4F color, bool additive);
  // Clip rectangles in world coordinates; nested ones intersect.
  void pushClip(const Rect& worldRect);
  void popClip();
  void fillFrame(Color4F color);
  // Shows the frame; what is drawn next starts the next one.
  void present();

  Vec2 toPixel(Vec2 world) const;
  // Pixels drawn with blending so far, in frames (whole frame areas).
  double blendedScreens() const;
  // Calls made on the SDL renderer that draw (geometry, rectangles, fills, clears) so far.
  int drawCalls() const { return drawCalls_; }
  // What has been drawn so far as one number: the pictures (and which decoding of their
  // pixels), corners, colours and blending, rectangles, fills, clears and clips, in order.
  // Two frames with the same number drew the same. Without an SDL renderer nothing is drawn
  // but the number is made all the same, so a pass over a scene can tell whether it changed.
  std::uint64_t drawnDigest() const { return digest_; }
  // World (design) points to frame pixels, y down.
  Affine frameFromWorld() const;

 private:
  void applyClip();
  // Adds the bytes of `v` (a plain value without padding) to drawnDigest().
  void mixBytes(const void* bytes, std::size_t n);
  template <class T>
  void mix(const T& v) {
    mixBytes(&v, sizeof v);
  }
  void mixQuad(const Texture& texture, int blendMode, const SDL_Vertex (&v)[4]);
  void recordQuad(const Texture& texture, int blendMode, const SDL_Vertex (&v)[4]) const;
  // A line of a colour and, for a rectangle, its four corners.
  void recordFill(const char* kind, SDL_Color color, const SDL_Vertex* corners) const;
  // A picture drawn into `pixels_`: `toFrame` maps whole-picture pixels (x right, y down) to
  // frame pixels.
  struct Into {
    const Texture* texture = nullptr;
    Affine toFrame;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool additive = false;
  };
  void queue(SDL_Texture* gpu, int blendMode, const SDL_Vertex (&v)[4]);
  void sendBatch();
  // A clip as SDL is told it: off, or a rectangle of frame pixels.
  struct ClipState {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipState&) const = default;
  };
  void setSdlClip(const ClipState& clip);
  // Draws into `pixels_`, inside `clip`, once the SDL renderer's queue has gone out.
  void rasterize(const Into& into, const ClipState& clip);
  // The same, touching nothing but the pixels inside `clip` (bands draw at once).
  void paint(const Into& into, const ClipState& clip) const;
  // Not drawn pixel for pixel by a picture-to-frame map.
  static bool scaled(const Affine& toFrame);
  // A picture held back, with the clip it was drawn under and the pixels it hides.
  struct Held;
  void hold(const Texture& texture, SDL_Texture* gpu, int blendMode, const SDL_Vertex (&v)[4],
            bool opaqueDraw, const Into& into);
  void sendHeld();
  // Draws what is held (the pictures since the last flush) as sendHeld does.
  void drawHeldNow();
  // The first pictures of a frame: starts from the kept pixels where they still hold, keeps
  // what has stayed the same, and leaves in `held_` what is left to draw.
  void startFromStill();
  // Draws what is held into the kept pixels (on what they hold, or from the frame's clear);
  // false when they cannot be made.
  bool keepStill(bool onTop);
  // Copies the kept pixels inside `clip` into the frame's pixels.
  void copyKept(const ClipState& clip) const;
  // A held picture, or a piece of it, under `clip`.
  void drawHeld(const Held& h, const ClipState& clip);
  // The frame pixels a picture drawn into them can touch under `clip`: x0, y0, x1, y1.
  PixelArea paintBox(const Into& into, const ClipState& clip) const;
  // A frame held to be drawn where it changed: what it drew, in order.
  struct Deferred;
  bool deferring() const;
  // Draws the held frame where it differs from the last one (or whole).
  void finishFrame();
  void clearNow(const std::uint8_t (&c)[4]);
  void fillNow(const std::uint8_t (&c)[4], const ClipState& clip);
  void rectNow(const SDL_Vertex (&v)[4], const ClipState& clip);
  // `clip` within the box being drawn again; false when nothing of it is left.
  bool withinArea(const PixelArea& area, ClipState& clip) const;
  SDL_Renderer* sdl_;
  SDL_Surface* pixels_;
  std::ostream* record_ = nullptr;
  SDL_Texture* batchTexture_ = nullptr;
  int batchBlend_ = 0;
  std::vector<SDL_Vertex> batchVertices_;
  std::vector<int> batchIndices_;
  double blendedPixels_ = 0;
  double hiddenPixels_ = 0;
  int drawCalls_ = 0;
  std::uint64_t digest_ = 14695981039346656037ull;  // FNV-1a's start
  bool cull_ = false;
  bool unscaledPiecesOnly_ = false;
  // SDL's OpenGL renderers draw into a render target upside down (so that it reads upright
  // as a picture): a row of pixel centres lying on a quad's top or bottom edge is filled
  // there where the window leaves it, or the other way round.
  bool targetsUpsideDown_ = false;
  bool filtered_ = false;
  bool fastRows_ = true;
  PixelBands* bands_ = nullptr;
  StillPixels* still_ = nullptr;
  ChangedBoxes* changed_ = nullptr;
  std::vector<Deferred> deferred_;
  // Where the frame is being drawn again; empty: everywhere.
  std::vector<PixelArea> areas_;
  bool replaying_ = false;
  // Something of a frame held so has been drawn since the last one ended.
  bool frameOpen_ = false;
  // Something other than a clear has been drawn into the pixels this frame.
  bool begun_ = false;
  std::uint8_t base_[4] = {0, 0, 0, 0};
  bool cleared_ = false;
  std::vector<Held> held_;
  ClipState clip_;     // as the nodes set it
  ClipState sdlClip_;  // as SDL has it
  Size frame_;
  Size design_;
  std::vector<Rect> clips_;
};

}  // namespace fw
