#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace fw {

class Director;
class Node;

// What a script drives: a running engine whose clock, input and app state the driver moves
// and whose recorded sounds and platform calls it reads. Points are view (design) points.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual void frames(int n) = 0;
  // Advances `n` frames as fast as they can be stepped, drawing none of them.
  virtual void skip(int n) = 0;
  virtual void touchDown(Vec2 view) = 0;
  virtual void touchMove(Vec2 view) = 0;
  virtual void touchUp(Vec2 view) = 0;
  virtual void keyBack() = 0;
  // The app leaves / comes back (the frame loop is stopped meanwhile).
  virtual void background() = 0;
  virtual void foreground() = 0;
  // Writes the current frame as a PNG at the frame size; false on failure.
  virtual bool shot(const std::filesystem::path& file) = 0;
  // Draws the current frame and writes what it draws, one item a line (Renderer::recordTo);
  // false on failure.
  virtual bool drawList(const std::filesystem::path& file) = 0;
  // Draws the current frame `n` times as it shows it, the game held still (no time passes);
  // the mean wall-clock ms a frame, negative when it cannot draw.
  virtual double redraw(int n) = 0;
  // Clears and shows the frame `n` times with nothing drawn, the floor under `redraw`; the
  // mean wall-clock ms a frame, negative where there is nothing to show it on.
  virtual double emptyFrames(int /*n*/) { return -1; }
  // Recorded lines, oldest first, handed over and cleared.
  virtual std::vector<std::string> takeSounds() = 0;
  virtual std::vector<std::string> takeLog() = 0;
};

// The running screen's root layer: the first child of the running scene (the incoming one
// during a fade); null when no scene runs.
Node* runningRootLayer(const Director& director);
// The running screen's name: its root layer's "sceneName", else the type's name; empty when
// no scene runs.
std::string runningSceneName(const Director& director);
// A point of that layer in view points, through the layer's current transform.
Vec2 rootLayerToView(const Director& director, Vec2 layerPoint);

// What the game adds to the driver: globals by name and the `ads` command.
struct DriverHooks {
  // Value of a program-wide global ("MUSIC", "CURRENTCHARNO" as "3,2,1,4"), or nothing.
  std::function<std::optional<std::string>(const std::string& name)> globalValue;
  // The keys `ads KEY V` takes.
  std::vector<std::string> adsKeys;
  // Runs `ads ARGS...`; returns an error message, empty on success.
  std::function<std::string(const std::vector<std::string>& args)> ads;
};

// Runs a script (one command a line, '#' comments). Returns the exit code: 0 all ran, 1 an
// expect failed, 2 a malformed line (message names the line; nothing of the script is run
// when any line is malformed).
int runScript(ScriptTarget& target, std::istream& script, const std::string& scriptName,
              std::ostream& out, std::ostream& err, const DriverHooks& hooks = {});

// Reads the whole script and checks every line without running anything: true when it is
// well formed, else false with one message a bad line on `err`.
bool checkScript(std::istream& script, const std::string& scriptName, std::ostream& err,
                 const DriverHooks& hooks = {});

// Reads a whole script (`-`: standard input) and checks every line. False, with the reason on
// `err`, when it cannot be read or a line is malformed; `name` is what messages call it.
bool loadScript(const std::string& path, const DriverHooks& hooks, std::ostream& err,
                std::string& text, std::string& name);

// The commands, one a line with what each does, for --help.
std::string scriptHelpText();

}  // namespace fw
