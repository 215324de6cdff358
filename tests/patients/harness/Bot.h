#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/Geometry.h"
#include "tests/patients/harness/Harness.h"

namespace patienttest {

// Plays the treatment the way a child follows the hand-pointer hint: it watches the hint
// (the layer's child tagged 101) to learn where to press and where to drag, presses, finds
// which tool came into the hand and drags that tool's tip (its probe offset) along the hint's
// path, rubbing to and fro until the target it was sent to has changed. It only touches; it
// never writes game state. The seed varies its hand: speed, wobble, and now and then letting
// go too early.
class Bot {
 public:
  struct Stats {
    int cycles = 0;
    int taps = 0;
    int drags = 0;
    int earlyLifts = 0;
    int moves = 0;
    int frames = 0;
  };

  Bot(Game& game, std::uint64_t seed);

  // Follows hints until `stop` holds (true), or gives up (false, `problem` says why).
  bool playUntil(const std::function<bool()>& stop, int maxCycles = 400);
  // From wherever the treatment is to the next button, tapped; true when the loading screen
  // has come in.
  bool playToEnd();

  const Stats& stats() const { return stats_; }
  const std::string& problem() const { return problem_; }
  // How the bot lets game time pass: one frame per call.
  std::function<void()> stepFrame;
  // Chance of lifting the finger before the target is done.
  double earlyLiftChance = 0.12;

 private:
  enum class Outcome { Acted, NextTapped, Stuck, Stopped };
  Outcome cycle();
  void frame();
  bool nextButtonShown() const;
  void drag(const std::vector<fw::Vec2>& path);

  Game& g_;
  std::mt19937_64 rng_;
  Stats stats_;
  std::string problem_;
  std::function<bool()> stop_;
};

// Plays with a steady hand until `step` is armed; false when it never gets there.
bool playTo(Game& g, int step, std::uint64_t seed = 1);

// What a bot's play looked like, frame by frame.
struct Watch {
  int worstInHand = 0;  // the most tools in hand at once
  int lastStep = 0;
  // Steps never went back, but for a release of the plucker lying with a spike (its lying
  // step back to its own step).
  bool stepsOnlyRise = true;
  std::set<int> seen;  // every step written
};
// Lets the bot's frames pass one at a time, keeping `w` up to date.
void watch(Game& g, Bot& bot, Watch& w);

// A screenshot of the game as it stands, written to `file` and big enough to show something.
void expectShot(Game& g, const std::filesystem::path& file);

}  // namespace patienttest
