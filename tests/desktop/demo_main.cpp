// The desktop demo: `--headless ...` runs it as the driver does, anything else opens the window.
// Its own options: --busy, --quit-after FRAMES, --state-out FILE (at exit, the final state as
// driver `expect` lines, so a replay can be checked against the live run).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/backends/headless/Format.h"
#include "engine/backends/headless/HeadlessMain.h"
#include "engine/backends/sdl/DesktopMain.h"
#include "engine/backends/sdl/InputRecorder.h"
#include "tests/desktop/DemoApp.h"

namespace {

bool takeFlag(std::vector<std::string>& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

std::optional<std::string> takeValue(std::vector<std::string>& args, const std::string& name) {
  auto it = std::find(args.begin(), args.end(), name);
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  std::string value = *(it + 1);
  args.erase(it, it + 2);
  return value;
}

bool has(const std::vector<std::string>& args, const std::string& prefix) {
  return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
    return a == prefix || a.rfind(prefix + "=", 0) == 0;
  });
}

void writeState(fw::Engine& engine, const std::string& file) {
  std::ofstream out(file);
  fw::Scene* scene = engine.director().getRunningScene();
  fw::Node* root = scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
  if (!root) return;
  if (fw::Node* sprite = root->findNodeByName("sprite")) {
    out << "expect sprite x " << fw::formatNumber(sprite->getPositionX()) << '\n'
        << "expect sprite y " << fw::formatNumber(sprite->getPositionY()) << '\n';
  }
  for (const char* m : {"clicks", "moves", "ups", "backs", "luck", "updates"}) {
    out << "expect $" << m << ' ' << root->memberValue(m).value_or("?") << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  DemoLayer::Settings settings;
  settings.busy = takeFlag(args, "--busy");
  if (auto q = takeValue(args, "--quit-after")) settings.quitAfter = std::stoi(*q);
  const auto stateOut = takeValue(args, "--state-out");
  DemoApp app(settings);

  if (has(args, "--headless")) {
    fw::HeadlessArgs headless;
    if (const std::string error = fw::parseHeadlessArgs(args, headless); !error.empty()) {
      std::cerr << "demo: " << error << '\n';
      return 2;
    }
    // A recording names its seed and frame; options given on the line win.
    if (headless.script != "-") {
      std::ifstream script(headless.script);
      std::string first;
      std::getline(script, first);
      if (const auto header = fw::parseRecordHeader(first)) {
        if (!has(args, "--seed")) headless.seed = header->seed;
        if (!has(args, "--frame")) headless.frame = header->frame;
      }
    }
    return fw::runHeadless(app, headless);
  }

  fw::DesktopOptions options;
  if (const std::string error = fw::parseDesktopArgs(args, options); !error.empty()) {
    std::cerr << "demo: " << error << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << fw::desktopHelpText();
    return 0;
  }
  if (stateOut) {
    options.beforeShutdown = [file = *stateOut](fw::Engine& engine) { writeState(engine, file); };
  }
  return fw::runDesktop(app, options);
}
