#include "engine/backends/sdl/WindowPort.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/Allocation.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/Node.h"
#include "engine/ProgramName.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/MixerAudioEngine.h"
#include "engine/backends/sdl/SettingsFile.h"
#include "engine/driver/Format.h"
#include "engine/driver/InputRecorder.h"
#include "engine/driver/OptionFiles.h"

namespace fw {

namespace {

// At most this long a frame copies pictures asked for ahead onto the renderer.
constexpr double kGpuCopyMsPerFrame = 2.0;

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

// A driver script in the window: its frames pass at real time, with sound.
class WindowScriptTarget final : public ScriptTarget {
 public:
  WindowScriptTarget(WindowPort& port, Director& director) : port_(port), director_(director) {}

  void frames(int n) override { port_.frameLoop().runFor(n); }
  void skip(int n) override { port_.frameLoop().skip(n); }
  void touchDown(Vec2 view) override { director_.getEventDispatcher().touchDown(0, view); }
  void touchMove(Vec2 view) override { director_.getEventDispatcher().touchMove(0, view); }
  void touchUp(Vec2 view) override { director_.getEventDispatcher().touchUp(0, view); }
  void keyBack() override { director_.getEventDispatcher().keyReleased(KeyCode::Back); }
  void background() override { port_.enterBackground(); }
  void foreground() override { port_.enterForeground(); }
  bool shot(const std::filesystem::path& file) override { return port_.shot(file); }
  bool drawList(const std::filesystem::path& file) override { return port_.drawList(file); }
  double redraw(int n) override { return port_.redraw(n); }
  double emptyFrames(int n) override { return port_.emptyFrames(n); }
  int lastDrawCalls() const override { return port_.lastDrawCalls(); }
  bool loseRenderTargets() override { return port_.loseRenderTargets(); }
  // The sound is heard and the platform's calls show in the window; neither is listed.
  std::vector<std::string> takeSounds() override { return {}; }
  std::vector<std::string> takeLog() override { return {}; }

 private:
  WindowPort& port_;
  Director& director_;
};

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

double msPerFrameSince(Uint64 start, int n) {
  const Uint64 spent = SDL_GetPerformanceCounter() - start;
  return static_cast<double>(spent) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()) / n;
}

}  // namespace

void sayNoDisplay(const std::string& why) {
  const std::string name = programName();
  std::cerr << name << ": cannot open a window: no display could be reached (" << why << ").\n"
            << name << ": to run without a window, use: " << name << " --headless --script FILE"
            << " (see " << name << " --help)\n";
}

std::string desktopHelpText(HelpNotes notes) {
  if (notes.windowStore.empty()) notes.windowStore = settingsFileRule();
  return "Opens the game in a window. The mouse is the finger; Escape or Backspace is the\n"
         "back key; F11 switches full screen on and off.\n\n" +
         optionsHelpText(RunMode::Window, notes);
}

WindowPort::~WindowPort() = default;

