#include "engine/backends/headless/HeadlessRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/FrameStats.h"
#include "engine/Port.h"
#include "engine/View.h"
#include "engine/Node.h"
#include "engine/ProgramName.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/RecordingPlatform.h"
#include "engine/driver/Driver.h"
#include "engine/driver/FrameLoop.h"
#include "engine/driver/Options.h"

namespace fw {

namespace {

constexpr Size kDesignSize{768, 1024};

// The running scene drawn by the software renderer into a plain surface of the view's frame
// size: no video device is involved.
class OffscreenFrame {
 public:
  OffscreenFrame(Director& director, TextureCache& textures, Size fallbackFrame)
      : director_(director), textures_(textures) {
    const View* view = director.getView();
    frame_ = view ? view->getFrameSize() : fallbackFrame;
    design_ = view ? view->getDesignResolutionSize() : kDesignSize;
    if (design_.width <= 0 || design_.height <= 0) design_ = kDesignSize;
    const int w = static_cast<int>(std::lround(frame_.width));
    const int h = static_cast<int>(std::lround(frame_.height));
    if (w <= 0 || h <= 0) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ != nullptr) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~OffscreenFrame() {
    if (sdl_ != nullptr) {
      textures_.releaseGpu(sdl_);
      SDL_DestroyRenderer(sdl_);
    }
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  bool ok() const { return sdl_ != nullptr; }
  SDL_Surface* surface() const { return surface_; }
  // Draws the frame, what it draws written to `record` when given; its blended screens.
  double draw(std::ostream* record = nullptr) {
    Renderer renderer(sdl_, frame_, design_, surface_);
    renderer.recordTo(record);
    director_.drawFrame(renderer);
    SDL_RenderFlush(sdl_);
    return renderer.blendedScreens();
  }

 private:
  Director& director_;
  TextureCache& textures_;
  Size frame_;
  Size design_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

}  // namespace

void RecordedLines::add(std::string line) {
  if (lines_.size() == kMaxRecordedLines) {
    lines_.pop_front();
    ++dropped_;
  }
  lines_.push_back(std::move(line));
}

std::vector<std::string> RecordedLines::take() {
  std::vector<std::string> out;
  out.reserve(lines_.size() + 1);
  if (dropped_ > 0) out.push_back("dropped " + std::to_string(dropped_) + " older lines");
  std::move(lines_.begin(), lines_.end(), std::back_inserter(out));
  lines_.clear();
  dropped_ = 0;
  return out;
}

// The headless port: a virtual clock that steps only when asked, sound and platform calls
// recorded as lines, and frames drawn into memory by the software renderer when their
// figures are kept. Nothing closes it and it never goes away: the background is the
// application's to handle.
struct HeadlessRunner::Impl final : Port {
  RecordedLines sounds;
  RecordedLines log;
  Size frame;
  std::optional<std::filesystem::path> storeFile;
  Engine* engine = nullptr;
  Application* app = nullptr;
  std::optional<FrameLoop> loop;
  // Frame figures: every frame drawn into `pixels` by the software renderer `drawer`.
  bool stats = false;
  SDL_Surface* pixels = nullptr;
  SDL_Renderer* drawer = nullptr;

  ~Impl() override {
    if (drawer != nullptr) SDL_DestroyRenderer(drawer);
    if (pixels != nullptr) SDL_FreeSurface(pixels);
  }

  std::shared_ptr<View> view(const std::string& name) override {
    return std::make_shared<View>(name, frame);
  }
  double draw(std::ostream* record) override {
    if (pixels == nullptr) {
      pixels = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::lround(frame.width)),
                                              static_cast<int>(std::lround(frame.height)), 32,
                                              SDL_PIXELFORMAT_RGBA32);
      if (pixels != nullptr) drawer = SDL_CreateSoftwareRenderer(pixels);
    }
    if (drawer == nullptr) return 0;
    Director& d = engine->director();
    const View* shown = d.getView();
    Renderer renderer(drawer, frame, shown ? shown->getDesignResolutionSize() : kDesignSize, pixels);
    renderer.recordTo(record);
    d.drawFrame(renderer);
    SDL_RenderFlush(drawer);
    return renderer.blendedScreens();
  }
  // Every frame of the virtual clock is drawn.
  bool shows(double) override { return true; }
  // The script's touches reach the game as they come.
  void takeInput() override {}
  bool closed() const override { return false; }
  std::unique_ptr<AudioEngine> makeAudio() override {
    // The lines belong to the runner, which outlives the engine that owns these.
    return std::make_unique<RecordingAudio>([this](std::string l) { sounds.add(std::move(l)); });
  }
  std::unique_ptr<Platform> makePlatform() override {
    return std::make_unique<RecordingPlatform>([this](std::string l) { log.add(std::move(l)); });
  }
  std::optional<std::filesystem::path> settingsFile() const override { return storeFile; }
  bool away() const override { return false; }
  void enterBackground() override {
    if (app) {
      app->applicationDidEnterBackground();
    } else {
      engine->director().stopAnimation();
    }
  }
  void enterForeground() override {
    if (app) {
      app->applicationWillEnterForeground();
    } else {
      engine->director().startAnimation();
    }
  }
  // The clock is the game's own steps.
  double nowSeconds() override { return static_cast<double>(steps) * Director::kFrameSeconds; }
  void sleep(double) override {}
  void stepped() override { ++steps; }

