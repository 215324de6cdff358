/*
 * Runs the game headless and answers tests' questions about the running scene. Scene queries start
 * from the current root node, so a pointer they return holds only while that screen runs, and it
 * is null on another one. Touches and frames are separate: a test presses or slides, lets frames
 * pass, then polls isArmed to learn when the next step can be played.
 */
#include "tests/patients/harness/Harness.h"

#include "app/GameHooks.h"
#include "app/Globals.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"

namespace patienttest {

std::filesystem::path assetDir() { return gametest::gameAssetDir(); }

std::filesystem::path shotDir() {
#ifdef FW_SHOT_DIR
  std::filesystem::path dir = FW_SHOT_DIR;
#else
  std::filesystem::path dir = "shots";
#endif
  std::filesystem::create_directories(dir);
  return dir;
}

Game::Game(std::uint64_t seed, const std::string& start, bool trimPictures)
    : Game(gametest::GameStart().seed(seed).start(start).frame({768, 1024}).trim(trimPictures)) {}

Game::Game(const gametest::GameStart& start) {
  launch(start);
}

View1* Game::view() const {
  return dynamic_cast<View1*>(root());
}

PatientScene* Game::patient() const {
  return dynamic_cast<PatientScene*>(root());
}

bool Game::inTransition() const {
  return fw::director().isInTransition();
}

// With n = 4 from x 0 to x 100 the moves land at 25, 50, 75 and 100; the start only gets the
// press.
void Game::slide(fw::Vec2 from, fw::Vec2 to, int n) {
  down(from);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    move(from + (to - from) * t);
  }
}

fw::Node* Game::hint() const {
  fw::Node* r = root();
  return r ? r->getChildByTag(101) : nullptr;
}

std::vector<std::string> Game::sounds() {
  std::vector<std::string> all = std::move(pending_);
  pending_.clear();
  for (std::string& s : runner().takeSounds()) all.push_back(std::move(s));
  return all;
}

// Empties the log even on a match, so a second call finds neither that line nor the ones after it.
bool Game::heard(const std::string& prefix) {
  for (const std::string& s : sounds()) {
    if (s.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// A step that has a node goes by that node's opacity alone; the hint counts only for rows armed
// with None.
bool isArmed(Game& g) {
  const PatientScene* v = g.patient();
  if (!v || stateOf(*v, "toolBusy")) return false;
  const patient::StepRow* row = v->currentStep();
  if (!row) return false;
  if (const fw::Node* n = v->armedNode()) return n->getOpacity() == kMarkedReady;
  return row->armed == patient::Armed::None && g.hint() != nullptr;
}

// Checks before stepping, so a step already armed gives 0.
int framesUntilArmed(Game& g, double seconds) {
  const int n = static_cast<int>(seconds * 60);
  for (int i = 0; i <= n; ++i) {
    if (isArmed(g)) return i;
    g.frames(1);
  }
  return -1;
}

}  // namespace patienttest