int WindowPort::runProgram(Application& app, const std::function<void(Engine&)>& beforeShutdown,
                           const DriverHooks& hooks) {
  const ProgramOptions& options = options_;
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
  // Before the window's threads (the GPU driver's, the decoders') start.
  tuneAllocation();
  if (const int code = openWindow(); code != 0) return code;
  std::ofstream recordFile;
  if (options.record) {
    recordFile.open(*options.record, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::cerr << programName() << ": --record " << echoed(options.record->string()) << ": "
                << std::strerror(errno) << '\n';
      closeWindow();
      return 2;
    }
  }

  int code = 0;
  {
    Engine engine(parts(options.assets ? *options.assets : defaultAssetDir(), options.seed));
    engine_ = &engine;
    app_ = &app;
    loop_.emplace(*this, engine.director(), engine.textures());
    loop_->setMeasured(options.frameStats.has_value());
    // A GPU window draws only through its renderer's copies: pixels need not stay in memory
    // too. One drawing into memory draws from them.
    engine.textures().setPixelsKeptAfterUpload(view_->pixelFrame() != nullptr);
    engineBuilt(engine);
    setWindowIcon(*view_, engine.assetPath("AppIcon.png"));

    // The game asks for its view by an inner name; it gets the window.
    View::setFactory([this](const std::string& name) { return view(name); });
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching()) {
      std::cerr << programName() << ": the game could not start\n";
      code = 1;
    } else {
      if (engine.director().getView() == nullptr) engine.director().setView(view_);
      code = play(script.get(), scriptName, hooks, recordFile);
      if (beforeShutdown) beforeShutdown(engine);
      // Settings the game changed without saving are kept, as the phone keeps them.
      engine.userDefaults().flush();
      bands_.release();
    }
    if (options.frameStats) {
      loop_->figures().write(*options.frameStats, engine.textures().bytesHeld(),
                             engine.textures().bytesPeak(),
                             {{"first_frame_ms", std::to_string(loop_->firstFrameMs())},
                              {"renderer", view_->rendererName()},
                              {"vsync", view_->hasVsync() ? "1" : "0"}});
    }
    platform_->popups().releaseGpu();
    engine.textures().releaseGpu(view_->renderer());
    View::setFactory({});
    loop_.reset();
    engine_ = nullptr;
    audio_ = nullptr;
    platform_ = nullptr;
  }
  closeWindow();
  return code;
}

