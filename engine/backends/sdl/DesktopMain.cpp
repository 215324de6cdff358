#include "engine/backends/sdl/DesktopMain.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/View.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/ProgramName.h"
#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/FrameBands.h"
#include "engine/backends/sdl/FramePacing.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Format.h"
#include "engine/driver/InputRecorder.h"
#include "engine/driver/OptionFiles.h"
#include "engine/backends/sdl/MixerAudioEngine.h"
#include "engine/backends/sdl/WebPictures.h"
#include "engine/backends/sdl/SettingsFile.h"
#include "engine/backends/sdl/WebLoop.h"

namespace fw {

namespace {

// After a stall (a dragged window, a debugger) the game does not race to catch up.
constexpr int kMaxFramesPerLoop = 5;
// At most this long a frame copies pictures asked for ahead onto the renderer.
constexpr double kGpuCopyMsPerFrame = 2.0;

bool isInvisibleDriver(const std::string& driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The icon is optional: without it the window has the desktop's default one.
void setWindowIcon(DesktopView& view, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string problem;
  SDL_Surface* icon = loadPicture(file, problem);
  if (icon == nullptr) {
    std::cerr << programName() << ": cannot read the window icon " << file.string() << ": "
              << problem << '\n';
    return;
  }
  SDL_SetWindowIcon(view.window(), icon);
  SDL_FreeSurface(icon);
}

void sayNoDisplay(const std::string& why) {
  const std::string name = programName();
  std::cerr << name << ": cannot open a window: no display could be reached (" << why << ").\n"
            << name << ": to run without a window, use: " << name << " --headless --script FILE"
            << " (see " << name << " --help)\n";
}

// One windowed run: the window's events, the fixed-step clock and the drawing.
class DesktopSession {
 public:
  DesktopSession(Application& app, Engine& engine, DesktopView& view, DesktopPlatform& platform,
                 MixerAudioEngine& audio, InputRecorder* recorder)
      : app_(app), engine_(engine), director_(engine.director()), view_(view),
        platform_(platform), audio_(audio), recorder_(recorder) {}

  // Runs until the window is closed or the game ends (in a browser: from the page's
  // animation frames, and never returns).
  void run();
  // Runs `count` game frames at real time (fewer when the window closes or the game ends).
  void runFrames(int count);
  // Steps `count` game frames at once, drawing none; real time starts over after them.
  void skipFrames(int count);
  // A script plays: the mouse and the back key no longer reach the game (a message box
  // still takes them).
  void setScripted(bool on) { scripted_ = on; }
  // Per-frame figures are gathered only when a figures file was asked for.
  void setMeasured(bool on) { measured_ = on; }
  bool closed() const { return quit_ || director_.hasEnded(); }
  void enterBackground();
  void enterForeground();
  // Draws the frame and writes what the window shows as a PNG.
  bool shot(const std::filesystem::path& file);
  // Draws the frame and writes what it draws, one item a line.
  bool drawList(const std::filesystem::path& file);
  // Draws and shows the frame `n` times, the game held still; mean wall-clock ms a frame.
  double redraw(int n);
  // Clears and shows the window `n` times, nothing drawn; mean wall-clock ms a frame.
  double emptyFrames(int n);
  const FrameStats& figures() const { return figures_; }
  double firstFrameMs() const { return firstFrameMs_; }

 private:
  enum class Press { None, Game, Popups };

  // One pass of the loop: events, then the whole frames real time has made due (at most
  // `count - done` of them when count >= 0), then drawing. False when the loop must stop.
  // Only a desktop loop may sleep in it.
  bool pass(int count, int& done, bool mayWait);

  void handle(const SDL_Event& e);
  void mouseDown(Vec2 windowPoint);
  void mouseMove(Vec2 windowPoint);
  void mouseUp(Vec2 windowPoint);
  void flushMove();
  void backKey();
  // Draws and shows the frame; `record`, when given, gets what the game's part of it draws.
  void draw(std::ostream* record = nullptr);
  // Reads the refresh rate of the display the window is on.
  void readDisplayRate() {
    SDL_DisplayMode mode{};
    pacer_.setDisplayHz(SDL_GetWindowDisplayMode(view_.window(), &mode) == 0 ? mode.refresh_rate : 0);
  }
  bool windowVisible() const {
    return (SDL_GetWindowFlags(view_.window()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
  }
  Vec2 designPoint(Vec2 windowPoint) const {
    return InputRecorder::quantize(view_.windowToDesign(windowPoint));
  }
  EventDispatcher& input() { return director_.getEventDispatcher(); }

  Application& app_;
  Engine& engine_;
  Director& director_;
  DesktopView& view_;
  DesktopPlatform& platform_;
  MixerAudioEngine& audio_;
  InputRecorder* recorder_;
  bool quit_ = false;
  bool background_ = false;
  bool scripted_ = false;
  bool measured_ = false;
  bool started_ = false;
  Uint64 last_ = 0;
  double pending_ = 0;
  Press press_ = Press::None;
  Vec2 lastPoint_;
  std::optional<Vec2> pendingMove_;
  FrameStats figures_;
  double blended_ = 0;  // of the last frame drawn
  int drawCalls_ = 0;   // the game's, of the last frame drawn
  double firstFrameMs_ = -1;
  FrameBands bands_;
  DrawPacer pacer_;
};

void DesktopSession::run() {
#ifdef __EMSCRIPTEN__
  runBrowserLoop(
      [this] {
        int done = 0;
        return !closed() && pass(-1, done, false) && !closed();
      },
      [this](bool visible) { visible ? enterForeground() : enterBackground(); },
      [this] { engine_.userDefaults().flush(); });
#else
  runFrames(-1);
#endif
}

void DesktopSession::runFrames(int count) {
  int done = 0;
  while (!closed() && (count < 0 || done < count)) {
    if (!pass(count, done, true)) break;
  }
}

void DesktopSession::skipFrames(int count) {
  for (int i = 0; i < count && !closed(); ++i) {
    // The window keeps answering its events now and then.
    if (i % 60 == 0) {
      SDL_Event e;
      while (!quit_ && SDL_PollEvent(&e) != 0) handle(e);
      audio_.update();
      platform_.update();
    }
    director_.tick();
    if (recorder_ != nullptr) recorder_->frameStepped();
  }
  last_ = SDL_GetPerformanceCounter();
  pending_ = 0;
}

bool DesktopSession::pass(int count, int& done, bool mayWait) {
  const double frameSeconds = Director::kFrameSeconds;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  if (!started_) {
    started_ = true;
    last_ = SDL_GetPerformanceCounter();
    readDisplayRate();
  }
  const FrameStats::Clock clock;
  SDL_Event e;
  if (background_ && mayWait) {
    // Nothing runs in the background; wait for the window to come back.
    if (SDL_WaitEventTimeout(&e, scripted_ ? 16 : 250) != 0) handle(e);
  }
  while (!quit_ && SDL_PollEvent(&e) != 0) handle(e);
  flushMove();
  audio_.update();
  platform_.update();
  if (quit_) return false;
  if (background_) {
    last_ = SDL_GetPerformanceCounter();
    pending_ = 0;
    // A script's frames pass in the background too; nothing of the game runs in them.
    if (scripted_) ++done;
    return true;
  }

  const Uint64 now = SDL_GetPerformanceCounter();
  pending_ += static_cast<double>(now - last_) / ticksPerSecond;
  last_ = now;
  // Animation frames come at the display's rate, never quite on the game's 1/60 s: there a
  // frame is stepped a little early rather than skipped and doubled up the next time.
  const double slack = mayWait ? 0 : frameSeconds / 4;
  int frames = static_cast<int>(std::floor((pending_ + slack) / frameSeconds));
  if (frames > kMaxFramesPerLoop) {
    frames = kMaxFramesPerLoop;
    pending_ = frames * frameSeconds;
  }
  if (count >= 0) frames = std::min(frames, count - done);
  pending_ -= frames * frameSeconds;
  if (frames == 0) {
    // Until the next step is due, rounded up: waking a little early only to spin until it is
    // due would cost a core's time.
    const double wait = frameSeconds - pending_;
    if (mayWait && wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
    return true;
  }
  for (int i = 0; i < frames && !director_.hasEnded(); ++i) {
    director_.tick();
    ++done;
    if (recorder_ != nullptr) recorder_->frameStepped();
  }
  // A window nobody can see draws nothing, and a desktop window draws no faster than its
  // display shows frames (in a browser the page's animation frames already keep that pace).
  if (!windowVisible()) return true;
  if (mayWait && !pacer_.due(static_cast<double>(now) / ticksPerSecond)) return true;
  draw();
  // Spare time after the frame goes to copying pictures asked for ahead onto the renderer
  // (a frame drawn into memory needs none).
  if (view_.pixelFrame() == nullptr) {
    engine_.textures().prepareGpu(view_.renderer(), kGpuCopyMsPerFrame);
  }
  if (measured_) {
    figures_.add(clock.done(engine_.textures(), blended_, runningSceneName(director_),
                            director_.isInTransition()));
  }
  return true;
}

bool DesktopSession::shot(const std::filesystem::path& file) {
  draw();
  SDL_Renderer* sdl = view_.renderer();
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return false;
  const bool ok = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                       surface->pitch) == 0 &&
                  IMG_SavePNG(surface, file.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

bool DesktopSession::drawList(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  draw(&out);
  out << "blended " << blended_ << '\n';
  out << "calls " << drawCalls_ << '\n';
  out.close();
  return static_cast<bool>(out);
}

double DesktopSession::redraw(int n) {
  if (n <= 0) return -1;
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < n; ++i) {
    // The window's events are taken in as the loop does, but nothing of the game runs.
    SDL_PumpEvents();
    // Each frame is drawn whole, as if everything in it had moved.
    if (WindowPixels* pixels = view_.pixelFrame()) pixels->still().forget();
    draw();
  }
  const Uint64 spent = SDL_GetPerformanceCounter() - start;
  return static_cast<double>(spent) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()) / n;
}

double DesktopSession::emptyFrames(int n) {
  if (n <= 0) return -1;
  SDL_Renderer* sdl = view_.renderer();
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, nullptr);
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < n; ++i) {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
  }
  const Uint64 spent = SDL_GetPerformanceCounter() - start;
  return static_cast<double>(spent) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()) / n;
}

// A driver script in the window: its frames pass at real time, with sound.
class WindowScriptTarget final : public ScriptTarget {
 public:
  WindowScriptTarget(DesktopSession& session, Director& director)
      : session_(session), director_(director) {}

