#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <istream>
#include <memory>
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
  // The renderer's render targets lose what they hold and it says so, as a lost GPU device
  // does; false when it cannot be told. Without a window nothing is lost (true).
  virtual bool loseRenderTargets() { return true; }
  // The draw calls the game made on its renderer in the last frame drawn, as it was drawn
  // (from kept pictures where they held); negative where they are not counted.
  virtual int lastDrawCalls() const { return -1; }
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

// A check shows this many malformed lines, then one line saying how many there were.
inline constexpr int kShownScriptErrors = 20;
// A longer line is malformed; it is never held in memory whole.
inline constexpr std::size_t kMaxScriptLineBytes = 1 << 20;

// Runs a script (one command a line, '#' comments), read as a stream. Returns the exit code:
// 0 all ran, 1 an expect failed, 2 a malformed line (nothing of the script is run when any
// line is malformed: it is checked whole first, then read again from its start, so the
// stream must be able to go back: a file or a string).
int runScript(ScriptTarget& target, std::istream& script, const std::string& scriptName,
              std::ostream& out, std::ostream& err, const DriverHooks& hooks = {});

// Runs a script that checkScript passed, from where the stream is, line by line.
int runCheckedScript(ScriptTarget& target, std::istream& script, const std::string& scriptName,
                     std::ostream& out, std::ostream& err, const DriverHooks& hooks = {});

// Reads the script to its end and checks every line without running anything: true when it
// is well formed, else false with one message a bad line on `err` (the first
// kShownScriptErrors of them, then how many there were).
bool checkScript(std::istream& script, const std::string& scriptName, std::ostream& err,
                 const DriverHooks& hooks = {});

// Opens a script (`-`: standard input) and checks every line. Null, with the reason on `err`,
// when it cannot be read or a line is malformed; else the script, back at its start, for
// runCheckedScript. `name` is what messages call it.
std::unique_ptr<std::istream> loadScript(const std::string& path, const DriverHooks& hooks,
                                         std::ostream& err, std::string& name);

// The commands, one a line with what each does, for --help.
std::string scriptHelpText();

}  // namespace fw
