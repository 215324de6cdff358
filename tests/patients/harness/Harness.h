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

// The one game harness started headless on a patient, View1 unless told (the whole start-up
// sequence runs first), with what the patients' tests add to it: its touches, `sceneName` and
// runner are the harness's own.
class Game : public gametest::GameHarness {
 public:
  explicit Game(std::uint64_t seed = 1, const std::string& start = "View1",
                bool trimPictures = true);
  // Started as `start` says: any screen, frame size and ads.
  explicit Game(const gametest::GameStart& start);

  gametest::GameHarness& harness() { return *this; }
  // The running View1, or null when another screen runs.
  View1* view() const;
  // The running patient scene, whichever patient it is, or null.
  PatientScene* patient() const;
  bool inTransition() const;

  void frames(int n) { runner().frames(n); }
  void wait(double seconds) { runner().wait(seconds); }

  // Down at `from`, n moves evenly spaced ending at `to` (no frames pass), finger stays down.
  void slide(fw::Vec2 from, fw::Vec2 to, int n);

  // The hand-pointer hint in the scene layer, or null.
  fw::Node* hint() const;
  // Recorded sound lines since the last call.
  std::vector<std::string> sounds();
  // Whether any recorded line since the last call starts with `prefix`.
  bool heard(const std::string& prefix);

 private:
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
