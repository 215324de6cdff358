// A thousand scene replacements in one run of the whole game: replay, home and next in the
// patient scenes, the back key there, and on the main screen the exit popup's no and a pick.
// In the sanitizer tree LeakSanitizer checks at exit that nothing was lost; the program also
// prints the resident memory after the first 100 and after all replacements.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/harness/GameHarness.h"

namespace {

long residentKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class Cycle {
 public:
  Cycle() {
    // Every patient unlocked, so that any slot can be picked.
    for (bool& unlocked : LVLVIDCHK) unlocked = true;
    harness_.launch(gametest::GameStart().start("MainScreen"));
    scene_ = director().getRunningScene();
  }

  fw::Director& director() { return harness_.runner().engine().director(); }
  int replacements() const { return replacements_; }

  // Advances until the running scene is replaced (or `seconds` pass); false when it was not.
  bool waitForChange(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      harness_.runner().frames(1);
      if (director().getRunningScene() != scene_) {
        scene_ = director().getRunningScene();
        ++replacements_;
        return true;
      }
    }
    return false;
  }
  void settle(double seconds) { harness_.runner().wait(seconds); }

  // A tap at the middle of the named node, wherever it sits in the view.
  bool tap(const std::string& name) {
    fw::Node* n = harness_.root() ? harness_.root()->findNodeByName(name) : nullptr;
    if (n == nullptr || n->getParent() == nullptr) return false;
    const fw::Rect box = n->getBoundingBox();
    const fw::Vec2 world = n->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    harness_.runner().touchDown(world);
    harness_.runner().touchUp(world);
    return true;
  }
  void back() { harness_.runner().keyBack(); }
  std::string scene() const { return harness_.sceneName(); }
  fw::Node* node(const std::string& name) {
    return harness_.root() ? harness_.root()->findNodeByName(name) : nullptr;
  }

 private:
  gametest::GameHarness harness_;
  fw::Scene* scene_ = nullptr;
  int replacements_ = 0;
};

bool fail(const std::string& why, const Cycle& c) {
  std::fprintf(stderr, "scene_cycle: %s (on %s after %d replacements)\n", why.c_str(),
               c.scene().c_str(), c.replacements());
  return false;
}

// From the main screen: the exit popup opened and closed with its no, then a patient picked
// and walked to the door; then one of the ways out of the patient scene, by turn.
bool round(Cycle& c, int turn) {
  c.settle(0.6);
  c.back();
  c.settle(0.5);
  if (!c.tap("exitNo")) return fail("no exit popup", c);
  c.settle(0.5);
  if (!c.tap("patientPictures[" + std::to_string(turn % 3) + "]")) return fail("no patient", c);
  if (!c.waitForChange(7.0)) return fail("the pick led nowhere", c);
  c.settle(1.2);
  switch (turn % 4) {
    case 0:  // replay, then home
      c.tap("settingsButton");
      c.settle(0.6);
      c.tap("replayButton");
      if (!c.waitForChange(2.0)) return fail("replay led nowhere", c);
      c.settle(1.2);
      c.tap("settingsButton");
      c.settle(0.6);
      c.tap("homeButton");
      break;
    case 1:  // next (shown as at the end of a treatment)
      if (fw::Node* next = c.node("nextButton")) next->setPosition({680, 970});
      c.tap("nextButton");
      break;
    case 2:  // home
      c.tap("settingsButton");
      c.settle(0.6);
      c.tap("homeButton");
      break;
    default:  // the back key
      c.back();
      break;
  }
  if (!c.waitForChange(2.0)) return fail("leaving the patient led nowhere", c);
  // The loading screen hands over to the main screen after 3 s.
  if (!c.waitForChange(4.5)) return fail("the loading screen did not hand over", c);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 1000;
  long after100 = 0;
  {
    Cycle c;
    for (int turn = 0; c.replacements() < wanted; ++turn) {
      if (!round(c, turn)) return 1;
      if (after100 == 0 && c.replacements() >= 100) after100 = residentKb();
    }
    std::printf("scene_cycle: %d scene replacements; peak resident memory %ld kB after 100, %ld kB "
                "after all\n",
                c.replacements(), after100, residentKb());
  }
  return 0;
}