  void frames(int n) override { session_.runFrames(n); }
  void skip(int n) override { session_.skipFrames(n); }
  void touchDown(Vec2 view) override { director_.getEventDispatcher().touchDown(0, view); }
  void touchMove(Vec2 view) override { director_.getEventDispatcher().touchMove(0, view); }
  void touchUp(Vec2 view) override { director_.getEventDispatcher().touchUp(0, view); }
  void keyBack() override { director_.getEventDispatcher().keyReleased(KeyCode::Back); }
  void background() override { session_.enterBackground(); }
  void foreground() override { session_.enterForeground(); }
  bool shot(const std::filesystem::path& file) override { return session_.shot(file); }
  bool drawList(const std::filesystem::path& file) override { return session_.drawList(file); }
  double redraw(int n) override { return session_.redraw(n); }
  double emptyFrames(int n) override { return session_.emptyFrames(n); }
  // The sound is heard and the platform's calls show in the window; neither is listed.
  std::vector<std::string> takeSounds() override { return {}; }
  std::vector<std::string> takeLog() override { return {}; }

 private:
  DesktopSession& session_;
  Director& director_;
};

void DesktopSession::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          view_.syncFrameSize();
          break;
        // The window may have gone to a display of another rate.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          readDisplayRate();
          break;
        // The window's state now decides, so a stale event (a renderer that re-created the
        // window at start, a quick hide and show) does not send the game away.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (!windowVisible()) enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (windowVisible()) enterForeground();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouseDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      }
      break;
    case SDL_MOUSEMOTION:
      mouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouseUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) view_.toggleFullscreen();
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
          e.key.keysym.sym == SDLK_AC_BACK) {
        backKey();
      }
      break;
    default:
      break;
  }
}

