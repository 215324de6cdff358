// A seeded monkey: random taps, drags, back keys, waits, background/foreground and ad changes
// over every screen, frame size and ad setting of the whole game run headless, with the game's
// invariants checked between bursts. In a treatment, some events are a child's moves instead
// (the test bot following the hand-pointer hint), and a run entering a treatment is now and
// then led by them to a step drawn at random before the random events go on there: so every
// step of every treatment, its popup and the HUD get random events, not only the first steps.
// Every event is driver script lines, so a failure is printed with its seed and the shortest
// script found that still breaks the same invariant, ready for `fangwick --headless`. At the
// end it reports the events per screen, per step of each treatment and per popup and HUD state.
//
//   fangwick-monkey [--seed N] [--events N] [--burst N] [--run-length N] [--out FILE]
//                   [--minimize-seconds S] [--trace FILE] [--expect-coverage] [--random-only]
//
// --expect-coverage fails the run (exit 1) when a step of a treatment, a popup or a HUD state
// got no event. --random-only leaves out the child's moves, to compare.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Format.h"
#include "engine/driver/Options.h"
#include "helpers/ScreenHelpers.h"
#include "patients/PatientScene.h"
#include "patients/Patients.h"
#include "tests/harness/GameHarness.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"
#include "tests/patients/harness/ScriptWriter.h"
#include "tests/patients/harness/State.h"

namespace {

// Small and the same everywhere: the runs of a seed must not depend on the library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// How one run of the game starts: what `fangwick --headless` would be given.
struct RunSetup {
  std::uint64_t seed = 1;
  fw::Size frame{768, 1024};
  std::string start;
  std::string ads;

  std::string commandLine(const std::string& script) const {
    std::string line = "fangwick --headless --seed " + std::to_string(seed) + " --frame " +
                       fw::formatNumber(frame.width) + "x" + fw::formatNumber(frame.height) +
                       " --start " + start;
    if (!ads.empty()) line += " --ads " + ads;
    return line + " --script " + script;
  }
};

const fw::Size kFrames[] = {{768, 1024}, {1080, 1920}, {600, 800},   {1536, 2048},
                            {720, 1280}, {1024, 768},  {2048, 1536}, {480, 854}};
// The screens a run may start on: both menus and every patient.
const std::vector<const char*> kStarts = [] {
  std::vector<const char*> starts = {"LoadingScreen", "MainScreen"};
  for (const char* scene : patient::patientScenes()) starts.push_back(scene);
  return starts;
}();
const char* const kAds[] = {"",
                            "rewarded=1",
                            "banner=90",
                            "banner=150,rewarded=1,interstitial=1",
                            "unity=0,facebook=0",
                            "unity-fullscreen=1,unity-rewarded=1",
                            "banner=900",
                            "interstitial=1,rewarded=1,unity-rewarded=1"};

RunSetup setupFor(std::uint64_t seed) {
  Rng rng(seed ^ 0xA5A5A5A5ull);
  RunSetup s;
  s.seed = seed;
  s.frame = kFrames[rng.below(static_cast<int>(std::size(kFrames)))];
  s.start = kStarts[static_cast<std::size_t>(rng.below(static_cast<int>(kStarts.size())))];
  s.ads = kAds[rng.below(static_cast<int>(std::size(kAds)))];
  return s;
}

int stepOf(const PatientScene& p) {
  return patienttest::stateOf(p, "step");
}

// The last step of a treatment's table.
int lastStep(const patient::PatientData& d) {
  int last = 0;
  for (const auto& row : d.steps) last = std::max(last, row.step);
  return last;
}

bool offersNext(const PatientScene& p) {
  return p.nodes().nextButton != nullptr && p.nodes().nextButton->getTag() == 1;
}

// The running game and the state the invariants compare against.
class Game {
 public:
  explicit Game(const RunSetup& s)
      : game_(gametest::GameStart().frame(s.frame).seed(s.seed).start(s.start).ads(s.ads)),
        harness_(game_.harness()) {
    hooks_ = gameDriverHooks();
    snapshotUnlocks();
  }

