// A seeded monkey: random taps, drags, back keys, waits, background/foreground and ad changes
// over every screen, frame size and ad setting of the whole game run headless, with the game's
// invariants checked between bursts. Every event is a driver script line, so a failure is
// printed with its seed and the shortest script found that still breaks the same invariant,
// ready for `fangwick --headless`.
//
//   fangwick-monkey [--seed N] [--events N] [--burst N] [--run-length N] [--out FILE]
//                   [--minimize-seconds S] [--trace FILE]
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
#include "engine/driver/Driver.h"
#include "engine/driver/Format.h"
#include "engine/driver/Options.h"
#include "helpers/ScreenHelpers.h"
#include "patients/PatientScene.h"
#include "patients/Patients.h"
#include "tests/harness/GameHarness.h"
#include "tests/patients/State.h"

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

// The running game and the state the invariants compare against.
class Game {
 public:
  explicit Game(const RunSetup& s) {
    harness_.launch(gametest::GameStart().frame(s.frame).seed(s.seed).start(s.start).ads(s.ads));
    hooks_ = gameDriverHooks();
    snapshotUnlocks();
  }

  bool ended() const { return harness_.runner().engine().director().hasEnded(); }
  fw::Node* root() const { return harness_.root(); }
  std::string scene() const { return harness_.sceneName(); }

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
      int last = 0;
      for (const auto& row : p->data().steps) last = std::max(last, row.step);
      // One past the last row: the treatment is over.
      if (patienttest::stateOf(*p, "step") < 0 || patienttest::stateOf(*p, "step") > last + 1) {
        return "step " + std::to_string(patienttest::stateOf(*p, "step")) + " out of 0.." +
               std::to_string(last + 1) + " in " + scene();
      }
    }
    return {};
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

  static void collect(const fw::Node& n, const fw::Node& root, std::vector<fw::Vec2>& out,
                      std::vector<fw::Vec2>* armed) {
    if (!n.isVisible()) return;
    if (!n.pictureName().empty() && n.getParent() != nullptr) {
      const fw::Rect box = n.getBoundingBox();
      const fw::Vec2 world = n.getParent()->convertToWorldSpace({box.midX(), box.midY()});
      const fw::Vec2 p = root.convertToNodeSpace(world);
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

  mutable gametest::GameHarness harness_;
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
};

bool parseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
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
                 "                       [--out FILE] [--minimize-seconds S] [--trace FILE]\n";
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  Rng master(args.seed);
  long events = 0;
  long runs = 0;
  long exits = 0;
  std::map<std::string, long> perScreen;
  std::map<std::string, int> deepest;  // the furthest step each patient scene reached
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
    std::string bad = game.check();
    for (int inRun = 0; bad.empty() && inRun < args.runLength && events < args.events;) {
      for (int b = 0; b < args.burst && bad.empty() && !game.ended(); ++b, ++inRun, ++events) {
        ++perScreen[game.scene().empty() ? "(none)" : game.scene()];
        for (const std::string& line : nextEvent(rng, game, fingerDown)) {
          lines.push_back(line);
          if (trace) trace << line << "\n";
          bad = game.run(line);
          if (!bad.empty() || game.ended()) break;
        }
      }
      if (bad.empty()) bad = game.check();
      if (const auto* p = dynamic_cast<const PatientScene*>(game.root())) {
        int& d = deepest[game.scene()];
        d = std::max(d, patienttest::stateOf(*p, "step"));
      }
      if (game.ended()) {
        ++exits;
        break;
      }
    }
    if (!bad.empty()) failure = Failure{setup, lines, bad};
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "monkey: seed " << args.seed << ": " << events << " events in " << runs
            << " runs (" << exits << " ended by the exit popup), " << seconds << " s\n";
  for (const auto& [screen, n] : perScreen) {
    std::cout << "  " << screen << ": " << n << " events";
    if (deepest.count(screen)) std::cout << ", up to step " << deepest[screen];
    std::cout << "\n";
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