void DesktopSession::mouseDown(Vec2 windowPoint) {
  if (press_ != Press::None || background_) return;
  if (platform_.popups().press(view_.windowToPixel(windowPoint), view_.getFrameSize())) {
    press_ = Press::Popups;
    return;
  }
  if (scripted_) return;
  press_ = Press::Game;
  // The finger stays down when the pointer leaves the window, until it is released.
  SDL_CaptureMouse(SDL_TRUE);
  lastPoint_ = designPoint(windowPoint);
  if (recorder_ != nullptr) recorder_->touchDown(lastPoint_);
  input().touchDown(0, lastPoint_);
}

void DesktopSession::mouseMove(Vec2 windowPoint) {
  // Moves are gathered between frames: the game sees the latest position once a frame.
  if (press_ == Press::Game) pendingMove_ = designPoint(windowPoint);
}

void DesktopSession::flushMove() {
  if (!pendingMove_) return;
  const Vec2 p = *pendingMove_;
  pendingMove_.reset();
  if (press_ != Press::Game || p == lastPoint_) return;
  lastPoint_ = p;
  if (recorder_ != nullptr) recorder_->touchMove(p);
  input().touchMove(0, p);
}

void DesktopSession::mouseUp(Vec2 windowPoint) {
  if (press_ == Press::Popups) {
    platform_.popups().release(view_.windowToPixel(windowPoint), view_.getFrameSize());
    press_ = Press::None;
    return;
  }
  if (press_ != Press::Game) return;
  flushMove();
  press_ = Press::None;
  SDL_CaptureMouse(SDL_FALSE);
  lastPoint_ = designPoint(windowPoint);
  if (recorder_ != nullptr) recorder_->touchUp(lastPoint_);
  input().touchUp(0, lastPoint_);
}

