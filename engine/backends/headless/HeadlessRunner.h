#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Geometry.h"
#include "engine/driver/Driver.h"

namespace fw {

class Layer;
class Node;

// How many unread recorded lines are kept.
inline constexpr std::size_t kMaxRecordedLines = 5000;

// Recorded sound or platform lines, bounded however long a run goes: past kMaxRecordedLines
// unread lines the oldest are dropped, and the next take starts with one line saying how many
// ("dropped N older lines").
class RecordedLines {
 public:
  void add(std::string line);
  // The unread lines, oldest first, and clears them.
  std::vector<std::string> take();
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  std::size_t dropped_ = 0;
};

// Runs the engine without window or sound device on a virtual clock: the base of the driver
// and of the tests. Sound calls, platform calls and input switches are recorded as lines.
// Its port (engine/Port.h) is private: the frames come from the script or the test.
class HeadlessRunner : public ScriptTarget {
 public:
  struct Options {
    Size frame{768, 1024};
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> storeFile;  // none: in memory
    std::filesystem::path assetDir;                   // empty: the default asset folder
    bool trimPictures = true;
    // Draws every frame (offscreen, as a window would) and keeps its figures.
    bool frameStats = false;
  };

  HeadlessRunner();
  explicit HeadlessRunner(Options options);
  ~HeadlessRunner() override;

  Engine& engine() { return *engine_; }
  // Runs the application's start-up (the view is the offscreen frame).
  bool launch(Application& app);

  void frames(int n) override;
  void skip(int n) override;
  void wait(double seconds);  // round(seconds * 60) frames

  // Input at world (design, view) points.
  void touchDown(Vec2 world) override;
  void touchMove(Vec2 world) override;
  void touchUp(Vec2 world) override;
  void tap(Vec2 world);
  void keyBack() override;
  // Input at points of the running screen's root layer, mapped through its transform.
  Vec2 layerToWorld(Vec2 layerPoint) const;
  // The running screen's root layer: the first child of the running scene.
  Node* rootLayer() const;

  // The app leaves / comes back (the frame loop is stopped meanwhile).
  void background() override;
  void foreground() override;

  // Writes the current frame as a PNG at the frame size; false on failure.
  bool shot(const std::filesystem::path& file) override;
  bool drawList(const std::filesystem::path& file) override;
  double redraw(int n) override;
  // With Options::frameStats: writes the figures of the frames drawn so far; false on failure.
  bool writeFrameStats(const std::filesystem::path& file);

  // Recorded lines, oldest first, bounded as RecordedLines says; take* returns and clears.
  std::vector<std::string> takeSounds() override;
  std::vector<std::string> takeLog() override;
  const std::deque<std::string>& sounds() const;
  const std::deque<std::string>& log() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace fw
