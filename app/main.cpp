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

// A desktop recording names the seed, frame size and options it was played with: they apply
// unless the command line gives its own. Returns the arguments to parse.
std::vector<std::string> withRecordedOptions(const std::vector<std::string>& args,
                                             bool& fromRecording) {
  fromRecording = false;
  std::string scriptPath;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--script") scriptPath = args[i + 1];
  }
  for (const std::string& a : args) {
    if (a.rfind("--script=", 0) == 0) scriptPath = a.substr(9);
  }
  if (scriptPath.empty() || scriptPath == "-") return args;
  std::ifstream script(scriptPath);
  std::string first;
  if (!script || !std::getline(script, first)) return args;
  const auto header = fw::parseRecordHeader(first);
  if (!header) return args;
  fromRecording = true;
  std::vector<std::string> merged = args;
  if (!hasOption(args, "--seed")) merged.insert(merged.end(), {"--seed", std::to_string(header->seed)});
  if (!hasOption(args, "--frame")) {
    merged.insert(merged.end(), {"--frame", std::to_string(static_cast<int>(header->frame.width)) + "x" +
                                                std::to_string(static_cast<int>(header->frame.height))});
  }
  std::string second;
  if (std::getline(script, second)) {
    const std::vector<std::string> recorded = fw::parseRecordOptions(second);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      const std::string& name = recorded[i];
      const bool hasValue = i + 1 < recorded.size() && recorded[i + 1].rfind("--", 0) != 0;
      if (!hasOption(args, name)) {
        merged.push_back(name);
        if (hasValue) merged.push_back(recorded[i + 1]);
      }
      if (hasValue) ++i;
    }
  }
  return merged;
}

int runHeadlessProgram(const std::vector<std::string>& givenArgs) {
  bool fromRecording = false;
  const std::vector<std::string> args = withRecordedOptions(givenArgs, fromRecording);
  fw::HeadlessArgs options;
  if (std::string error = fw::parseHeadlessArgs(args, options); !error.empty()) {
    std::cerr << "fangwick: " << error << "\n(see fangwick --help)\n";
    return 2;
  }
  if (!chooseStart(options.start)) return 2;
  // A game played in the window replays with the ad stand-in it had there.
  if (fromRecording) {
    useDesktopAdsDefaults();
  } else {
    useHeadlessAdsDefaults();
  }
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
