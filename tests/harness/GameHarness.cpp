/*
 * Sets the process-wide state around a headless run, owns the runner, and carries touches and log
 * lines between a test and that runner. The constructor resets the globals and installs the Java
 * seam; launch() or engineOnly() then builds the runner, which the touch and log methods need.
 * root() and sceneName() also work with no runner, giving null and an empty string.
 */
#include "tests/harness/GameHarness.h"

#include "app/GameHooks.h"
#include "app/Globals.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Node.h"

namespace gametest {

std::filesystem::path gameAssetDir() { return FW_ASSET_DIR; }

namespace {

// What every run starts from and goes back to.
void resetGameState() {
  resetGlobals();
  useHeadlessAdsDefaults();
  AppShell::startScreen = "LoadingScreen";
}

}  // namespace

GameHarness::GameHarness() {
  resetGameState();
  setJavaSeam(&desktopJavaSide());
}

GameHarness::~GameHarness() {
  // The run must end while the seam is still installed: left to the member destructor, the runner
  // would go only after this body.
  runner_.reset();
  setJavaSeam(nullptr);
  useHeadlessAdsDefaults();
  AppShell::startScreen = "LoadingScreen";
}

fw::HeadlessRunner& GameHarness::launch(const GameStart& start) {
  adsError_ = applyAdsOption(start.adsOption);
  AppShell::startScreen = start.startScreen;
  fw::HeadlessRunner::Options o;
  o.frame = start.frameSize;
  o.seed = start.seedValue;
  o.storeFile = start.storeFile;
  o.trimPictures = start.trimPictures;
  o.assetDir = start.assetDir.empty() ? gameAssetDir() : start.assetDir;
  // Frees the old runner first; the assignment alone would build the new one while the old still
  // lived.
  runner_.reset();
  runner_ = std::make_unique<fw::HeadlessRunner>(o);
  started_ = runner_->launch(app_);
  return *runner_;
}

fw::HeadlessRunner& GameHarness::engineOnly(fw::Size frame, std::uint64_t seed) {
  fw::HeadlessRunner::Options o;
  o.frame = frame;
  o.seed = seed;
  o.assetDir = gameAssetDir();
  runner_.reset();
  runner_ = std::make_unique<fw::HeadlessRunner>(o);
  return *runner_;
}

fw::Node* GameHarness::root() const {
  return runner_ ? runner_->rootLayer() : nullptr;
}

std::string GameHarness::sceneName() const {
  const fw::Node* r = root();
  return r ? r->memberValue("sceneName").value_or("") : "";
}

void GameHarness::down(fw::Vec2 p) {
  if (onTouch) p = onTouch("down", p);
  runner_->touchDown(runner_->layerToWorld(p));
}
void GameHarness::move(fw::Vec2 p) {
  if (onTouch) p = onTouch("move", p);
  runner_->touchMove(runner_->layerToWorld(p));
}
void GameHarness::up(fw::Vec2 p) {
  if (onTouch) p = onTouch("up", p);
  runner_->touchUp(runner_->layerToWorld(p));
}
void GameHarness::tap(fw::Vec2 p) {
  down(p);
  up(p);
}

std::vector<std::string> GameHarness::takeLog(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : runner_->takeLog()) {
    // Matches only at position 0. Lines that don't match are dropped, as the runner's log is
    // already taken.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace gametest
