// Plays the whole game headless and writes it as a driver script: the loading screen, the
// waiting room, each of the four patients picked in turn (the locked ones unlocked by a
// first-network video, as the desktop allows) and treated to the end by the bot, and back
// through the loading screen every time.
//   playthrough_script SEED OUT
#include <charconv>
#include <iostream>
#include <set>
#include <string>

#include "app/GameHooks.h"
#include "engine/Node.h"
#include "patients/Patients.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/ScriptWriter.h"

namespace {

using patienttest::Game;
using patienttest::ScriptWriter;

// A window shows a first-network video for 5 s over the game, taking every touch meanwhile;
// the script waits it out, so the window and a headless run play the same game.
constexpr int kVideoFrames = 6 * 60;

struct Playthrough {
  Game& g;
  ScriptWriter& script;
  fw::DriverHooks hooks;
  std::string problem;

  fw::Node* node(const std::string& name) {
    fw::Node* root = g.harness().root();
    fw::Node* n = root ? root->findNodeByName(name) : nullptr;
    if (n == nullptr && problem.empty()) problem = "no node named " + name;
    return n;
  }
  // The node's middle in the running screen's root layer.
  fw::Vec2 middle(fw::Node& n) {
    const fw::Size s = n.getContentSize();
    return g.harness().root()->convertToNodeSpace(n.convertToWorldSpace({s.width / 2, s.height / 2}));
  }
  std::string global(const std::string& name) { return hooks.globalValue(name).value_or(""); }

  void ads(const std::string& key, int value) {
    hooks.ads({key, std::to_string(value)});
    script.line("ads " + key + " " + std::to_string(value));
  }

  // Frames until `name` runs with no fade under way.
  bool until(const std::string& name, double seconds = 20) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (g.sceneName() == name && !g.inTransition()) {
        script.line("expect $sceneName " + name);
        return true;
      }
      script.frame();
    }
    problem = name + " never came";
    return false;
  }
  bool frameUntil(const std::function<bool()>& done, const std::string& what) {
    for (int i = 0; i < 120; ++i) {
      if (done()) return true;
      script.frame();
    }
    problem = what;
    return false;
  }

  // The untreated patient with the lowest number among those shown; its slot.
  int choose(const std::set<int>& treated) {
    int best = -1;
    for (int i = 0; i < 3; ++i) {
      fw::Node* p = node("patientPictures[" + std::to_string(i) + "]");
      if (p == nullptr) return -1;
      if (treated.count(p->getTag()) == 0 &&
          (best < 0 || p->getTag() < node("patientPictures[" + std::to_string(best) + "]")->getTag())) {
        best = i;
      }
    }
    if (best < 0 && problem.empty()) problem = "no untreated patient is shown";
    return best;
  }

  bool unlock(int slot, fw::Vec2 at) {
    const std::string lock = "patientLocks[" + std::to_string(slot) + "]";
    g.tap(at);
    fw::Node* panel = node("rewardPanel");
    if (panel == nullptr ||
        !frameUntil([&] { return panel->getOpacity() == 254; }, "the video popup did not open")) {
      return false;
    }
    ads("unity-rewarded", 1);
    fw::Node* watch = node("watchButton");
    if (watch == nullptr) return false;
    g.tap(middle(*watch));
    script.frame();
    fw::Node* badge = node(lock);
    if (badge == nullptr || badge->isVisible()) {
      problem = "the video did not unlock " + lock;
      return false;
    }
    script.line("expect " + lock + " visible 0");
    ads("unity-rewarded", 0);
    for (int i = 0; i < kVideoFrames; ++i) script.frame();
    return true;
  }

  bool treat(int number, std::uint64_t seed) {
    const patient::PatientEntry* row = patient::patientNumbered(number);
    if (row == nullptr) {
      problem = "no patient " + std::to_string(number) + " in the patients table";
      return false;
    }
    const std::string view = row->scene;
    if (!until(view)) return false;
    patienttest::Bot bot(g, seed * 7919 + static_cast<std::uint64_t>(number));
    bot.stepFrame = [&] { script.frame(); };
    if (!bot.playToEnd()) {
      problem = "the bot did not finish " + view + ": " + bot.problem();
      return false;
    }
    script.line("expect $sceneName LoadingScreen");
    return true;
  }

  bool play(std::uint64_t seed) {
    // The same ads whichever way the script runs: no interstitials (a window's would take
    // the waiting room's first touches), videos only when asked for.
    for (const char* key : {"interstitial", "unity-fullscreen", "rewarded", "unity-rewarded"}) {
      ads(key, 0);
    }
    script.line("expect $sceneName LoadingScreen");
    if (!until("MainScreen")) return false;
    std::set<int> treated;
    for (std::size_t k = 0; k < patient::patients().size(); ++k) {
      const int slot = choose(treated);
      if (slot < 0) return false;
      fw::Node* picture = node("patientPictures[" + std::to_string(slot) + "]");
      fw::Node* lock = node("patientLocks[" + std::to_string(slot) + "]");
      if (picture == nullptr || lock == nullptr) return false;
      const int patient = picture->getTag();
      const fw::Vec2 at = middle(*picture);
      script.line("# patient " + std::to_string(patient) + " in slot " + std::to_string(slot));
      if (lock->isVisible() && !unlock(slot, at)) return false;
      g.tap(at);
      script.line("expect $picked 1");
      if (!treat(patient, seed)) return false;
      treated.insert(patient);
      if (!until("MainScreen")) return false;
    }
    script.line("expect $LVLVIDCHK " + global("LVLVIDCHK"));
    for (int i = 0; i < 60; ++i) script.frame();
    script.line("scene");
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: playthrough_script SEED OUT\n";
    return 2;
  }
  const std::string seedText = argv[1];
  std::uint64_t seed = 0;
  std::from_chars(seedText.data(), seedText.data() + seedText.size(), seed);
  Game g(seed, "LoadingScreen");
  ScriptWriter script(g);
  script.line("# fangwick --headless --seed " + std::to_string(seed));
  script.line("# The whole game: all four patients treated by the bot, as it played headless.");
  Playthrough p{g, script, gameDriverHooks(), {}};
  if (!p.play(seed)) {
    std::cerr << "playthrough_script: " << p.problem << '\n';
    return 1;
  }
  if (!script.save(argv[2])) {
    std::cerr << "playthrough_script: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