  bool ended() const { return harness_.runner().engine().director().hasEnded(); }
  unsigned long long frames() const {
    return harness_.runner().engine().director().getFrameCount();
  }
  fw::Node* root() const { return harness_.root(); }
  std::string scene() const { return harness_.sceneName(); }
  const PatientScene* patient() const { return dynamic_cast<const PatientScene*>(root()); }

  // One move of a child following the hint (a tap, a drag along the hint's path, or the next
  // button), made by the bot with its seed; appends the script lines that replay it to `lines`.
  // It stops short once the treatment has come to step `upTo` or to its end (none: -1). What
  // broke, or empty.
  std::string follow(std::uint64_t seed, int upTo, std::vector<std::string>& lines) {
    std::string played;
    {
      patienttest::ScriptWriter script(game_);
      const fw::Node* in = root();
      const fw::Director& director = harness_.runner().engine().director();
      auto gone = [&] { return root() != in || ended() || director.isInTransition(); };
      auto there = [&] {
        const PatientScene* p = patient();
        return upTo >= 0 && p != nullptr && (stepOf(*p) >= upTo || offersNext(*p));
      };
      // A frame first: a change of scene asked for before starts now, and the child does
      // not play into a fade.
      script.frame();
      if (!gone()) {
        patienttest::Bot bot(game_, seed);
        bot.stepFrame = [&script] { script.frame(); };
        // Only in the scene it was sent into: a move that leaves it ends there.
        bot.playUntil([&] { return gone() || there(); }, 1);
      }
      played = script.text();
    }
    std::istringstream text(played);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    harness_.runner().takeLog();
    harness_.runner().takeSounds();
    if (ended()) return "the program ended without the exit popup's yes";
    return {};
  }

  // Runs one script line; a line the driver refuses is a fault of the monkey itself.
  std::string run(const std::string& line) {
    const bool exitArmed = exitYesUnder(line);
    std::istringstream in(line + "\n");
    std::ostringstream out;
    std::ostringstream err;
    const int code = fw::runScript(harness_.runner(), in, "monkey", out, err, hooks_);
    if (code != 0) return "the driver refused '" + line + "': " + err.str();
    harness_.runner().takeLog();
    harness_.runner().takeSounds();
    if (ended() && !exitArmed) return "the program ended without the exit popup's yes";
    return {};
  }

  // The game's invariants; empty when they all hold.
  std::string check() {
    std::vector<int> queue = CURRENTCHARNO;
    std::vector<int> everyone;
    for (const patient::PatientEntry& e : patient::patients()) everyone.push_back(e.number);
    std::sort(queue.begin(), queue.end());
    std::sort(everyone.begin(), everyone.end());
    if (queue != everyone) {
      return "the patient queue is no permutation of the patients " + joined(everyone) + ": " +
             joined(CURRENTCHARNO);
    }
    for (std::size_t i = 0; i < std::size(LVLVIDCHK); ++i) {
      if (unlocks_[i] && !LVLVIDCHK[i]) return "patient " + std::to_string(i) + " was locked again";
    }
    snapshotUnlocks();
    if (const auto* p = dynamic_cast<const PatientScene*>(root())) {
      const auto held = patienttest::heldCount(*p);
      if (held > 1) return std::to_string(held) + " tools in hand at once";
      const int last = lastStep(p->data());
      // One past the last row: the treatment is over.
      if (stepOf(*p) < 0 || stepOf(*p) > last + 1) {
        return "step " + std::to_string(stepOf(*p)) + " out of 0.." +
               std::to_string(last + 1) + " in " + scene();
      }
    }
    return {};
  }

  // Where a child would press on the main screen, as layer points: the reward popup's buttons
  // while it is open, else the patients waiting (none elsewhere).
  std::vector<fw::Vec2> mainScreenChoices() const {
    std::vector<fw::Vec2> out;
    fw::Node* r = root();
    if (r == nullptr || scene() != "MainScreen") return out;
    const fw::Node* reward = r->findNodeByName("rewardPanel");
    if (reward != nullptr && reward->getOpacity() == kMarkedReady) {
      for (const char* name : {"watchButton", "cancelButton"}) {
        if (const fw::Node* n = r->findNodeByName(name)) out.push_back(middle(*n, *r));
      }
      return out;
    }
    for (int i = 0; i < 3; ++i) {
      const fw::Node* n = r->findNodeByName("patientPictures[" + std::to_string(i) + "]");
      if (n != nullptr && n->isVisible() && n->getTag() > 0) out.push_back(middle(*n, *r));
    }
    return out;
  }

