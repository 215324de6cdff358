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

// The program's command line for a headless run:
//   fangwick --headless [--start SCREEN] [--seed N] [--store FILE] [--frame WxH]
//            [--assets DIR] [--ads KEY=V,...] --script FILE|-
// `start` and `ads` are the game's to interpret; they are only checked for shape here.
struct HeadlessArgs {
  bool headless = false;
  bool help = false;
  std::string start;  // empty: the game's own first screen
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> store;   // none: settings in memory
  Size frame{768, 1024};                        // pixels
  std::optional<std::filesystem::path> assets;  // none: "assets" beside the program
  std::string ads;                              // "KEY=V,..." as given
  std::string script;                           // "-" reads standard input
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

// "WxH" with both sides from 1 to kMaxFrameSide.
bool parseFrameSize(std::string_view text, Size& out);

// Fills `out` from the arguments (without the program name); returns an error message for
// bad input (unknown option, missing value, bad number, bad size), empty when all is well.
// Both "--seed 5" and "--seed=5" are accepted.
std::string parseHeadlessArgs(const std::vector<std::string>& args, HeadlessArgs& out);

// "interstitial=1,banner=90" -> {{"interstitial", 1}, {"banner", 90}}; nothing when a part is
// not KEY=INTEGER.
std::optional<std::vector<std::pair<std::string, int>>> splitAdsList(const std::string& list);

// The usage text of the headless options, for --help.
std::string headlessHelpText();

}  // namespace fw