void DesktopSession::backKey() {
  // A message box takes the back key for itself, as a system dialog does.
  if (platform_.popups().back() || scripted_) return;
  if (recorder_ != nullptr) recorder_->keyBack();
  input().keyReleased(KeyCode::Back);
}

void DesktopSession::enterBackground() {
  if (background_) return;
  flushMove();
  // A finger still down is lifted where it was: the game must not wait for it forever.
  if (press_ == Press::Game) {
    SDL_CaptureMouse(SDL_FALSE);
    if (recorder_ != nullptr) recorder_->touchUp(lastPoint_);
    input().touchUp(0, lastPoint_);
  }
  press_ = Press::None;
  background_ = true;
  if (recorder_ != nullptr) recorder_->background();
  app_.applicationDidEnterBackground();
  audio_.pauseAll();
  // A program in the background may be closed without warning; the settings are kept first.
  engine_.userDefaults().flush();
}

void DesktopSession::enterForeground() {
  if (!background_) return;
  background_ = false;
  pacer_.restart();
  if (recorder_ != nullptr) recorder_->foreground();
  audio_.resumeAll();
  app_.applicationWillEnterForeground();
}

// Where the running screen's root layer shows, in output pixels: the rest of the window is band.
SDL_Rect contentRect(const Director& director, const DesktopView& view, Size design) {
  const DesktopView::PixelRect f = view.frameRect();
  SDL_Rect r{f.x, f.y, f.w, f.h};
  const Node* root = runningRootLayer(director);
  if (root == nullptr || design.width <= 0 || design.height <= 0) return r;
  const Rect box = root->getBoundingBox();
  const float sx = static_cast<float>(f.w) / design.width;
  const float sy = static_cast<float>(f.h) / design.height;
  // Inside by a pixel's fraction, so the rows stretched outwards are the picture's own.
  const int x0 = std::max(0, static_cast<int>(std::ceil(box.minX() * sx)));
  const int x1 = std::min(f.w, static_cast<int>(std::floor(box.maxX() * sx)));
  const int y0 = std::max(0, static_cast<int>(std::ceil((design.height - box.maxY()) * sy)));
  const int y1 = std::min(f.h, static_cast<int>(std::floor((design.height - box.minY()) * sy)));
  if (x1 <= x0 || y1 <= y0) return r;
  return {f.x + x0, f.y + y0, x1 - x0, y1 - y0};
}

