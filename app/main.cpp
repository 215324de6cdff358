// The desktop program: a real window by default, or `--headless` on a virtual clock driven by a
// script (the QA tool and the base of the scene tests).

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameHooks.h"
#include "app/ScreenRegistry.h"
#include "bridges/ParentalGate.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/driver/Format.h"
#include "engine/backends/headless/HeadlessMain.h"
#include "engine/backends/sdl/DesktopMain.h"
#include "engine/backends/sdl/SettingsFile.h"
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/WebMain.h"
#endif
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
  notes.screens = screenList() + " (default: LoadingScreen; in any case: view1 is View1)";
  notes.adsKeys = "its keys are listed by fangwick --help-ads";
  notes.windowStore = fw::settingsFileRule();
  return notes;
}

// --help: what a player needs.
std::string playerHelp() {
  return "Fangwick, a children's dentist game.\n\n" + fw::playerHelpText(helpNotes()) +
         "\n"
         "The mouse is the finger; Escape or Backspace is the back key; F11 switches full screen\n"
         "on and off.\n"
         "In a web browser: the same game, built and served from its source by ./play --web;\n"
         "the page takes index.html?start=SCREEN.\n"
         "More: fangwick --help-script (every option, and the driver that plays scripts),\n"
         "fangwick --help-ads (the ad stand-in), man 6 fangwick.\n";
}

// --help-script: every option of both modes and the driver's commands.
std::string scriptHelp() {
  return "Fangwick: every option, and the driver that plays the game from a script.\n\n" +
         fw::desktopHelpText(helpNotes()) + "\n" + fw::headlessHelpText(helpNotes());
}

// --help-ads: the stand-in for the app's Java side and its keys.
std::string adsHelp() {
  std::string keys;
  for (const auto& [name, meaning] : DesktopJavaSide::knobMeanings()) {
    keys += fw::helpEntry("  " + name, meaning, 20);
  }
  return "The ad stand-in. On a phone the app's Java side shows the ads of two networks; here a\n"
         "stand-in answers for it. --ads KEY=V,... sets it when the game starts, a script's\n"
         "`ads KEY V` while it runs. The keys:\n\n" +
         keys +
         "\nIn a window (and in the replay of a recording) the second network has a rewarded\n"
         "video loaded and nothing else is; headless, nothing is loaded or ready (every key 0\n"
         "but unity and facebook). A script also has `ads grant` (the next poll for a reward\n"
         "answers yes, once) and `ads reward PLACEMENT` (the Java side calls the native reward).\n";
}

// Checks --start, in any case, and names the screen as the game does; an empty name keeps the
// game's own first screen.
bool chooseStart(std::string& start) {
  if (start.empty()) return true;
  const auto sameLetter = [](char a, char b) {
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return lower(a) == lower(b);
  };
  for (const std::string& name : screenNames()) {
    if (std::equal(name.begin(), name.end(), start.begin(), start.end(), sameLetter)) start = name;
  }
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
  if (fw::hasOption(givenArgs, "--help-script")) {
    std::cout << scriptHelp();
    return 0;
  }
  if (fw::hasOption(givenArgs, "--help-ads")) {
    std::cout << adsHelp();
    return 0;
  }
  if (fw::hasOption(givenArgs, "--help") || fw::hasOption(givenArgs, "-h")) {
    std::cout << playerHelp();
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
  setParentalGateAsked(options.parentalGate);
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
#ifdef __EMSCRIPTEN__
  return fw::runBrowser(app, options, gameDriverHooks());
#else
  return fw::runDesktop(app, options, {}, gameDriverHooks());
#endif
}
