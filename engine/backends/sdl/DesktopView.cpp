/*
 * Opens the game's window with the best renderer available and works out where the frame lies in
 * its output. Each resize, fullscreen toggle or new aspect goes through syncFrameSize(), whose
 * output size and frame rectangle windowToPixel() and keepWindow() then rely on. On a GPU renderer
 * the whole picture can be copied into a texture and shown again; on SDL's software renderer a
 * WindowPixels holds the frame in memory, where begin() must succeed before anything is drawn and
 * show() uploads the result. Whatever is kept between frames must be forgotten when its pixels are
 * lost or resized.
 */
#include "engine/backends/sdl/DesktopView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/PixelBands.h"
#include "engine/backends/sdl/FrameBands.h"

namespace fw {

namespace {

// The smallest window in window coordinates, not pixels: a quarter of 768 x 1024 each way, so the
// same 3:4 shape.
constexpr int kMinWidth = 192;
constexpr int kMinHeight = 256;

// The few OpenGL calls the window's kept picture needs, beside SDL's renderer.
constexpr unsigned kGlTexture2d = 0x0DE1;
constexpr unsigned kGlTextureBinding2d = 0x8069;
using GlCopyTexSubImage2d = void (*)(unsigned, int, int, int, int, int, int, int);
using GlGetIntegerv = void (*)(unsigned, int*);
using GlGetError = unsigned (*)();

}  // namespace

// Only shrinks, since the scale is capped at 1, and an empty usable area leaves the wanted size as
// it is. For 768 x 1024 in 1920 x 1000 the scale is min(1, 2.5, 0.9765625), which gives 750 x
// 1000.
Size DesktopView::fitWithin(Size wanted, Size usable) {
  if (usable.width <= 0 || usable.height <= 0) return wanted;
  const float scale = std::min({1.0f, usable.width / wanted.width, usable.height / wanted.height});
  // The 0.001 keeps a product that rounding left just under a whole number from losing a pixel to
  // floor().
  return {std::max(1.0f, std::floor(wanted.width * scale + 0.001f)),
          std::max(1.0f, std::floor(wanted.height * scale + 0.001f))};
}

std::shared_ptr<DesktopView> DesktopView::open(const std::string& title, Size windowSize,
                                               bool fullscreen, std::string& error) {
  // Pictures are stretched to the window: smooth scaling looks better than blocks.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The click that brings the window to the front is also a touch.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A fullscreen window stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A software-drawn frame goes to the window as it is, not uploaded through GL once more.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // The asked size stands if the display's usable bounds cannot be read.
  Size size = windowSize;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    size = fitWithin(windowSize, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
  }
  // With high DPI allowed the output may have more pixels than the window has coordinates, which
  // is why syncFrameSize() asks the renderer for its size and windowToPixel() scales.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(size.width), static_cast<int>(size.height),
                                        flags);
  if (window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, kMinWidth, kMinHeight);

  // Tried in order of preference: accelerated with vsync, accelerated without, then software. The
  // last one makes the constructor set up WindowPixels.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    // The error is read before the window is destroyed, as later SDL calls may replace it.
    error = std::string("no renderer for the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::make_shared<DesktopView>(window, renderer, title);
}

DesktopView::DesktopView(SDL_Window* window, SDL_Renderer* renderer, const std::string& title)
    : View(title, Size{768, 1024}), window_(window), renderer_(renderer) {
  // If the renderer cannot be queried, vsync_ stays false and the name empty, so neither the
  // in-memory frame nor the window copy is used.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    rendererName_ = info.name != nullptr ? info.name : "";
  }
  if (rendererName_ == "software") pixels_ = std::make_unique<WindowPixels>(renderer_);
  syncFrameSize();
  // Until the game sets its own, the design is the usual 768 x 1024.
  setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
}

