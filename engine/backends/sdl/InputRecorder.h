#pragma once

#include <cstdint>
#include <iosfwd>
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

// Writes the player's input as a headless driver script: "frames N" for the frames stepped
// since the previous event, then the event ("vdown X Y" ... in view points, "key back",
// "background", "foreground"). Input is applied between frames, so the script replays to the
// same state. Each line is flushed as it is written, so a crash keeps what led to it.
class Node;

class InputRecorder {
 public:
  // `out` must outlive the recorder; the header (and the options line) is written at once.
  InputRecorder(std::ostream& out, const RecordHeader& header,
                const std::vector<std::string>& options = {});

  // One frame was stepped.
  void frameStepped() { ++frames_; }
  void touchDown(Vec2 view) { point("vdown", view); }
  void touchMove(Vec2 view) { point("vmove", view); }
  void touchUp(Vec2 view) { point("vup", view); }
  void keyBack() { event("key back"); }
  void background() { event("background"); }
  void foreground() { event("foreground"); }
  // Writes the frames stepped after the last event.
  void finish();
  // Ends the script with `expect` lines for the nodes of the scene that carry a name of
  // their own (position, scale, rotation, opacity, visibility, picture), so a replay that does
  // not reach the same state fails on its last lines.
  void expectState(Node& scene);
  bool good() const;

  // The point as the script gives it back: 3 decimals. The live game is given this same
  // point, so play and replay see identical numbers.
  static Vec2 quantize(Vec2 p);
  static std::string formatCoordinate(float v);

 private:
  void point(const char* op, Vec2 p);
  void event(const std::string& line);
  void writeFrames();

  std::ostream& out_;
  std::uint64_t frames_ = 0;
};

}  // namespace fw
