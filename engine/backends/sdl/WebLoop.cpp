#ifdef __EMSCRIPTEN__

#include "engine/backends/sdl/WebLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"

// The page (web/page.js) hears when the game is up and when it has ended.
EM_JS(void, fw_page_game_started, (), {
  if (Module.onGameStarted) Module.onGameStarted();
});
EM_JS(void, fw_page_game_ended, (), {
  if (Module.onGameEnded) Module.onGameEnded();
});

EM_JS(int, fw_page_share_sheet, (const char* text, const char* title, const char* link), {
  if (!navigator.share) return 0;
  const data = {text: UTF8ToString(text), title: UTF8ToString(title)};
  const url = UTF8ToString(link);
  if (url) data.url = url;
  // Closing the sheet without sharing is the player's choice, not a failure.
  navigator.share(data).catch(function() {});
  return 1;
});

EM_JS(int, fw_page_copy, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
    console.info("fangwick: the clipboard refused the text: " + e);
  });
  return 1;
});

namespace fw {

namespace {

struct BrowserLoop {
  std::function<bool()> step;
  std::function<void(bool)> visibility;
  std::function<void()> ended;
};

BrowserLoop* loop = nullptr;
// The passes of the loop since the page last asked, milliseconds, and how many there were.
std::vector<double> stepMs;
unsigned steps = 0;

void frame(void*) {
  if (loop == nullptr) return;
  const double start = emscripten_get_now();
  const bool goOn = loop->step();
  if (stepMs.size() < 100000) stepMs.push_back(emscripten_get_now() - start);
  ++steps;
  if (goOn) return;
  emscripten_cancel_main_loop();
  loop->ended();
  fw_page_game_ended();
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (loop != nullptr) loop->visibility(!event->hidden);
  return EM_FALSE;
}

}  // namespace

void runBrowserLoop(std::function<bool()> step, std::function<void(bool)> visibility,
                    std::function<void()> ended) {
  loop = new BrowserLoop{std::move(step), std::move(visibility), std::move(ended)};
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
  fw_page_game_started();
  // Zero: the browser's animation frames set the pace.
  emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
  __builtin_unreachable();
}

bool openShareSheet(const std::string& text, const std::string& title, const std::string& link) {
  return fw_page_share_sheet(text.c_str(), title.c_str(), link.c_str()) != 0;
}

bool copyToClipboard(const std::string& text) { return fw_page_copy(text.c_str()) != 0; }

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
  if (clear != 0) fw::stepMs.clear();
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const double at = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<std::size_t>(at + 0.5)];
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned fangwick_frames() { return fw::steps; }

// The page's back gesture reaches the game as the Android back key does.
extern "C" EMSCRIPTEN_KEEPALIVE void fangwick_back_key() {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}

#endif
