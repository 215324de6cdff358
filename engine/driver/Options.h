#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

namespace fw {

// How the program runs: in a window at real time, or headless on a virtual clock driven by
// a script.
enum class RunMode { Window, Headless };

// The program's command line, one set for both modes (a row of the option table in
// Options.cpp says which mode takes which option):
//   PROGRAM [--start SCREEN] [--seed N] [--assets DIR] [--store FILE] [--ads KEY=V,...]
//           [--window WxH] [--fullscreen] [--record FILE] [--frame-stats FILE]
//           [--script FILE|-]
//   PROGRAM --headless [--start SCREEN] [--seed N] [--store FILE] [--frame WxH]
//           [--assets DIR] [--ads KEY=V,...] [--frame-stats FILE] --script FILE|-
// `start` and `ads` are the game's to interpret; they are only checked for shape here.
struct ProgramOptions {
  bool headless = false;
  // --help: the player's options; --help-script: every option and the driver's commands;
  // --help-ads: the ad stand-in's keys.
  bool help = false;
  bool helpScript = false;
  bool helpAds = false;
  std::string start;  // empty: the game's own first screen
  // Headless runs default to 1; a windowed run without --seed draws a fresh one.
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> store;   // none: the mode's own settings
  std::optional<std::filesystem::path> assets;  // none: "assets" beside the program
  std::string ads;                              // "KEY=V,..." as given
  // Headless: the script to run; in a window: one played at real time ("-": standard input).
  std::string script;
  // Headless only.
  Size frame{768, 1024};  // pixels
  // Window only.
  Size window{576, 768};  // window coordinates; shrunk to fit the screen
  bool fullscreen = false;
  // Both modes: the grown-ups' check before links out and the share.
  bool parentalGate = false;
  std::optional<std::filesystem::path> record;  // writes the player's input as a script
  // Set by the program, not the command line: the width / height its frame keeps in any window
  // (letterboxed); none: the frame fills the window.
  std::optional<float> frameAspect;
  // Both modes (headless: every frame is then drawn): at exit, figures of the drawn frames,
  // one KEY=VALUE a line.
  std::optional<std::filesystem::path> frameStats;
};

// Frames or windows beyond this on a side are a typo, not a screen.
inline constexpr int kMaxFrameSide = 16384;

// The whole text as a number; false for anything else ("12x", "", out of range).
template <class T>
bool parseNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// "WxH" with both sides whole numbers from 1 up.
bool parseSizeText(std::string_view text, Size& out);

// "WxH" with both sides from 1 to kMaxFrameSide.
bool parseFrameSize(std::string_view text, Size& out);

// The ad stand-in's settings, KEY V on the command line (--ads KEY=V,...) and in scripts
// (ads KEY V) alike: KEY one of the stand-in's keys, V a whole number that fits an int.
enum class AdSettingFault { None, UnknownKey, NotANumber };
bool isAdKey(std::string_view key, const std::vector<std::string>& keys);
bool parseAdValue(std::string_view text, int& value);
// The key is looked at first; the value goes to `value` when the setting holds.
AdSettingFault adSettingFault(std::string_view key, std::string_view value,
                              const std::vector<std::string>& keys, int* parsed = nullptr);

// "interstitial=1,banner=90" -> {{"interstitial", 1}, {"banner", 90}}; nothing when a part is
// not KEY=INTEGER (that part in `badPart` when given).
std::optional<std::vector<std::pair<std::string, int>>> splitAdsList(const std::string& list,
                                                                     std::string* badPart = nullptr);

// Fills `out` from the arguments (without the program name) for a run in `mode`; returns an
// error message for bad input (unknown option, an option of the other mode, missing value,
// bad number, bad size), empty when all is well. Both "--seed 5" and "--seed=5" are accepted.
std::string parseOptions(const std::vector<std::string>& args, RunMode mode, ProgramOptions& out);
// The mode the arguments ask for: headless when --headless is among them.
RunMode runModeOf(const std::vector<std::string>& args);
// True when `name` is among the arguments, alone or as "name=...".
bool hasOption(const std::vector<std::string>& args, const std::string& name);

// Where a settings file and the game's own texts for --start and --ads come from: the
// program fills these, the option table words the rest.
struct HelpNotes {
  std::string program = "PROGRAM";
  std::string windowStore;  // the windowed run's default settings file
  std::string screens;      // what --start takes
  std::string adsKeys;      // what --ads takes
  std::string window = "576x768";  // the windowed run's default size
};

// One entry of a help text: `left` ("  --seed N"), then `text` from `column` on, wrapped
// to the help's width.
std::string helpEntry(const std::string& left, const std::string& text, std::size_t column);

// The usage text of one mode's options, for --help-script.
std::string optionsHelpText(RunMode mode, const HelpNotes& notes);
// The usage text of the few options a player needs in a window (first screen, window size,
// full screen, settings file, recording), for --help.
std::string playerHelpText(const HelpNotes& notes);

// The program's default asset folder: "assets" beside the executable (a build tree), else the
// installed one, FW_INSTALLED_ASSET_DIR relative to the executable's folder.
std::filesystem::path defaultAssetDir();

}  // namespace fw
