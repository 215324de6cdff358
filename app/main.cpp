// The desktop program: a real window by default, or `--headless` on a virtual clock driven by a
// script (the QA tool and the base of the scene tests).

#include <iostream>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameHooks.h"
#include "app/ScreenRegistry.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/driver/Format.h"
#include "engine/backends/headless/HeadlessMain.h"
#include "engine/backends/sdl/DesktopMain.h"
#include "engine/driver/Recording.h"

namespace {

std::string screenList() {
  std::string list;
  for (const std::string& n : screenNames()) list += (list.empty() ? "" : ", ") + n;
  return list;
}

fw::HelpNotes helpNotes() {
  fw::HelpNotes notes;
  notes.program = "fangwick";
  notes.window = "576x960";
  notes.screens = screenList() + " (default: LoadingScreen)";
  notes.adsKeys = DesktopJavaSide::knobHelp();
  return notes;
}

// Checks --start; an empty name keeps the game's own first screen.
bool chooseStart(const std::string& start) {
  if (start.empty()) return true;
  if (findScreen(start) == nullptr) {
    std::cerr << "fangwick: unknown screen " << fw::echoed(start) << " (screens: " << screenList() << ")\n";
    return false;
  }
  AppShell::startScreen = start;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> givenArgs(argv + 1, argv + argc);
  if (fw::hasOption(givenArgs, "--help") || fw::hasOption(givenArgs, "-h")) {
    std::cout << "Fangwick, a children's dentist game.\n\n"
              << fw::desktopHelpText(helpNotes()) << "\n"
              << fw::headlessHelpText(helpNotes());
    return 0;
  }
  const fw::RunMode mode = fw::runModeOf(givenArgs);
  const fw::RecordedRun recorded = fw::withRecordedOptions(givenArgs, mode == fw::RunMode::Headless);
  if (!recorded.error.empty()) {
    std::cerr << "fangwick: " << recorded.error << '\n';
    return 2;
  }
  const std::vector<std::string>& args = recorded.args;
  const bool fromRecording = recorded.fromRecording;
  fw::ProgramOptions options;
  if (std::string error = fw::parseOptions(args, mode, options); !error.empty()) {
    std::cerr << "fangwick: " << error << "\n(see fangwick --help)\n";
    return 2;
  }
  if (!chooseStart(options.start)) return 2;
  if (mode == fw::RunMode::Window) {
    // Every screen is squeezed to 0.8 of its height (the tall-phone adjustment): a frame of
    // 768 x 1280 shapes shows the squeezed 768 x 1024 design at the proportions it was drawn.
    options.frameAspect = 768.0f / 1280.0f;
    if (!fw::hasOption(args, "--window")) options.window = {576, 960};
  }
  // A game played in the window replays with the ad stand-in it had there.
  if (mode == fw::RunMode::Window || fromRecording) {
    useDesktopAdsDefaults();
  } else {
    useHeadlessAdsDefaults();
  }
  if (std::string error = applyAdsOption(options.ads); !error.empty()) {
    std::cerr << "fangwick: --ads: " << error << "\n";
    return 2;
  }
  // The game reaches the app's Java side through the desktop's stand-in.
  setJavaSeam(&desktopJavaSide());
  AppShell app;
  if (mode == fw::RunMode::Headless) return fw::runHeadless(app, options, gameDriverHooks());
  return fw::runDesktop(app, options, {}, gameDriverHooks());
}