  std::uint64_t steps = 0;
};


HeadlessRunner::HeadlessRunner() : HeadlessRunner(Options{}) {}

HeadlessRunner::HeadlessRunner(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->frame = options.frame;
  impl_->stats = options.frameStats;
  impl_->storeFile = std::move(options.storeFile);
  // By the frame, not the port: a view made after the runner has gone is still one of its size.
  const Size frame = options.frame;
  View::setFactory(
      [frame](const std::string& name) { return std::make_shared<View>(name, frame); });

  Engine::Parts parts = impl_->parts(
      options.assetDir.empty() ? defaultAssetDir() : std::move(options.assetDir), options.seed);
  parts.trimPictures = options.trimPictures;
  parts.decodePicturesAhead = options.frameStats;
  engine_ = std::make_unique<Engine>(std::move(parts));
  impl_->engine = engine_.get();
  impl_->loop.emplace(*impl_, engine_->director(), engine_->textures());
  impl_->loop->setMeasured(true);

  // A view from the start, so tests that run a scene without an application can draw and
  // touch; an application that sets its own replaces it.
  auto view = View::create(programTitle());
  view->setDesignResolutionSize(kDesignSize.width, kDesignSize.height, ResolutionPolicy::ExactFit);
  engine_->director().setView(std::move(view));
}

// The engine goes first: its parts write into the recorded lines while they shut down.
HeadlessRunner::~HeadlessRunner() {
  engine_.reset();
}

bool HeadlessRunner::launch(Application& app) {
  impl_->app = &app;
  app.initGLContextAttrs();
  return app.applicationDidFinishLaunching();
}

void HeadlessRunner::frames(int n) {
  if (!impl_->stats) return skip(n);
  impl_->loop->frames(n);
}

void HeadlessRunner::skip(int n) { impl_->loop->skip(n); }

bool HeadlessRunner::writeFrameStats(const std::filesystem::path& file) {
  TextureCache& t = engine_->textures();
  const FrameLoop& loop = *impl_->loop;
  return loop.figures().write(file, t.bytesHeld(), t.bytesPeak(),
                              {{"first_frame_ms", std::to_string(loop.firstFrameMs())},
                               {"renderer", "software"}});
}

void HeadlessRunner::wait(double seconds) {
  // Director::kFrameSeconds is 1/60 s; multiplying keeps halves (0.125 s = 7.5 frames) exact.
  frames(static_cast<int>(std::lround(seconds * 60.0)));
}

void HeadlessRunner::touchDown(Vec2 world) {
  engine_->director().getEventDispatcher().touchDown(0, world);
}
void HeadlessRunner::touchMove(Vec2 world) {
  engine_->director().getEventDispatcher().touchMove(0, world);
}
void HeadlessRunner::touchUp(Vec2 world) {
  engine_->director().getEventDispatcher().touchUp(0, world);
}
void HeadlessRunner::tap(Vec2 world) {
  touchDown(world);
  touchUp(world);
}
void HeadlessRunner::keyBack() {
  engine_->director().getEventDispatcher().keyReleased(KeyCode::Back);
}

Vec2 HeadlessRunner::layerToWorld(Vec2 layerPoint) const {
  return rootLayerToView(engine_->director(), layerPoint);
}

Node* HeadlessRunner::rootLayer() const {
  return runningRootLayer(engine_->director());
}

void HeadlessRunner::background() { impl_->enterBackground(); }

void HeadlessRunner::foreground() { impl_->enterForeground(); }

bool HeadlessRunner::shot(const std::filesystem::path& file) {
  OffscreenFrame frame(engine_->director(), engine_->textures(), impl_->frame);
  if (!frame.ok()) return false;
  frame.draw();
  return IMG_SavePNG(frame.surface(), file.c_str()) == 0;
}

bool HeadlessRunner::drawList(const std::filesystem::path& file) {
  OffscreenFrame frame(engine_->director(), engine_->textures(), impl_->frame);
  if (!frame.ok()) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const double blended = frame.draw(&out);
  out << "blended " << blended << '\n';
  out.close();
  return static_cast<bool>(out);
}

double HeadlessRunner::redraw(int n) {
  OffscreenFrame frame(engine_->director(), engine_->textures(), impl_->frame);
  if (!frame.ok() || n <= 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) frame.draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / n;
}

std::vector<std::string> HeadlessRunner::takeSounds() {
  return impl_->sounds.take();
}
std::vector<std::string> HeadlessRunner::takeLog() {
  return impl_->log.take();
}
const std::deque<std::string>& HeadlessRunner::sounds() const {
  return impl_->sounds.lines();
}
const std::deque<std::string>& HeadlessRunner::log() const {
  return impl_->log.lines();
}

}  // namespace fw
