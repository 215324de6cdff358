#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "engine/Geometry.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "patients/View1.h"
#include "tests/harness/GameHarness.h"
#include "tests/patients/harness/State.h"

namespace fw {
class Node;
class Sprite;
}  // namespace fw

namespace patienttest {

std::filesystem::path assetDir();
// Where the tests leave their screenshots (in the build tree).
std::filesystem::path shotDir();

// The real game started headless on View1 (the whole start-up sequence runs first), through
// the one game harness.
class Game {
 public:
  explicit Game(std::uint64_t seed = 1, const std::string& start = "View1",
                bool trimPictures = true);
  // Started as `start` says: any screen, frame size and ads.
  explicit Game(const gametest::GameStart& start);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  fw::HeadlessRunner& runner() { return harness_.runner(); }
  gametest::GameHarness& harness() { return harness_; }
  // The running View1, or null when another screen runs.
  View1* view() const;
  // The running patient scene, whichever patient it is, or null.
  PatientScene* patient() const;
  // "sceneName" of the running screen's root layer.
  std::string sceneName() const;
  bool inTransition() const;

  void frames(int n) { runner().frames(n); }
  void wait(double seconds) { runner().wait(seconds); }

  // Touches at points of the scene layer.
  void down(fw::Vec2 p);
  void move(fw::Vec2 p);
  void up(fw::Vec2 p);
  void tap(fw::Vec2 p);
  // Down at `from`, n moves evenly spaced ending at `to` (no frames pass), finger stays down.
  void slide(fw::Vec2 from, fw::Vec2 to, int n);

  // The hand-pointer hint in the scene layer, or null.
  fw::Node* hint() const;
  // Recorded sound lines since the last call.
  std::vector<std::string> sounds();
  // Whether any recorded line since the last call starts with `prefix`.
  bool heard(const std::string& prefix);

 private:
  gametest::GameHarness harness_;
  std::vector<std::string> pending_;
};

// Frames until `pred` holds (true) or `seconds` of game time have gone (false).
template <class F>
bool waitFor(Game& g, F pred, double seconds = 5.0) {
  const int n = static_cast<int>(seconds * 60);
  for (int i = 0; i < n; ++i) {
    if (pred()) return true;
    g.frames(1);
  }
  return pred();
}

// The current step is armed: its node carries the ready marker (germs: a hint shows).
bool isArmed(Game& g);
// Frames until the step is armed, -1 when it is not within `seconds`.
int framesUntilArmed(Game& g, double seconds = 5.0);

}  // namespace patienttest