void DesktopSession::draw(std::ostream* record) {
  SDL_Renderer* sdl = view_.renderer();
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, nullptr);
  const View* gameView = director_.getView();
  const Size design = gameView != nullptr ? gameView->getDesignResolutionSize() : Size{768, 1024};
  const DesktopView::PixelRect f = view_.frameRect();
  const SDL_Rect frame{f.x, f.y, f.w, f.h};
  const SDL_Rect content = contentRect(director_, view_, design);
  // The bands first, under the frame, so that nothing the game draws is covered by them; their
  // blur is of the game's picture, not of what the overlay (an ad) puts over it.
  bands_.makeBlur(sdl, frame, content, view_.outputWidth(), view_.outputHeight(), [&](int w, int h) {
    Renderer small(sdl, Size{static_cast<float>(w), static_cast<float>(h)}, design);
    director_.drawScene(small);
  });
  bands_.paint(sdl, content, view_.outputWidth(), view_.outputHeight());
  SDL_RenderSetViewport(sdl, &frame);
  // Without a GPU renderer the frame is drawn into memory by the game's own pixel loop.
  WindowPixels* pixels = view_.pixelFrame();
  if (pixels != nullptr && !pixels->begin(f.w, f.h)) pixels = nullptr;
  if (pixels != nullptr) {
    // The bands inside the frame lie under the game's drawing there too. The window's
    // renderer is SDL's software one on this path: its picture is in memory, so this is a
    // copy, not a wait for a GPU.
    SDL_RenderSetViewport(sdl, nullptr);
    SDL_RenderReadPixels(sdl, &frame, SDL_PIXELFORMAT_ARGB8888, pixels->pixels()->pixels,
                         pixels->pixels()->pitch);
    SDL_RenderSetViewport(sdl, &frame);
  }
  {
    Renderer renderer(pixels != nullptr ? pixels->drawer() : sdl, view_.getFrameSize(), design,
                      pixels != nullptr ? pixels->pixels() : nullptr);
    if (pixels != nullptr) {
      renderer.setFiltered(true);
      renderer.setBands(pixels->bands());
      renderer.setStill(&pixels->still());
    }
    renderer.recordTo(record);
    director_.drawFrame(renderer, false);
    blended_ = renderer.blendedScreens();
    drawCalls_ = renderer.drawCalls();
  }
  if (pixels != nullptr) {
    SDL_RenderSetViewport(sdl, nullptr);
    pixels->show(frame);
  }
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_RenderSetViewport(sdl, &frame);
  const Popups::PixelRect area{content.x - f.x, content.y - f.y, content.w, content.h};
  platform_.popups().draw(sdl, view_.getFrameSize(), &area);
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderPresent(sdl);
  if (firstFrameMs_ < 0) firstFrameMs_ = FrameStats::msSinceStart();
}

}  // namespace

std::string desktopHelpText(HelpNotes notes) {
  if (notes.windowStore.empty()) notes.windowStore = settingsFileRule();
  return "Opens the game in a window. The mouse is the finger; Escape or Backspace is the\n"
         "back key; F11 switches full screen on and off.\n\n" +
         optionsHelpText(RunMode::Window, notes);
}

int runDesktop(Application& app, const ProgramOptions& options,
               const std::function<void(Engine&)>& beforeShutdown, const DriverHooks& hooks) {
  // Before any window opens: a file the options name that cannot be used ends the run here.
  if (std::string problem = checkOptionFiles(options); !problem.empty()) {
    std::cerr << programName() << ": " << problem << '\n';
    return 2;
  }
  if (std::string problem = assetFolderProblem(options.assets ? *options.assets : defaultAssetDir());
      !problem.empty()) {
    std::cerr << programName() << ": " << problem << '\n';
  }
  // A bad script is told before any window opens too.
  std::string scriptName;
  std::unique_ptr<std::istream> script;
  if (!options.script.empty() &&
      !(script = loadScript(options.script, hooks, std::cerr, scriptName))) {
    return 2;
  }
  // Without a Wayland session there is no point probing for one (its library only complains).
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
#ifndef __EMSCRIPTEN__
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
#endif
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const char* x = SDL_getenv("DISPLAY");
    if (x != nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
      sayNoDisplay(std::string("the X display ") + x + " does not answer");
    } else {
      sayNoDisplay(x == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr ? "DISPLAY is not set"
                                                                            : SDL_GetError());
    }
    return 1;
  }
#ifndef __EMSCRIPTEN__
  // SDL turns SIGINT and SIGTERM into a quit; a closed terminal (SIGHUP) ends the game the same
  // way, with the exit save. A SIGHUP ignored by whoever started the program (nohup) stays so.
  struct sigaction hangup {};
  if (::sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler == SIG_DFL) {
    std::signal(SIGHUP, [](int) { std::raise(SIGTERM); });
  }