  // Nodes a finger might aim at: visible pictures of the running scene, as layer points;
  // `armed` gets those carrying the ready marker (the tool a patient scene offers now).
  std::vector<fw::Vec2> targets(std::vector<fw::Vec2>* armed = nullptr) const {
    std::vector<fw::Vec2> out;
    const fw::Node* r = root();
    const fw::Scene* sc = harness_.runner().engine().director().getRunningScene();
    if (r == nullptr || sc == nullptr) return out;
    collect(*sc, *r, out, armed);
    return out;
  }

 private:
  static std::string joined(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
  }

  void snapshotUnlocks() { std::copy(std::begin(LVLVIDCHK), std::end(LVLVIDCHK), unlocks_); }

  // The middle of a node's box, as a point of the root layer.
  static fw::Vec2 middle(const fw::Node& n, const fw::Node& root) {
    const fw::Rect box = n.getBoundingBox();
    return root.convertToNodeSpace(n.getParent()->convertToWorldSpace({box.midX(), box.midY()}));
  }

  static void collect(const fw::Node& n, const fw::Node& root, std::vector<fw::Vec2>& out,
                      std::vector<fw::Vec2>* armed) {
    if (!n.isVisible()) return;
    if (!n.pictureName().empty() && n.getParent() != nullptr) {
      const fw::Vec2 p = middle(n, root);
      if (p.x > -200 && p.x < 1000 && p.y > -200 && p.y < 1300) {
        out.push_back(p);
        if (armed != nullptr && n.getOpacity() == kReadyMarker) armed->push_back(p);
      }
    }
    for (const auto& c : n.getChildren()) collect(*c, root, out, armed);
  }

  static constexpr int kReadyMarker = kMarkedReady;

  // Whether the line puts a finger down on the open exit popup's yes button.
  bool exitYesUnder(const std::string& line) const {
    if (scene() != "MainScreen") return false;
    std::istringstream words(line);
    std::string command;
    float x = 0;
    float y = 0;
    words >> command >> x >> y;
    if (command != "tap" && command != "down" && command != "drag") return false;
    fw::Node* r = root();
    fw::Node* dim = r->findNodeByName("exitDim");
    fw::Node* yes = r->findNodeByName("exitYes");
    if (dim == nullptr || yes == nullptr || dim->getOpacity() != 255) return false;
    const fw::Vec2 world = r->convertToWorldSpace({x, y});
    return yes->getBoundingBox().containsPoint(yes->getParent()->convertToNodeSpace(world));
  }

