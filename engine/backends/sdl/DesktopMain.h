#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Geometry.h"

namespace fw {

class Engine;

// The program's command line for a windowed run:
//   fangwick [--start SCREEN] [--seed N] [--assets DIR] [--store FILE] [--window WxH]
//            [--fullscreen] [--record FILE] [--ads KEY=V,...] [--frame-stats FILE]
struct DesktopOptions {
  Size window{576, 768};  // window coordinates; shrunk to fit the screen
  bool fullscreen = false;
  std::optional<std::filesystem::path> record;  // writes the player's input as a script
  std::uint64_t seed = 1;
  std::filesystem::path assetDir;                   // empty: "assets" beside the program
  std::optional<std::filesystem::path> storeFile;  // none: the user's settings file
  // The game's to interpret; only checked for shape here.
  std::string start;
  std::string ads;
  bool help = false;
  // At exit: CPU time per drawn frame (median, worst) and peak memory, one KEY=VALUE a line.
  std::optional<std::filesystem::path> frameStats;
  // Runs after the last frame while the engine still exists (the game may look at its state).
  std::function<void(Engine&)> beforeShutdown;
};

// Fills `out` from the arguments (without the program name); an error message for bad input,
// empty when all is well. Without --seed the seed is fresh for every run. Both "--seed 5" and
// "--seed=5" are accepted.
std::string parseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out);
// The usage text of the windowed options, for --help.
std::string desktopHelpText();

// Opens the window, builds the engine (SDL2_mixer sound, the settings file, the desktop
// platform), starts the application and runs the frame loop until the window is closed or
// the game ends. Returns the process exit code: 0 after a normal end, 1 when the program
// could not start (no display, an unwritable recording, a game that failed to start).
int runDesktop(Application& app, const DesktopOptions& options);

}  // namespace fw
