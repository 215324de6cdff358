#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace fw {

// What a recording needs to be replayed: the seed of the game's random draws and the frame
// size in pixels. Its first line reads "# fangwick-record seed=N frame=WxH".
struct RecordHeader {
  std::uint64_t seed = 1;
  Size frame{768, 1024};
};

std::string recordHeaderLine(const RecordHeader& header);
// Reads a first line written by recordHeaderLine; nothing for any other line.
std::optional<RecordHeader> parseRecordHeader(std::string_view line);

// The second line when the game was started with options a replay needs as well:
// "# fangwick-options --start View1 --ads banner=90". Empty arguments give no line.
std::string recordOptionsLine(const std::vector<std::string>& args);
// The options of such a line; empty for any other line.
std::vector<std::string> parseRecordOptions(std::string_view line);

// The options a recording's options line may give: only those the recorder writes, each with
// its value. A script from someone else must not name files the run would write.
const std::vector<std::string>& recordableOptions();

// A script given with --script that is a recording names the seed, frame size and options it
// was played with: they apply unless the command line gives its own. In a window the recorded
// frame is the window's size.
struct RecordedRun {
  std::vector<std::string> args;  // the arguments to parse
  bool fromRecording = false;     // the script is a recording
  // A recording whose options line gives anything but recordableOptions(): one message, and
  // the run must stop before it opens anything.
  std::string error;
};
RecordedRun withRecordedOptions(const std::vector<std::string>& args, bool headless = true);

}  // namespace fw
