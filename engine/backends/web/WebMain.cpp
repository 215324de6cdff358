#include "engine/backends/web/WebMain.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/backends/sdl/WebPictures.h"
#include "engine/backends/sdl/WindowPort.h"

// The page (web/page.js) hears when the game is up and when it has ended.
EM_JS(void, fw_page_game_started, (), {
  if (Module.onGameStarted) Module.onGameStarted();
});
EM_JS(void, fw_page_game_ended, (), {
  if (Module.onGameEnded) Module.onGameEnded();
});
// The page's thread's milliseconds so far in WebGL calls that wait for the GPU process (0),
// that hand it pixels (1) and in all the others (2), while the page times them (0 otherwise).
EM_JS(double, fw_page_gpu_ms, (int which), {
  return Module.gpuMs ? Module.gpuMs(which) : 0;
});

namespace fw {

namespace {

// The passes of the loop since the page last asked, milliseconds, and how many there were.
std::vector<double> stepMs;
unsigned steps = 0;

// What a pass spent its milliseconds on.
struct PassParts {
  double ms = 0;
  double input = 0;
  int steps = 0;
  double stepping = 0;
  double drawing = 0;
  double spare = 0;  // copying pictures onto the GPU after the frame
  double gpuWait = 0;
  double gpuPixels = 0;
  double glOther = 0;
};
PassParts thisPass;
PassParts longestPass;

// The SDL window on the page's animation frames: the browser sets the pace and calls a pass
// each frame; a hidden page gets no frames, so it is told at once when it goes and comes.
class WebPort final : public WindowPort {
 public:
  using WindowPort::WindowPort;

 protected:
  int startVideo() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return 0;
    sayNoDisplay(SDL_GetError());
    return 1;
  }
  // The page's worker decodes pictures with the browser's own decoders, off this thread.
  void engineBuilt(Engine& engine) override { useBrowserPictures(engine.textures()); }
  // Each part of a pass timed, for the page's figures.
  void takeInput() override {
    const double start = emscripten_get_now();
    WindowPort::takeInput();
    mark_ = emscripten_get_now();
    thisPass.input += mark_ - start;
  }
  void stepped() override {
    WindowPort::stepped();
    const double now = emscripten_get_now();
    thisPass.stepping += now - mark_;
    ++thisPass.steps;
    mark_ = now;
  }
  double draw(std::ostream* record) override {
    const double start = emscripten_get_now();
    const double blended = WindowPort::draw(record);
    thisPass.drawing += emscripten_get_now() - start;
    return blended;
  }
  void spareTime() override {
    const double start = emscripten_get_now();
    WindowPort::spareTime();
    thisPass.spare += emscripten_get_now() - start;
  }
  // Never returns: what lives in the caller's frame stays for the page's calls.
  void loop() override {
    frameLoop().setAnimationFrames(true);
    running = this;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    fw_page_game_started();
    // Zero: the browser's animation frames set the pace.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
    __builtin_unreachable();
  }

 private:
  bool over() { return closed() || engine().director().hasEnded(); }
  // One animation frame: a pass of the loop, timed for the page.
  static void frame(void*) {
    if (running == nullptr) return;
    const double start = emscripten_get_now();
    thisPass = PassParts{};
    const double waited = fw_page_gpu_ms(0);
    const double handed = fw_page_gpu_ms(1);
    const double called = fw_page_gpu_ms(2);
    WebPort& port = *running;
    const bool goOn = !port.over() && port.frameLoop().pass() >= 0 && !port.over();
    thisPass.ms = emscripten_get_now() - start;
    thisPass.gpuWait = fw_page_gpu_ms(0) - waited;
    thisPass.gpuPixels = fw_page_gpu_ms(1) - handed;
    thisPass.glOther = fw_page_gpu_ms(2) - called;
    if (thisPass.ms > longestPass.ms) longestPass = thisPass;
    if (stepMs.size() < 100000) stepMs.push_back(thisPass.ms);
    ++steps;
    if (goOn) return;
    emscripten_cancel_main_loop();
    port.engine().userDefaults().flush();
    fw_page_game_ended();
  }
  static EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (running != nullptr) event->hidden ? running->enterBackground() : running->enterForeground();
    return EM_FALSE;
  }

  static inline WebPort* running = nullptr;
  double mark_ = 0;
};

}  // namespace

int runBrowser(Application& app, const ProgramOptions& options, const DriverHooks& hooks) {
  // Static: the loop never returns, and the page's frames reach the port after this frame.
  static WebPort port(options);
  return port.runProgram(app, {}, hooks);
}

}  // namespace fw

// For the page's tests and figures: the running screen's name, as the driver's `scene` says it
// for screens of the game's own classes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fangwick_scene() {
  static std::string name;
  name.clear();
  if (!fw::Engine::exists()) return "";
  const fw::Scene* scene = fw::director().getRunningScene();
  if (scene == nullptr) return "";
  const fw::Node* root = scene->getChildren().empty() ? nullptr : scene->getChildren().front().get();
  if (root != nullptr) name = root->memberValue("sceneName").value_or("");
  if (name.empty()) {
    // A class at namespace level is its name after its length.
    name = typeid(root != nullptr ? *root : *scene).name();
    std::size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    name.erase(0, digits);
  }
  if (fw::director().isInTransition()) name += " transition=1";
  return name.c_str();
}

// A member of the running screen by name, as the driver's `print $NAME` reads it ('' if none).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fangwick_member(const char* member) {
  static std::string value;
  value.clear();
  if (!fw::Engine::exists()) return "";
  const fw::Scene* scene = fw::director().getRunningScene();
  if (scene != nullptr && !scene->getChildren().empty()) {
    value = scene->getChildren().front()->memberValue(member).value_or("");
  }
  return value.c_str();
}

namespace {

const fw::Node* findNamed(const fw::Node* node, const std::string& name) {
  if (node->getName() == name) return node;
  for (const fw::NodePtr& child : node->getChildren()) {
    if (const fw::Node* hit = findNamed(child.get(), name)) return hit;
  }
  return nullptr;
}

}  // namespace

// The x scale of the first node of that name in the running scene, depth first; -1 if none.
extern "C" EMSCRIPTEN_KEEPALIVE double fangwick_node_scale(const char* name) {
  if (!fw::Engine::exists() || fw::director().getRunningScene() == nullptr) return -1;
  const fw::Node* node = findNamed(fw::director().getRunningScene(), name);
  return node != nullptr ? node->getScaleX() : -1;
}

// The pass at that fraction (0.5 median, 1 the longest) of those since the last call with
// `clear`, milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double fangwick_frame_ms(double fraction, int clear) {
  std::vector<double> sorted = fw::stepMs;
  if (clear != 0) {
    fw::stepMs.clear();
    fw::longestPass = {};
  }
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<std::size_t>(at + 0.5)];
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned fangwick_frames() { return fw::steps; }

// What the longest pass since fangwick_frame_ms last cleared spent its time on, ms, as
// `name=value` words (GPU figures while the page times WebGL calls).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fangwick_longest_pass() {
  static char text[256];
  const fw::PassParts& p = fw::longestPass;
  std::snprintf(text, sizeof text,
                "ms=%.1f input=%.1f steps=%d stepping=%.1f drawing=%.1f spare=%.1f gpu_wait=%.1f "
                "gpu_pixels=%.1f other_gl_calls=%.1f",
                p.ms, p.input, p.steps, p.stepping, p.drawing, p.spare, p.gpuWait, p.gpuPixels, p.glOther);
  return text;
}

// The page's back gesture reaches the game as the Android back key does.
extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_back_key() {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}
