#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "engine/Geometry.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fw {
class Node;
}

namespace gametest {

// How a run of the whole game starts: the headless program's options, as a builder.
struct GameStart {
  fw::Size frameSize{768, 1024};
  std::uint64_t seedValue = 1;
  std::optional<std::filesystem::path> storeFile;
  std::string startScreen = "LoadingScreen";
  std::string adsOption;  // --ads KEY=V,... on top of the headless defaults
  std::filesystem::path assetDir;  // empty: the generated assets of the build
  bool trimPictures = true;        // off: whole pictures, to compare drawing against

  GameStart& frame(fw::Size f) {
    frameSize = f;
    return *this;
  }
  GameStart& seed(std::uint64_t s) {
    seedValue = s;
    return *this;
  }
  GameStart& store(std::filesystem::path p) {
    storeFile = std::move(p);
    return *this;
  }
  GameStart& start(std::string s) {
    startScreen = std::move(s);
    return *this;
  }
  GameStart& ads(std::string a) {
    adsOption = std::move(a);
    return *this;
  }
  GameStart& trim(bool on) {
    trimPictures = on;
    return *this;
  }
};

// The generated assets of the build.
std::filesystem::path gameAssetDir();

// The whole game run headless, as `fangwick --headless` runs it: the globals at their load
// values, the desktop's Java stand-in at its headless defaults and installed as the Java
// seam, the app shell started on the chosen screen. Everything goes back on destruction.
class GameHarness {
 public:
  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Runs the whole start-up; `started()` tells whether it succeeded and `adsError()` what
  // the ads option said (empty: accepted).
  fw::HeadlessRunner& launch(const GameStart& start = {});
  // Only the engine, no start-up: for helpers that need a running scene.
  fw::HeadlessRunner& engineOnly(fw::Size frame = {768, 1024}, std::uint64_t seed = 1);
  // Ends the run (its engine goes); the next launch starts afresh.
  void stop() { runner_.reset(); }
  bool started() const { return started_; }
  const std::string& adsError() const { return adsError_; }

  fw::HeadlessRunner& runner() { return *runner_; }
  AppShell& app() { return app_; }
  // The running screen's root layer, or null.
  fw::Node* root() const;
  // "sceneName" of the running screen, "" when none runs.
  std::string sceneName() const;

  // Touches at points of the running screen's root layer.
  void down(fw::Vec2 p);
  void move(fw::Vec2 p);
  void up(fw::Vec2 p);
  void tap(fw::Vec2 p);
  // Hears every touch above ("down", "move", "up") with its point, as it is made, and gives
  // back the point the game is touched at (a script writer's, as its line will read back).
  std::function<fw::Vec2(const char* kind, fw::Vec2 p)> onTouch;

  // The log lines since the last take that start with the prefix (the prefix kept).
  std::vector<std::string> takeLog(const std::string& prefix);

 private:
  AppShell app_;
  std::unique_ptr<fw::HeadlessRunner> runner_;
  bool started_ = false;
  std::string adsError_;
};

}  // namespace gametest