DesktopView::~DesktopView() {
  // Everything made on the renderer goes before it: the in-memory frame holds a texture of
  // renderer_, and so may still_ and windowCopy_. The window goes last because the renderer draws
  // into it.
  pixels_.reset();
  still_.release();
  if (windowCopy_ != nullptr) SDL_DestroyTexture(windowCopy_);
  // Pictures uploaded for this renderer go with it.
  if (Engine::exists()) Engine::get().textures().releaseGpu(renderer_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

// The hint is read on each call, so it can be switched while the program runs. Asking for pixels
// when there is no in-memory frame gives the render target's store.
StillPixels* DesktopView::still(bool inPixels) {
  if (!SDL_GetHintBoolean("FW_STILL_LAYERS", SDL_TRUE)) return nullptr;
  return inPixels && pixels_ != nullptr ? &pixels_->still() : &still_;
}

ChangedBoxes* DesktopView::changed() {
  if (!SDL_GetHintBoolean("FW_STILL_LAYERS", SDL_TRUE) || pixels_ == nullptr) return nullptr;
  return &pixels_->changed();
}

// Only the contents are forgotten; windowCopy_ itself stays allocated for the next keepWindow().
void DesktopView::forgetStill() {
  if (pixels_ != nullptr) pixels_->still().forget();
  if (pixels_ != nullptr) pixels_->changed().forget();
  still_.forget();
  windowKept_ = false;
}

bool DesktopView::keepWindow(const Shown& shown) {
  // Cleared first, so every early return below leaves no copy on offer. windowRefused_ is
  // different: it stops later tries too, until the device is reset.
  windowKept_ = false;
  if (windowRefused_ || rendererName_ != "opengl" || pixels_ != nullptr ||
      !SDL_GetHintBoolean("FW_STILL_LAYERS", SDL_TRUE)) {
    return false;
  }
  const auto copy = reinterpret_cast<GlCopyTexSubImage2d>(SDL_GL_GetProcAddress("glCopyTexSubImage2D"));
  const auto getInteger = reinterpret_cast<GlGetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  const auto getError = reinterpret_cast<GlGetError>(SDL_GL_GetProcAddress("glGetError"));
  const int w = outputWidth_, h = outputHeight_;
  // A size that does not match the output only skips this frame, while a missing OpenGL function
  // rules the copy out for good.
  if (copy == nullptr || getInteger == nullptr || getError == nullptr ||
      shown.output[0] != w || shown.output[1] != h) {
    windowRefused_ = copy == nullptr || getInteger == nullptr || getError == nullptr;
    return false;
  }
  if (windowCopy_ == nullptr || windowCopyW_ != w || windowCopyH_ != h) {
    if (windowCopy_ != nullptr) SDL_DestroyTexture(windowCopy_);
    windowCopy_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    windowCopyW_ = w, windowCopyH_ = h;
    if (windowCopy_ == nullptr) {
      windowRefused_ = true;
      return false;
    }
    SDL_SetTextureBlendMode(windowCopy_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(windowCopy_, SDL_ScaleModeNearest);
  }
  // Everything drawn so far reaches the window's pixels first; they are read from the window
  // (SDL binds it whenever no render target is set), into the copy's own texture.
  SDL_RenderFlush(renderer_);
  // With a render target set, the copy would read that target instead of the window.
  if (SDL_GetRenderTarget(renderer_) != nullptr) return false;
  float tw = 0, th = 0;
  if (SDL_GL_BindTexture(windowCopy_, &tw, &th) != 0) return false;
  // Errors left from before are not this copy's (a bounded loop: a lost context may keep one).
  for (int i = 0; i < 16 && getError() != 0; ++i) {
  }
  int bound = 0;
  getInteger(kGlTextureBinding2d, &bound);
  // A texture of another kind (a rectangle one) or one larger than asked is not copied into.
  const bool plain = bound != 0 && tw == 1.0f && th == 1.0f;
  if (plain) copy(kGlTexture2d, 0, 0, 0, 0, 0, w, h);
  const bool ok = plain && getError() == 0;
  SDL_GL_UnbindTexture(windowCopy_);
  if (!ok) {
    windowRefused_ = true;
    return false;
  }
  windowShown_ = shown;
  windowKept_ = true;
  return true;
}

// When only the targets' contents are lost, the textures stay valid and are reused. After a device
// loss they are destroyed, and clearing windowRefused_ gives the copy a new chance.
void DesktopView::renderTargetsLost(bool device) {
  forgetStill();
  if (!device) return;
  still_.release();
  if (windowCopy_ != nullptr) SDL_DestroyTexture(windowCopy_);
  windowCopy_ = nullptr;
  windowRefused_ = false;
  if (pixels_ != nullptr) pixels_->rendererLost();
}

// Changes pixels only: windowKept_ stays as it was, so the colour would be shown unless
// forgetStill() or renderTargetsLost() follows.
void DesktopView::scribbleOnTargets() {
  SDL_Texture* const was = SDL_GetRenderTarget(renderer_);
  for (SDL_Texture* t : {still_.renderTarget(), windowCopy_}) {
    if (t == nullptr || SDL_SetRenderTarget(renderer_, t) != 0) continue;
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderTarget(renderer_, was);
}

bool DesktopView::showKeptWindow() {
  if (!windowKept_ || windowCopy_ == nullptr) return false;
  // A viewport or clip left by earlier drawing would confine the copy to part of the window.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The window's rows come bottom first, as OpenGL keeps them.
  return SDL_RenderCopyEx(renderer_, windowCopy_, nullptr, nullptr, 0, nullptr, SDL_FLIP_VERTICAL) == 0;
}

void DesktopView::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

DesktopView::PixelRect DesktopView::letterbox(int w, int h, std::optional<float> aspect) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Written as !(aspect > 0) so that NaN is turned away along with zero and negative values; the
  // frame then fills the output.
  if (!aspect || !(*aspect > 0)) return {0, 0, w, h};
  PixelRect r{0, 0, w, h};
  // An output too wide for the aspect gets bands at the sides, otherwise above and below. For
  // 0.75, 1920 x 1080 gives a frame 810 wide at x = 555, and 600 x 1000 one 800 high at y = 100.
  if (static_cast<float>(w) > static_cast<float>(h) * *aspect) {
    r.w = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * *aspect)), 1, w);
    r.x = (w - r.w) / 2;
  } else {
    r.h = std::clamp(static_cast<int>(std::lround(static_cast<float>(w) / *aspect)), 1, h);
    r.y = (h - r.h) / 2;
  }
  return r;
}