#endif
  // With no display SDL falls back to drivers that show nothing; only someone who asks for
  // one by name (tests) gets it.
  if (const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      isInvisibleDriver(driver)) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked == nullptr || SDL_strcasecmp(asked, driver.c_str()) != 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      sayNoDisplay("no X11 or Wayland display is set");
      return 1;
    }
  }
  std::string error;
  std::shared_ptr<DesktopView> view =
      DesktopView::open(programTitle(), options.window, options.fullscreen, error);
  if (!view) {
    sayNoDisplay(error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  view->setFrameAspect(options.frameAspect);

  std::ofstream recordFile;
  if (options.record) {
    recordFile.open(*options.record, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::cerr << programName() << ": --record " << echoed(options.record->string()) << ": "
                << std::strerror(errno) << '\n';
      view.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return 2;
    }
  }

  int code = 0;
  FrameStats figures;
  double firstFrameMs = -1;
  {
    auto audio = std::make_unique<MixerAudioEngine>();
    auto platform = std::make_unique<DesktopPlatform>();
    MixerAudioEngine& audioRef = *audio;
    DesktopPlatform& platformRef = *platform;
    Engine::Parts parts;
    parts.audio = std::move(audio);
    parts.userDefaults =
        std::make_unique<UserDefaults>(options.store ? *options.store : defaultSettingsFile());
    parts.platform = std::move(platform);
    parts.assetDir = options.assets ? *options.assets : defaultAssetDir();
    parts.seed = options.seed;
    Engine engine(std::move(parts));
    // A GPU window draws only through its renderer's copies: pixels need not stay in memory
    // too. One drawing into memory draws from them.
    engine.textures().setPixelsKeptAfterUpload(view->pixelFrame() != nullptr);
#ifdef __EMSCRIPTEN__
    // The page's worker decodes pictures with the browser's own decoders, off this thread.
    useBrowserPictures(engine.textures());
#endif
    setWindowIcon(*view, engine.assetPath("AppIcon.png"));

    // The game asks for its view by an inner name; it gets the window, which keeps the
    // program's title.
    View::setFactory([view](const std::string&) -> std::shared_ptr<View> { return view; });
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
      std::cerr << programName() << ": the game could not start\n";
      code = 1;
    } else {
      if (engine.director().getView() == nullptr) engine.director().setView(view);
      std::optional<InputRecorder> recorder;
      if (options.record) {
        // What a replay must be started with, besides the seed and the frame.
        std::vector<std::string> replayOptions;
        if (!options.start.empty()) replayOptions.insert(replayOptions.end(), {"--start", options.start});
        if (!options.ads.empty()) replayOptions.insert(replayOptions.end(), {"--ads", options.ads});
        recorder.emplace(recordFile, RecordHeader{options.seed, view->getFrameSize()}, replayOptions);
      }
      DesktopSession session(app, engine, *view, platformRef, audioRef,
                             recorder ? &*recorder : nullptr);
      session.setMeasured(options.frameStats.has_value());
      if (!options.script.empty()) {
        session.setScripted(true);
        WindowScriptTarget target(session, engine.director());
        code = runCheckedScript(target, *script, scriptName, std::cout, std::cerr, hooks);
        if (code == 0 && session.closed() && !engine.director().hasEnded()) {
          std::cerr << programName() << ": the window was closed before the script ended\n";
          code = 1;
        }
      } else {
        session.run();
      }
      if (recorder) {
        recorder->finish();
        if (Scene* scene = engine.director().getRunningScene()) recorder->expectState(*scene);
        if (!recorder->good()) {
          std::cerr << programName() << ": the recording " << options.record->string()
                    << " could not be written completely\n";
        }
      }
      figures = session.figures();
      firstFrameMs = session.firstFrameMs();
      if (beforeShutdown) beforeShutdown(engine);
      // Settings the game changed without saving are kept, as the phone keeps them.
      engine.userDefaults().flush();
    }
    if (options.frameStats) {
      figures.write(*options.frameStats, engine.textures().bytesHeld(),
                    engine.textures().bytesPeak(),
                    {{"first_frame_ms", std::to_string(firstFrameMs)},
                     {"renderer", view->rendererName()},
                     {"vsync", view->hasVsync() ? "1" : "0"}});
    }
    platformRef.popups().releaseGpu();
    engine.textures().releaseGpu(view->renderer());
    View::setFactory({});
  }
  view.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return code;
}

}  // namespace fw