  mutable patienttest::Game game_;
  gametest::GameHarness& harness_;
  fw::DriverHooks hooks_;
  bool unlocks_[std::size(LVLVIDCHK)] = {};
};

std::string point(fw::Vec2 p) {
  return fw::formatNumber(p.x) + " " + fw::formatNumber(p.y);
}

// The next event: one or a few script lines.
std::vector<std::string> nextEvent(Rng& rng, const Game& game, bool& fingerDown) {
  std::vector<fw::Vec2> armed;
  const std::vector<fw::Vec2> aims = game.targets(&armed);
  auto somewhere = [&] {
    if (!aims.empty() && rng.chance(70)) {
      const fw::Vec2 a = aims[static_cast<std::size_t>(rng.below(static_cast<int>(aims.size())))];
      return fw::Vec2{a.x + static_cast<float>(rng.between(-30, 30)),
                      a.y + static_cast<float>(rng.between(-30, 30))};
    }
    return fw::Vec2{static_cast<float>(rng.between(-40, 808)),
                    static_cast<float>(rng.between(-120, 1140))};
  };
  if (fingerDown) {
    // A finger left down moves on or is lifted.
    if (rng.chance(60)) return {"move " + point(somewhere())};
    fingerDown = false;
    return {"up " + point(somewhere())};
  }
  // Now and then a finger that knows where to go: the offered tool, scrubbed over the scene,
  // so that treatments get past their first steps.
  if (!armed.empty() && rng.chance(30)) {
    const fw::Vec2 from = armed[static_cast<std::size_t>(rng.below(static_cast<int>(armed.size())))];
    std::vector<std::string> lines = {"down " + point(from)};
    const fw::Vec2 around = somewhere();
    const int moves = rng.between(10, 250);
    for (int i = 0; i < moves; ++i) {
      const float dx = static_cast<float>(rng.between(-25, 25));
      const float dy = static_cast<float>(rng.between(-25, 25));
      lines.push_back("move " + point({around.x + dx, around.y + dy}));
    }
    if (rng.chance(80)) {
      lines.push_back("up " + point(around));
    } else {
      fingerDown = true;
    }
    return lines;
  }
  const int roll = rng.below(100);
  if (roll < 36) return {"tap " + point(somewhere())};
  if (roll < 58) {
    // One draw after the other: the operands of + have no order of their own.
    const fw::Vec2 from = somewhere();
    const fw::Vec2 to = somewhere();
    const int moves = rng.between(1, 24);
    return {"drag " + point(from) + " " + point(to) + " " + std::to_string(moves)};
  }
  if (roll < 62) {
    fingerDown = true;
    return {"down " + point(somewhere())};
  }
  // On the main screen the back key opens the exit popup; kept rarer there so that runs last.
  if (roll < 67 && (game.scene() != "MainScreen" || rng.chance(30))) return {"key back"};
  if (roll < 86) {
    // Mostly a few frames; now and then long enough for a walk to the door or a fade.
    const int frames = rng.chance(85) ? rng.between(1, 40) : rng.between(60, 420);
    return {"frames " + std::to_string(frames)};
  }
  if (roll < 90) {
    return {"background", "frames " + std::to_string(rng.between(1, 120)), "foreground"};
  }
  if (roll < 97) {
    switch (rng.below(6)) {
      case 0: return {"ads banner " + std::to_string(rng.chance(50) ? 0 : rng.between(1, 1200))};
      case 1: return {"ads rewarded " + std::to_string(rng.below(2))};
      case 2: return {"ads interstitial " + std::to_string(rng.below(2))};
      case 3: return {"ads unity-rewarded " + std::to_string(rng.below(2))};
      case 4: return {"ads grant"};
      default: return {"ads reward rewardedVideo"};
    }
  }
  return {"frames 1"};
}

// A treatment and the steps it goes through: 0, then from the one the first tap writes to its
// last.
struct Treatment {
  std::string scene;
  std::vector<int> steps;
};

const std::vector<Treatment>& treatments() {
  static const std::vector<Treatment> all = [] {
    std::vector<Treatment> out;
    for (const patient::PatientEntry& e : patient::patients()) {
      const patient::PatientData& d = e.tables();
      Treatment t{d.sceneName, {0}};
      for (int step = std::max(d.openingStep, 1); step <= lastStep(d); ++step) {
        t.steps.push_back(step);
      }
      out.push_back(std::move(t));
    }
    return out;
  }();
  return all;
}

// Where the events went, each counted as it starts: per screen, per step of each treatment,
// per popup and HUD state a screen has; and the moves between screens.
class Coverage {
 public:
  void count(const Game& game) {
    const std::string screen = game.scene().empty() ? "(none)" : game.scene();
    ++screens_[screen];
    auto& st = states_[screen];
    if (const PatientScene* p = game.patient()) {
      ++steps_[screen][stepOf(*p)];
      const patient::Nodes& n = p->nodes();
      tally(st, "settings menu open", n.settingsButton != nullptr,
            n.settingsButton != nullptr && n.settingsButton->getOpacity() == kMarkedReady);
      tally(st, "treatment popup open", n.popupLayer != nullptr,
            n.popupLayer != nullptr && n.popupLayer->getScale() >= 1);
      tally(st, "next button offered", n.nextButton != nullptr, offersNext(*p));
      tally(st, "sound off", true, MUSIC == 0);
    } else if (screen == "MainScreen") {
      const fw::Node* dim = game.root()->findNodeByName("exitDim");
      const fw::Node* reward = game.root()->findNodeByName("rewardPanel");
      tally(st, "exit popup open", dim != nullptr, dim != nullptr && dim->getOpacity() == 255);
      tally(st, "reward popup open", reward != nullptr,
            reward != nullptr && reward->getOpacity() == kMarkedReady);
      tally(st, "sound off", true, MUSIC == 0);
    }
  }
  void moved(const std::string& from, const std::string& to) { ++moves_[from + " -> " + to]; }
  void childMove() { ++childMoves_; }