void DesktopView::setFrameAspect(std::optional<float> aspect) {
  aspect_ = aspect;
  syncFrameSize();
}

bool DesktopView::syncFrameSize() {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    SDL_GetWindowSize(window_, &w, &h);
  }
  outputWidth_ = std::max(w, 1);
  outputHeight_ = std::max(h, 1);
  frameRect_ = letterbox(outputWidth_, outputHeight_, aspect_);
  const Size s{static_cast<float>(frameRect_.w), static_cast<float>(frameRect_.h)};
  // False can still mean the frame moved: at aspect 0.75, going from 1920 x 1080 to 1600 x 1080
  // keeps it 810 x 1080 but shifts x from 555 to 395. frameRect_ is already updated by then.
  if (s == getFrameSize()) return false;
  setFrameSize(s);
  return true;
}

Vec2 DesktopView::windowToPixel(Vec2 p) const {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return p;
  // Scales to output pixels, then subtracts the frame's corner, so points on the bands fall
  // outside the frame. In a 960 x 540 window with a 1920 x 1080 output and the frame at x = 555,
  // (480, 270) becomes (405, 540).
  return {p.x * static_cast<float>(outputWidth_) / static_cast<float>(w) - static_cast<float>(frameRect_.x),
          p.y * static_cast<float>(outputHeight_) / static_cast<float>(h) - static_cast<float>(frameRect_.y)};
}

bool DesktopView::isFullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so both kinds of fullscreen count.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopView::toggleFullscreen() {
  SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  syncFrameSize();
}

WindowPixels::WindowPixels(SDL_Renderer* window)
    : window_(window),
      // Shown and read back (what lies under it) as plain copies.
      format_(copiedStraightFormat(window)),
      bands_(std::make_unique<PixelBands>(PixelBands::forThisMachine())) {}

WindowPixels::~WindowPixels() { drop(); }

// The drawing renderer goes before the surface it draws into, and its uploaded pictures before it.
// shown_ belongs to the window's renderer, which must still exist here.
void WindowPixels::drop() {
  if (drawer_ != nullptr) {
    if (Engine::exists()) Engine::get().textures().releaseGpu(drawer_);
    SDL_DestroyRenderer(drawer_);
  }
  if (shown_ != nullptr) SDL_DestroyTexture(shown_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  drawer_ = nullptr;
  shown_ = nullptr;
  shownOnce_ = false;
  surface_ = nullptr;
  still_.forget();
  changed_.forget();
}

bool WindowPixels::begin(int w, int h, bool kept) {
  if (w <= 0 || h <= 0) return false;
  kept_ = kept;
  if (surface_ == nullptr || surface_->w != w || surface_->h != h) {
    drop();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format_);
    if (surface_ != nullptr) drawer_ = SDL_CreateSoftwareRenderer(surface_);
    if (drawer_ != nullptr) {
      shown_ = SDL_CreateTexture(window_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    // Each step runs only if the one before succeeded, so a null shown_ covers all three failures.
    // Outside begin(), a non-null shown_ therefore means the surface and drawer exist too.
    if (shown_ == nullptr) {
      drop();
      return false;
    }
    SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
  }
  if (!kept) SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 255));
  return true;
}

WindowPixels::Under WindowPixels::underNow(const SDL_Rect& content, unsigned long long bandsLook) {
  const int now[4] = {content.x, content.y, content.w, content.h};
  // Moved content wins when both differ. Both values are noted either way, so a difference is
  // reported once.
  const Under under = !std::equal(now, now + 4, underContent_) ? Under::kContentMoved
                      : bandsLook != underLook_                ? Under::kBandsLook
                                                               : Under::kSame;
  std::copy(now, now + 4, underContent_);
  underLook_ = bandsLook;
  return under;
}

void WindowPixels::show(const SDL_Rect& where) {
  if (shown_ == nullptr) return;
  shownOnce_ = true;
  // SDL may still hold batched drawing commands; they must reach the surface before its pixels are
  // read.
  SDL_RenderFlush(drawer_);
  if (!kept_) {
    SDL_UpdateTexture(shown_, nullptr, surface_->pixels, surface_->pitch);
  } else {
    // The texture keeps the last frame's pixels too: only what was drawn again goes to it.
    for (const PixelArea& a : changed_.drawn()) {
      // x1 and y1 are exclusive, and a pixel takes 4 bytes. A box from (10, 20) to (42, 36) is 32
      // x 16, and with a pitch of 3200 its data starts at byte 20 * 3200 + 10 * 4 = 64040.
      const SDL_Rect r{a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0};
      SDL_UpdateTexture(shown_, &r,
                        static_cast<const Uint8*>(surface_->pixels) +
                            static_cast<std::ptrdiff_t>(a.y0) * surface_->pitch +
                            static_cast<std::ptrdiff_t>(a.x0) * 4,
                        surface_->pitch);
    }
  }
  SDL_RenderCopy(window_, shown_, nullptr, &where);
}

}  // namespace fw
