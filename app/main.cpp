// The desktop program: a real window by default, or `--headless` on a virtual clock driven by a
// script (the QA tool and the base of the scene tests).

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameHooks.h"
#include "app/ScreenRegistry.h"
#include "engine/backends/headless/HeadlessMain.h"
#include "engine/backends/sdl/DesktopMain.h"
#include "engine/backends/sdl/InputRecorder.h"

namespace {

bool hasOption(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args) {
    if (a == name || a.rfind(name + "=", 0) == 0) return true;
  }
  return false;
}

std::string screenList() {
  std::string list;
  for (const std::string& n : screenNames()) list += (list.empty() ? "" : ", ") + n;
  return list;
}

// Checks --start; an empty name keeps the game's own first screen.
bool chooseStart(const std::string& start) {
  if (start.empty()) return true;
  if (findScreen(start) == nullptr) {
    std::cerr << "fangwick: unknown screen '" << start << "' (screens: " << screenList() << ")\n";
    return false;
  }
  AppShell::startScreen = start;
  return true;
}

int runHeadlessProgram(const std::vector<std::string>& args) {
  fw::HeadlessArgs options;
  if (std::string error = fw::parseHeadlessArgs(args, options); !error.empty()) {
    std::cerr << "fangwick: " << error << "\n(see fangwick --help)\n";
    return 2;
  }
  // A recording names the seed and frame size it was played with; the command line wins.
  if (!options.script.empty() && options.script != "-") {
    std::ifstream script(options.script);
    std::string first;
    if (script && std::getline(script, first)) {
      if (auto header = fw::parseRecordHeader(first)) {
        if (!hasOption(args, "--seed")) options.seed = header->seed;
        if (!hasOption(args, "--frame")) options.frame = header->frame;
      }
    }
  }
  if (!chooseStart(options.start)) return 2;
  useHeadlessAdsDefaults();
  if (std::string error = applyAdsOption(options.ads); !error.empty()) {
    std::cerr << "fangwick: --ads: " << error << "\n";
    return 2;
  }
  AppShell app;
  return fw::runHeadless(app, options, gameDriverHooks());
}

int runWindowedProgram(const std::vector<std::string>& args) {
  fw::DesktopOptions options;
  if (std::string error = fw::parseDesktopArgs(args, options); !error.empty()) {
    std::cerr << "fangwick: " << error << "\n(see fangwick --help)\n";
    return 2;
  }
  if (!chooseStart(options.start)) return 2;
  useDesktopAdsDefaults();
  if (std::string error = applyAdsOption(options.ads); !error.empty()) {
    std::cerr << "fangwick: --ads: " << error << "\n";
    return 2;
  }
  AppShell app;
  return fw::runDesktop(app, options);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (hasOption(args, "--help") || hasOption(args, "-h")) {
    std::cout << "Fangwick, a children's dentist game.\n\n"
              << fw::desktopHelpText() << "\n"
              << fw::headlessHelpText() << "\nScreens for --start: " << screenList() << "\n";
    return 0;
  }
  return hasOption(args, "--headless") ? runHeadlessProgram(args) : runWindowedProgram(args);
}
