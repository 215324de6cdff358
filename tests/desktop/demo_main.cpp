// The desktop demo: `--headless ...` runs it as the driver does, anything else opens the window.
// Its own options: --busy, --quit-after FRAMES, --state-out FILE (at exit, the final state as
// driver `expect` lines, so a replay can be checked against the live run).
#include <algorithm>
#include <functional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/driver/Format.h"
#include "engine/backends/headless/HeadlessMain.h"
#include "engine/backends/sdl/DesktopMain.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Recording.h"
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

void writeState(fw::Engine& engine, const std::string& file) {
  std::ofstream out(file);
  fw::Node* root = fw::runningRootLayer(engine.director());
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

  const fw::RunMode mode = fw::runModeOf(args);
  // A recording names its seed and frame; options given on the line win.
  if (mode == fw::RunMode::Headless) {
    fw::RecordedRun recorded = fw::withRecordedOptions(args);
    if (!recorded.error.empty()) {
      std::cerr << "demo: " << recorded.error << '\n';
      return 2;
    }
    args = std::move(recorded.args);
  }
  fw::ProgramOptions options;
  if (const std::string error = fw::parseOptions(args, mode, options); !error.empty()) {
    std::cerr << "demo: " << error << '\n';
    return 2;
  }
  if (mode == fw::RunMode::Headless) return fw::runHeadless(app, options);
  if (options.help) {
    std::cout << fw::desktopHelpText({});
    return 0;
  }
  std::function<void(fw::Engine&)> beforeShutdown;
  if (stateOut) {
    beforeShutdown = [file = *stateOut](fw::Engine& engine) { writeState(engine, file); };
  }
  return fw::runDesktop(app, options, beforeShutdown);
}
