#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Renderer.h"
#include "engine/View.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace fw {

class PixelBands;

// A frame drawn by the game's own pixel loop into memory, its pictures filtered as a GPU
// filters them and its rows split over bands drawn on threads, then shown on a window's
// renderer as one texture. A window without a GPU renderer draws so: SDL's software renderer
// is slow for scaled pictures.
class WindowPixels {
 public:
  explicit WindowPixels(SDL_Renderer* window);
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // Makes the frame's pixels w x h (anew when the size changed) and clears them to opaque
  // black, or with `kept` leaves them as the last frame left them (to be drawn again where
  // they changed, see changed()); false when they cannot be made (the window then draws
  // through its renderer).
  bool begin(int w, int h, bool kept = false);
  SDL_Surface* pixels() const { return surface_; }
  // The software renderer on the pixels, for clears and plain rectangles.
  SDL_Renderer* drawer() const { return drawer_; }
  PixelBands* bands() const { return bands_.get(); }
  // What frames start with, kept from one to the next.
  StillPixels& still() { return still_; }
  // Where frames differ from the one before, to draw them only there.
  ChangedBoxes& changed() { return changed_; }
  // What lies under the frame: where the game's content lies in the window and how the bands
  // round it look. Answers how that differs from the last frame's, and notes it.
  enum class Under { kSame, kBandsLook, kContentMoved };
  Under underNow(const SDL_Rect& content, unsigned long long bandsLook);
  // The last frame shown, as a picture of the window's renderer; null before one is.
  SDL_Texture* lastShown() const { return shownOnce_ ? shown_ : nullptr; }
  // Copies the pixels to the window's renderer at `where` (window pixels): of a frame begun
  // `kept`, only the boxes it was drawn in go to the window's texture.
  void show(const SDL_Rect& where);
  // The window's renderer lost its pictures: the one shown through is made again.
  void rendererLost() { drop(); }

 private:
  void drop();
  SDL_Renderer* window_;
  std::uint32_t format_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* drawer_ = nullptr;
  SDL_Texture* shown_ = nullptr;
  std::unique_ptr<PixelBands> bands_;
  StillPixels still_;
  ChangedBoxes changed_;
  bool kept_ = false;
  bool shownOnce_ = false;
  int underContent_[4] = {0, 0, 0, 0};
  unsigned long long underLook_ = 0;
};

// The game's window: portrait, resizable, drawn by a hardware renderer where there is one
// (with vsync where it can) and by SDL's software renderer otherwise. Its frame size is the
// renderer's output in pixels and follows the window when it is resized; with a frame shape
// set, the frame keeps that shape in any window, centred, and the rest of the window is a
// band around it.
class DesktopView final : public View {
 public:
  // Opens the window; null (and `error` says why) when no display can be reached.
  static std::shared_ptr<DesktopView> open(const std::string& title, Size windowSize,
                                           bool fullscreen, std::string& error);
  // Takes ownership of both; use open().
  DesktopView(SDL_Window* window, SDL_Renderer* renderer, const std::string& title);
  ~DesktopView() override;
  DesktopView(const DesktopView&) = delete;
  DesktopView& operator=(const DesktopView&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  bool hasVsync() const { return vsync_; }
  const std::string& rendererName() const { return rendererName_; }
  // Where the frame is drawn into memory first (a window on SDL's software renderer); null
  // when the window's renderer draws it.
  WindowPixels* pixelFrame() const { return pixels_.get(); }
  // What frames start with, kept from one to the next: in memory for a frame drawn into
  // pixels (`inPixels`), else in a render target of the window's renderer. Null when every
  // frame is to be drawn whole (the hint FW_STILL_LAYERS=0, to compare the two).
  StillPixels* still(bool inPixels);
  // Where a frame drawn into pixels differs from the one before, to draw it only there; null
  // without such a frame or when every frame is to be drawn whole (FW_STILL_LAYERS=0).
  ChangedBoxes* changed();
  // The next frame is drawn whole.
  void forgetStill();

  // What a window's picture is made of: the number of what the game drew
  // (Renderer::drawnDigest), where the frame and the screen's box lie in the output and the
  // output's size.
  struct Shown {
    std::uint64_t drawn = 0;
    int frame[4] = {};
    int content[4] = {};
    int output[2] = {};
    bool operator==(const Shown&) const = default;
  };
  // Keeps a copy of the window's whole picture as drawn so far (call it before the frame is
  // presented), made on the GPU from the window's own pixels: a later frame that would be
  // `shown` again is that copy. Only on SDL's OpenGL renderer, and not with FW_STILL_LAYERS=0;
  // false (nothing kept) elsewhere or when the copy cannot be made.
  bool keepWindow(const Shown& shown);
  // What the kept copy shows; null when there is none.
  const Shown* keptWindow() const { return windowKept_ ? &windowShown_ : nullptr; }
  // Draws the kept copy over the whole window, exactly; false when there is none.
  bool showKeptWindow();
  void forgetKeptWindow() { windowKept_ = false; }
  // The renderer's render targets lost what they held (SDL_RENDER_TARGETS_RESET), or its
  // device every picture (`device`, SDL_RENDER_DEVICE_RESET): nothing kept in them is shown
  // again, and after a device's loss they are made anew.
  void renderTargetsLost(bool device);
  // Fills the render targets the window keeps pictures in with one colour, as a lost device
  // leaves them (for checking that what follows draws whole).
  void scribbleOnTargets();
  void setTitle(const std::string& title);

  // Width / height the frame keeps (letterboxed in the window); none: it fills the window.
  void setFrameAspect(std::optional<float> aspect);
  // Re-reads the output size (after a resize); answers whether the frame's size changed.
  bool syncFrameSize();
  // Where the frame sits in the renderer's output, in pixels.
  struct PixelRect {
    int x = 0, y = 0, w = 1, h = 1;
  };
  PixelRect frameRect() const { return frameRect_; }
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }
  // The largest rectangle of `aspect` (width / height) centred in an output of w x h.
  static PixelRect letterbox(int w, int h, std::optional<float> aspect);
  // A point in window coordinates (as mouse events give them) in frame pixels.
  Vec2 windowToPixel(Vec2 windowPoint) const;
  // Window coordinates to design points by the exact-fit map.
  Vec2 windowToDesign(Vec2 windowPoint) const { return pixelToDesign(windowToPixel(windowPoint)); }

  void toggleFullscreen();
  bool isFullscreen() const;

  // A window of `wanted` shrunk (keeping its shape) to fit `usable`, never below 1 x 1.
  static Size fitWithin(Size wanted, Size usable);

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  bool vsync_ = false;
  std::string rendererName_;
  std::optional<float> aspect_;
  PixelRect frameRect_;
  int outputWidth_ = 1;
  int outputHeight_ = 1;
  std::unique_ptr<WindowPixels> pixels_;
  StillPixels still_;
  // The window's picture kept (see keepWindow), the same size as the output.
  SDL_Texture* windowCopy_ = nullptr;
  int windowCopyW_ = 0, windowCopyH_ = 0;
  bool windowKept_ = false;
  bool windowRefused_ = false;
  Shown windowShown_;
};

}  // namespace fw