  // What got no event: steps of a treatment, popup and HUD states.
  std::vector<std::string> missing() const {
    std::vector<std::string> out;
    for (const Treatment& t : treatments()) {
      const auto it = steps_.find(t.scene);
      if (it == steps_.end()) {
        out.push_back(t.scene + " never shown");
        continue;
      }
      std::string none;
      for (int step : t.steps) {
        if (!it->second.count(step)) none += (none.empty() ? "" : ", ") + std::to_string(step);
      }
      if (!none.empty()) out.push_back(t.scene + " steps " + none);
    }
    for (const auto& [screen, st] : states_) {
      for (const auto& [state, n] : st) {
        if (n == 0) out.push_back(screen + " " + state);
      }
    }
    return out;
  }

  void print(std::ostream& out) const {
    std::map<std::string, std::vector<int>> stepsOf;
    for (const Treatment& t : treatments()) stepsOf[t.scene] = t.steps;
    out << "  " << childMoves_
        << " events were a child's moves (in a treatment: following the hint)\n";
    for (const auto& [screen, n] : screens_) {
      out << "  " << screen << ": " << n << " events";
      if (const auto st = states_.find(screen); st != states_.end()) {
        for (const auto& [state, k] : st->second) out << "; " << state << " " << k;
      }
      out << "\n";
      if (const auto it = steps_.find(screen); it != steps_.end()) {
        out << "    per step:";
        // The treatment's steps, and any other one it was found at.
        std::set<int> shown(stepsOf[screen].begin(), stepsOf[screen].end());
        for (const auto& [step, k] : it->second) shown.insert(step);
        for (int step : shown) {
          const auto k = it->second.find(step);
          out << " " << step << ":" << (k == it->second.end() ? 0 : k->second);
        }
        out << "\n";
      }
    }
    out << "  moves between screens:";
    const char* comma = " ";
    for (const auto& [move, n] : moves_) {
      out << comma << move << " " << n;
      comma = ", ";
    }
    out << "\n";
    const std::vector<std::string> none = missing();
    out << "  no event: " << (none.empty() ? "none" : "");
    for (std::size_t i = 0; i < none.size(); ++i) out << (i ? "; " : "") << none[i];
    out << "\n";
  }

 private:
  // A state the screen has is listed even when it never held.
  static void tally(std::map<std::string, long>& st, const char* state, bool has, bool on) {
    if (!has) return;
    long& n = st[state];
    if (on) ++n;
  }

