#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/driver/Recording.h"

namespace fw {

class Node;

// Writes the player's input as a headless driver script: "frames N" for the frames stepped
// since the previous event, then the event ("vdown X Y" ... in view points, "key back",
// "background", "foreground"). Input is applied between frames, so the script replays to the
// same state. Each line is flushed as it is written, so a crash keeps what led to it.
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