int WindowPort::openWindow() {
  if (const int code = startVideo(); code != 0) return code;
  std::string error;
  view_ = DesktopView::open(programTitle(), options_.window, options_.fullscreen, error);
  if (!view_) {
    sayNoDisplay(error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  view_->setFrameAspect(options_.frameAspect);
  displayChanged();
  return 0;
}

void WindowPort::closeWindow() {
  view_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int WindowPort::play(std::istream* script, const std::string& scriptName, const DriverHooks& hooks,
                     std::ofstream& recordFile) {
  const ProgramOptions& options = options_;
  Director& director = engine_->director();
  std::optional<InputRecorder> recorder;
  if (options.record) {
    // What a replay must be started with, besides the seed and the frame.
    std::vector<std::string> replayOptions;
    if (!options.start.empty()) replayOptions.insert(replayOptions.end(), {"--start", options.start});
    if (!options.ads.empty()) replayOptions.insert(replayOptions.end(), {"--ads", options.ads});
    recorder.emplace(recordFile, RecordHeader{options.seed, view_->getFrameSize()}, replayOptions);
    recorder_ = &*recorder;
  }
  int code = 0;
  if (script != nullptr) {
    scripted_ = true;
    WindowScriptTarget target(*this, director);
    code = runCheckedScript(target, *script, scriptName, std::cout, std::cerr, hooks);
    if (code == 0 && closed() && !director.hasEnded()) {
      std::cerr << programName() << ": the window was closed before the script ended\n";
      code = 1;
    }
  } else {
    loop();
  }
  recorder_ = nullptr;
  if (recorder) {
    recorder->finish();
    if (Scene* scene = director.getRunningScene()) recorder->expectState(*scene);
    if (!recorder->good()) {
      std::cerr << programName() << ": the recording " << options.record->string()
                << " could not be written completely\n";
    }
  }
  return code;
}

// The window keeps the program's title, whatever inner name the game asks for.
std::shared_ptr<View> WindowPort::view(const std::string&) { return view_; }

std::unique_ptr<AudioEngine> WindowPort::makeAudio() {
  auto audio = std::make_unique<MixerAudioEngine>();
  audio_ = audio.get();
  return audio;
}

std::unique_ptr<Platform> WindowPort::makePlatform() {
  auto platform = std::make_unique<DesktopPlatform>();
  platform_ = platform.get();
  return platform;
}

std::optional<std::filesystem::path> WindowPort::settingsFile() const {
  return options_.store ? *options_.store : defaultSettingsFile();
}

double WindowPort::nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

bool WindowPort::windowVisible() const {
  return (SDL_GetWindowFlags(view_->window()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

// A window nobody can see draws nothing.
bool WindowPort::shows(double) { return windowVisible(); }

void WindowPort::takeInput() {
  SDL_Event e;
  while (!quit_ && SDL_PollEvent(&e) != 0) handle(e);
  flushMove();
  audio_->update();
  platform_->update();
}

void WindowPort::stepped() {
  if (recorder_ != nullptr) recorder_->frameStepped();
}

void WindowPort::spareTime() {
  // Spare time after the frame goes to copying pictures asked for ahead onto the renderer
  // (a frame drawn into memory needs none).
  if (view_->pixelFrame() == nullptr) {
    engine_->textures().prepareGpu(view_->renderer(), kGpuCopyMsPerFrame);
  }
  // And to the message boxes' font, so that the first box or notice shows at once.
  platform_->popups().prepare(view_->getFrameSize());
}

bool WindowPort::shot(const std::filesystem::path& file) {
  draw(nullptr);
  loop_->shown();
  SDL_Renderer* sdl = view_->renderer();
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

bool WindowPort::drawList(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  draw(&out);
  loop_->shown();
  out << "blended " << blended_ << '\n';
  out << "calls " << drawCalls_ << '\n';
  out.close();
  return static_cast<bool>(out);
}

double WindowPort::redraw(int n) {
  if (n <= 0) return -1;
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < n; ++i) {
    // The window's events are taken in as the loop does, but nothing of the game runs.
    SDL_PumpEvents();
    // Each frame is drawn whole, as if everything in it had moved (FW_REDRAW_STILL=1: what
    // stays still is kept, as in play under a close-up that holds still).
    if (!SDL_GetHintBoolean("FW_REDRAW_STILL", SDL_FALSE)) forgetKept();
    draw(nullptr);
    loop_->shown();
  }
  return msPerFrameSince(start, n);
}

double WindowPort::emptyFrames(int n) {
  if (n <= 0) return -1;
  SDL_Renderer* sdl = view_->renderer();
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, nullptr);
  const Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < n; ++i) {
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
  }
  return msPerFrameSince(start, n);
}

void WindowPort::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          view_->syncFrameSize();
          break;
        // The window may have gone to a display of another rate.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          displayChanged();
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
    // What the renderer's render targets held is gone (Direct3D's lost device, a lost GL
    // context): nothing kept in them is shown again, the bands' blur is made anew; with the
    // device went every picture's copy, made again when next drawn.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      renderTargetsLost(e.type == SDL_RENDER_DEVICE_RESET);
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
      if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) view_->toggleFullscreen();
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

Vec2 WindowPort::designPoint(Vec2 windowPoint) const {
  return InputRecorder::quantize(view_->windowToDesign(windowPoint));
}

EventDispatcher& WindowPort::input() { return engine_->director().getEventDispatcher(); }

void WindowPort::mouseDown(Vec2 windowPoint) {
  if (press_ != Press::None || background_) return;
  if (platform_->popups().press(view_->windowToPixel(windowPoint), view_->getFrameSize())) {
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

void WindowPort::mouseMove(Vec2 windowPoint) {
  // Moves are gathered between frames: the game sees the latest position once a frame.
  if (press_ == Press::Game) pendingMove_ = designPoint(windowPoint);
}

void WindowPort::flushMove() {
  if (!pendingMove_) return;
  const Vec2 p = *pendingMove_;
  pendingMove_.reset();
  if (press_ != Press::Game || p == lastPoint_) return;
  lastPoint_ = p;
  if (recorder_ != nullptr) recorder_->touchMove(p);
  input().touchMove(0, p);
}

void WindowPort::mouseUp(Vec2 windowPoint) {
  if (press_ == Press::Popups) {
    platform_->popups().release(view_->windowToPixel(windowPoint), view_->getFrameSize());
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

void WindowPort::backKey() {
  // A message box takes the back key for itself, as a system dialog does.
  if (platform_->popups().back() || scripted_) return;
  if (recorder_ != nullptr) recorder_->keyBack();
  input().keyReleased(KeyCode::Back);
}

void WindowPort::enterBackground() {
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
  app_->applicationDidEnterBackground();
  audio_->pauseAll();
  // A program in the background may be closed without warning; the settings are kept first.
  engine_->userDefaults().flush();
}

void WindowPort::enterForeground() {
  if (!background_) return;
  background_ = false;
  if (recorder_ != nullptr) recorder_->foreground();
  audio_->resumeAll();
  app_->applicationWillEnterForeground();
}

double WindowPort::draw(std::ostream* record) {
  Director& director = engine_->director();
  SDL_Renderer* sdl = view_->renderer();
  SDL_RenderSetViewport(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, nullptr);
  const View* gameView = director.getView();
  const Size design = gameView != nullptr ? gameView->getDesignResolutionSize() : Size{768, 1024};
  const DesktopView::PixelRect f = view_->frameRect();
  const SDL_Rect frame{f.x, f.y, f.w, f.h};
  const SDL_Rect content = contentRect(director, *view_, design);
  DesktopView::Shown shown{0,
                           {frame.x, frame.y, frame.w, frame.h},
                           {content.x, content.y, content.w, content.h},
                           {view_->outputWidth(), view_->outputHeight()}};
  // Message boxes and notices are not told apart by what the game draws: a window with one
  // is drawn whole.
  const bool keepable = record == nullptr && !platform_->popups().hasMessage() &&
                        platform_->popups().noticeCount() == 0;
  if (keepable && showKept(shown, design)) return blended_;
  // The bands first, under the frame, so that nothing the game draws is covered by them; their
  // blur is of the game's picture, not of what the overlay (an ad) puts over it.
  WindowPixels* pixels = view_->pixelFrame();
  // Whether the picture the blur starts from was drawn from the scene in this frame.
  bool drawnSmall = false;
  const bool blurMade = bands_.makeBlur(sdl, frame, content, view_->outputWidth(), view_->outputHeight(), [&](int w, int h) {
    // A frame drawn into memory is at hand as a picture: the last one, shrunk, blurs the same.
    int lw = 0, lh = 0;
    if (SDL_Texture* last = pixels != nullptr ? pixels->lastShown() : nullptr;
        last != nullptr && SDL_QueryTexture(last, nullptr, nullptr, &lw, &lh) == 0 && lw == f.w &&
        lh == f.h) {
      SDL_RenderCopy(sdl, last, nullptr, nullptr);
      return;
    }
    Renderer small(sdl, Size{static_cast<float>(w), static_cast<float>(h)}, design);
    director.drawScene(small);
    drawnSmall = true;
  });
  bands_.paint(sdl, content, view_->outputWidth(), view_->outputHeight());
  SDL_RenderSetViewport(sdl, &frame);
  // Without a GPU renderer the frame is drawn into memory by the game's own pixel loop.
  ChangedBoxes* changed = view_->changed();
  if (pixels != nullptr && !pixels->begin(f.w, f.h, changed != nullptr)) pixels = nullptr;
  if (pixels == nullptr) changed = nullptr;
  // The bands inside the frame lie under the game's drawing there too. The window's renderer
  // is SDL's software one on this path: its picture is in memory, so this is a copy, not a
  // wait for a GPU.
  const auto readUnder = [&](const PixelArea& a) {
    SDL_Surface* to = pixels->pixels();
    const SDL_Rect from{frame.x + a.x0, frame.y + a.y0, a.x1 - a.x0, a.y1 - a.y0};
    SDL_RenderSetViewport(sdl, nullptr);
    SDL_RenderReadPixels(sdl, &from, to->format->format,
                         static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(a.y0) * to->pitch +
                             static_cast<std::ptrdiff_t>(a.x0) * 4,
                         to->pitch);
    SDL_RenderSetViewport(sdl, &frame);
  };
  if (changed != nullptr) {
    // Drawn again only where it changed, and where the bands show inside the frame when they
    // look otherwise than under the last frame.
    changed->underChanged.clear();
    const WindowPixels::Under under = pixels->underNow(content, bands_.looks());
    if (under == WindowPixels::Under::kContentMoved) changed->forget();
    if (under == WindowPixels::Under::kBandsLook) {
      const int x0 = content.x - f.x, y0 = content.y - f.y;
      const int x1 = x0 + content.w, y1 = y0 + content.h;
      changed->underChanged = {{0, 0, f.w, y0}, {0, y1, f.w, f.h}, {0, y0, x0, y1}, {x1, y0, f.w, y1}};
    }
    changed->under = readUnder;
  } else if (pixels != nullptr) {
    readUnder({0, 0, f.w, f.h});
  }
  {
    Renderer renderer(pixels != nullptr ? pixels->drawer() : sdl, view_->getFrameSize(), design,
                      pixels != nullptr ? pixels->pixels() : nullptr);
    if (pixels != nullptr) {
      renderer.setFiltered(true);
      renderer.setBands(pixels->bands());
    }
    renderer.setStill(view_->still(pixels != nullptr));
    renderer.setChanged(changed);
    renderer.recordTo(record);
    director.drawFrame(renderer, false);
    blended_ = renderer.blendedScreens();
    drawCalls_ = renderer.drawCalls();
    shown.drawn = renderer.drawnDigest();
  }
  if (changed != nullptr) changed->under = nullptr;
  // What the blur is of: the picture of the frame that drew it small (this one, or one a few
  // frames back when it was made a step a frame); nothing known when it was the last frame shown.
  if (drawnSmall) {
    blurringDrawn_ = shown.drawn;
  } else if (pixels != nullptr) {
    blurringDrawn_.reset();
  }
  if (blurMade) blurredDrawn_ = blurringDrawn_;
  if (pixels != nullptr) {
    SDL_RenderSetViewport(sdl, nullptr);
    pixels->show(frame);
  }
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_RenderSetViewport(sdl, &frame);
  const Popups::PixelRect area{content.x - f.x, content.y - f.y, content.w, content.h};
  platform_->popups().draw(sdl, view_->getFrameSize(), &area);
  SDL_RenderSetViewport(sdl, nullptr);
  // The second frame alike, with bands blurred from this very picture (so made again they
  // are the same): the window's picture is kept, and while the game draws the same it is
  // shown again as it is. Only a still picture is kept, never one that changes every frame.
  if (keepable && lastShown_ == shown && blurredDrawn_ == shown.drawn &&
      view_->keptWindow() == nullptr) {
    view_->keepWindow(shown);
  }
  lastShown_ = keepable ? std::optional(shown) : std::nullopt;
  SDL_RenderPresent(sdl);
  return blended_;
}

bool WindowPort::showKept(const DesktopView::Shown& now, Size design) {
  const DesktopView::Shown* kept = view_->keptWindow();
  if (kept == nullptr) return false;
  DesktopView::Shown probe = now;
  if (std::equal(now.frame, now.frame + 4, kept->frame) &&
      std::equal(now.content, now.content + 4, kept->content) &&
      std::equal(now.output, now.output + 2, kept->output)) {
    // What the game would draw, worked out but not drawn.
    Renderer drawsNothing(nullptr, view_->getFrameSize(), design);
    engine_->director().drawFrame(drawsNothing, false);
    probe.drawn = drawsNothing.drawnDigest();
  }
  if (probe != *kept || !view_->showKeptWindow()) {
    view_->forgetKeptWindow();
    return false;
  }
  blended_ = 0;
  drawCalls_ = 1;
  lastShown_ = probe;
  SDL_RenderSetViewport(view_->renderer(), nullptr);
  SDL_RenderPresent(view_->renderer());
  return true;
}

void WindowPort::renderTargetsLost(bool device) {
  view_->renderTargetsLost(device);
  lastShown_.reset();
  bands_.release();
  if (!device) return;
  engine_->textures().releaseGpu(view_->renderer());
  platform_->popups().releaseGpu();
}

bool WindowPort::loseRenderTargets() {
  view_->scribbleOnTargets();
  SDL_Event e{};
  e.type = SDL_RENDER_TARGETS_RESET;
  if (SDL_PushEvent(&e) != 1) return false;
  takeInput();
  return true;
}

void WindowPort::forgetKept() {
  view_->forgetStill();
  lastShown_.reset();
}

}  // namespace fw