  std::map<std::string, long> screens_;
  std::map<std::string, std::map<int, long>> steps_;
  std::map<std::string, std::map<std::string, long>> states_;
  std::map<std::string, long> moves_;
  long childMoves_ = 0;
};

// How often a run's events are a child's moves, in percent; drawn per run.
const int kChildChances[] = {0, 2, 5, 10};
// How many of the treatments entered are first led to a step drawn at random, in percent.
constexpr int kLedPercent = 35;
// A treatment led to a step gives up after this many of the child's moves (it got stuck).
constexpr int kMostLedMoves = 200;

struct Failure {
  RunSetup setup;
  std::vector<std::string> lines;
  std::string what;
};

// Replays the lines on a fresh game, checking after every line; what broke, or empty.
std::string replay(const RunSetup& setup, const std::vector<std::string>& lines) {
  Game game(setup);
  if (std::string bad = game.check(); !bad.empty()) return bad;
  for (const std::string& line : lines) {
    if (game.ended()) break;
    if (std::string bad = game.run(line); !bad.empty()) return bad;
    if (std::string bad = game.check(); !bad.empty()) return bad;
  }
  return {};
}

// The kind of failure, without the figures that change as the script shrinks.
std::string kindOf(const std::string& what) {
  const std::size_t colon = what.find(':');
  std::string k = what.substr(0, colon);
  while (!k.empty() && (std::isdigit(static_cast<unsigned char>(k.back())) || k.back() == ' ')) {
    k.pop_back();
  }
  return k;
}

// Delta debugging over the lines: drops chunks while the same kind of failure remains.
std::vector<std::string> shortest(const Failure& f, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const std::string kind = kindOf(f.what);
  std::vector<std::string> lines = f.lines;
  std::size_t chunks = 2;
  while (lines.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    const std::size_t size = (lines.size() + chunks - 1) / chunks;
    bool shrunk = false;
    for (std::size_t start = 0; start < lines.size(); start += size) {
      std::vector<std::string> without(lines.begin(), lines.begin() + static_cast<long>(start));
      without.insert(without.end(),
                     lines.begin() + static_cast<long>(std::min(start + size, lines.size())),
                     lines.end());
      const std::string bad = replay(f.setup, without);
      if (!bad.empty() && kindOf(bad) == kind) {
        lines = std::move(without);
        chunks = std::max<std::size_t>(chunks - 1, 2);
        shrunk = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    if (!shrunk) {
      if (size == 1) break;
      chunks = std::min(chunks * 2, lines.size());
    }
  }
  return lines;
}

struct Args {
  std::uint64_t seed = 1;
  long events = 100000;
  int burst = 20;
  int runLength = 3000;
  std::string out = "monkey-failure.fws";
  double minimizeSeconds = 120;
  std::string trace;  // every line run, with the run's command line before its lines
  bool expectCoverage = false;
  bool randomOnly = false;  // no child's moves: the random events alone, as they were
};

bool parseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--expect-coverage" || name == "--random-only") {
      (name == "--random-only" ? a.randomOnly : a.expectCoverage) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    bool ok = true;
    if (name == "--seed") {
      ok = fw::parseNumber(value, a.seed);
    } else if (name == "--events") {
      ok = fw::parseNumber(value, a.events) && a.events > 0;
    } else if (name == "--burst") {
      ok = fw::parseNumber(value, a.burst) && a.burst > 0;
    } else if (name == "--run-length") {
      ok = fw::parseNumber(value, a.runLength) && a.runLength > 0;
    } else if (name == "--out") {
      a.out = value;
    } else if (name == "--trace") {
      a.trace = value;
    } else if (name == "--minimize-seconds") {
      int s = 0;
      ok = fw::parseNumber(value, s) && s >= 0;
      a.minimizeSeconds = s;
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parseArgs(argc, argv, args)) {
    std::cerr << "usage: fangwick-monkey [--seed N] [--events N] [--burst N] [--run-length N]\n"
                 "                       [--out FILE] [--minimize-seconds S] [--trace FILE]\n"
                 "                       [--expect-coverage] [--random-only]\n";
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  Rng master(args.seed);
  long events = 0;
  long runs = 0;
  long exits = 0;
  unsigned long long frames = 0;  // game time played, all runs
  Coverage coverage;
  std::optional<Failure> failure;
  std::ofstream trace;
  if (!args.trace.empty()) trace.open(args.trace);

  while (events < args.events && !failure) {
    const RunSetup setup = setupFor(master.next());
    Rng rng(setup.seed);
    Game game(setup);
    ++runs;
    if (trace) trace << "# " << setup.commandLine("-") << "\n";
    std::vector<std::string> lines;
    bool fingerDown = false;
    // How often this run's events are a child's moves. No draw at all when random only, so
    // its runs are those of the random events alone.
    const int childChance =
        args.randomOnly ? 0 : kChildChances[rng.below(static_cast<int>(std::size(kChildChances)))];
    const fw::Node* shown = nullptr;
    std::string shownName;
    int leadTo = -1;  // the step the child's moves lead the treatment to first; -1: none
    int led = 0;
    std::string bad = game.check();
    for (int inRun = 0; bad.empty() && inRun < args.runLength && events < args.events;) {
      for (int b = 0; b < args.burst && bad.empty() && !game.ended(); ++b, ++inRun, ++events) {
        coverage.count(game);
        const PatientScene* p = game.patient();
        if (game.root() != shown) {
          if (shown != nullptr) coverage.moved(shownName, game.scene());
          shown = game.root();
          shownName = game.scene();
          // Some treatments entered are first played to a step drawn at random, or to the end
          // (where the next button is offered), so random events reach every step.
          leadTo = -1;
          led = 0;
          if (p != nullptr && childChance > 0 && rng.chance(kLedPercent)) {
            const int last = lastStep(p->data());
            const int first = std::max(p->data().openingStep, 1);
            leadTo = rng.chance(20) ? last + 1 : rng.between(first, last);
          }
        }
        if (p != nullptr && leadTo >= 0 &&
            (stepOf(*p) >= leadTo || offersNext(*p) || led >= kMostLedMoves)) {
          leadTo = -1;
        }
        if (p != nullptr && !fingerDown &&
            (leadTo >= 0 || (childChance > 0 && rng.chance(childChance)))) {
          if (leadTo >= 0) ++led;
          coverage.childMove();
          const std::size_t from = lines.size();
          bad = game.follow(rng.next(), leadTo, lines);
          if (trace) {
            for (std::size_t i = from; i < lines.size(); ++i) trace << lines[i] << "\n";
          }
          continue;
        }
        std::vector<std::string> event;
        if (p == nullptr && !fingerDown && childChance > 0 && rng.chance(childChance)) {
          // A child on the main screen picks a patient (a locked one opens the reward popup,
          // which it answers); on the loading screen it waits.
          const std::vector<fw::Vec2> choices = game.mainScreenChoices();
          if (!choices.empty()) {
            event = {"tap " + point(choices[static_cast<std::size_t>(
                                  rng.below(static_cast<int>(choices.size())))]),
                     "frames " + std::to_string(rng.between(10, 60))};
          } else if (game.scene() == "LoadingScreen") {
            event = {"frames " + std::to_string(rng.between(30, 90))};
          }
          if (!event.empty()) coverage.childMove();
        }
        if (event.empty()) event = nextEvent(rng, game, fingerDown);
        for (const std::string& line : event) {
          lines.push_back(line);
          if (trace) trace << line << "\n";
          bad = game.run(line);
          if (!bad.empty() || game.ended()) break;
        }
      }
      if (bad.empty()) bad = game.check();
      if (game.ended()) {
        ++exits;
        break;
      }
    }
    frames += game.frames();
    if (!bad.empty()) failure = Failure{setup, lines, bad};
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "monkey: seed " << args.seed << ": " << events << " events in " << runs
            << " runs (" << exits << " ended by the exit popup), " << frames
            << " frames of game time, " << seconds << " s\n";
  coverage.print(std::cout);
  if (!failure && args.expectCoverage && !coverage.missing().empty()) {
    std::cout << "monkey: FAILED with seed " << args.seed
              << ": some steps, popups or HUD states got no event (see 'no event' above)\n";
    return 1;
  }
  if (!failure) return 0;

  std::cout << "monkey: FAILED with seed " << args.seed << " (run seed " << failure->setup.seed
            << "): " << failure->what << "\n";
  const std::vector<std::string> lines = shortest(*failure, args.minimizeSeconds);
  std::ofstream script(args.out);
  script << "# " << failure->setup.commandLine(args.out) << "\n"
         << "# breaks: " << failure->what << "\n";
  for (const std::string& l : lines) script << l << "\n";
  std::cout << "monkey: the shortest script found (" << lines.size() << " of "
            << failure->lines.size() << " lines) is in " << args.out << "; replay it with\n  "
            << failure->setup.commandLine(args.out) << "\n";
  for (const std::string& l : lines) std::cout << "  | " << l << "\n";
  return 1;
}
