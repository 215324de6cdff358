#include "patients/PatientScene.h"

#include <algorithm>
#include <iterator>

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/SceneParts.h"

// The core of the scene: the step cycle, the touch entry points and the tool let go. The other
// parts live in PatientBuild, PatientArming, ToolTray, Strokes, WoundPopup and Hud.

using namespace patient;
using fw::Vec2;

namespace {

constexpr float kReleaseRearm = 0.7f;
constexpr float kLyingRearm = 0.3f;
constexpr float kFirstTapRearm = 1.4f;
// Between the last tool's return and the end of a treatment without a popup.
constexpr float kEndPause = 0.3f;
// The HUD row and the next button on a tall screen.
constexpr int kTallScreenRaise = 120;

}  // namespace

PatientScene::PatientScene(const PatientData& data)
    : data_(data),
      tray_(data, nodes_, *this),
      popup_(data, nodes_, tray_, *this),
      strokes_(nodes_, tray_, popup_, *this),
      hud_(data, nodes_, *this) {}

PatientScene::~PatientScene() = default;

bool PatientScene::init() {
  if (!fw::Layer::init()) return false;

  listenToInput();
  adaptScreen(this);
  if (IPhone5) hud_.raise(kTallScreenRaise);

  {
    // Built whole, decoded by stages.
    fw::TextureCache::SizingOnly sizing(fw::textures());
    for (const NodeRow& row : data_.build) buildRow(row);
  }
  picturesAhead(this, data_.sceneName, latePictures_, false);
  stages_ = std::make_unique<PictureStages>(data_, pictureFiles(picturesOf(data_)));
  picturesFor(0);
  tray_.keepHomes();

  toolBusy = true;
  step = 0;
  armAfter(0.7f);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The pictures held

std::vector<std::string> PatientScene::firstPicturesOf(const PatientData& data) {
  return PictureStages(data, pictureFiles(picturesOf(data))).held(0);
}

void PatientScene::picturesFor(int stage) {
  if (stage < 0 || stage == pictureStage_) return;
  pictureStage_ = stage;
  const std::vector<std::string> held = stages_->held(stage);
  letGo_.clear();
  std::set_difference(stages_->all().begin(), stages_->all().end(), held.begin(), held.end(),
                      std::back_inserter(letGo_));
  // What goes makes room before what comes is decoded; what was on show in the latest frame
  // goes from the next frame on.
  letPicturesGo();
  heldPictures_ = fw::textures().ahead(held);
  scheduleOnce([this](float) { letPicturesGo(); }, 0, "letPicturesGo");
}

void PatientScene::letPicturesGo() {
  fw::TextureCache& cache = fw::textures();
  cache.release(letGo_);
  // Nothing another screen left is shown again before this one has gone.
  cache.releaseUnused(0);
  // What is still on show goes once it is not: looked at again a few times a second.
  constexpr float kLookAgain = 0.25f;
  scheduleOnce([this](float) { letPicturesGo(); }, kLookAgain, "letPicturesGo");
}

void PatientScene::picturesForFinish() {
  picturesFor(stages_->finishing());
}

void PatientScene::picturesForEnd() {
  picturesFor(stages_->end());
}

void PatientScene::setsetting() {
  hud_.build();
}

void PatientScene::SetTouch(float) {
  hud_.unlock();
}

// ---------------------------------------------------------------------------------------------
// State by name

std::optional<std::string> PatientScene::memberValue(const std::string& name) const {
  if (name == "sceneName") return std::string(data_.sceneName);
  PATIENT_CYCLE_STATE(PATIENT_STATE_VALUE)
  if (auto v = tray_.memberValue(name)) return v;
  if (auto v = strokes_.memberValue(name)) return v;
  if (auto v = hud_.memberValue(name)) return v;
  return fw::Layer::memberValue(name);
}

bool PatientScene::setMemberValue(const std::string& name, const std::string& text) {
  PATIENT_CYCLE_STATE(PATIENT_STATE_SET)
  return tray_.setMemberValue(name, text) || strokes_.setMemberValue(name, text) ||
         hud_.setMemberValue(name, text);
}

// ---------------------------------------------------------------------------------------------
// The step cycle

void PatientScene::goOn(const ToolRow& t) {
  if (t.next == kEnd) return;
  rearm(t.next, t.delay);
}

void PatientScene::rearm(int s, float delay) {
  step = s;
  armAfter(delay);
}

void PatientScene::holdTools() {
  toolBusy = true;
}

void PatientScene::burst(Vec2 where) {
  SH.PlayParticleComp(this, where, true);
}

void PatientScene::finishTreatment(const ToolRow& t) {
  const ToolRow* row = &t;
  if (data_.popup) {
    tray_.returnTool(t, [this, row] { popup_.close(*row); });
    return;
  }
  // No popup to close: back to the icon, a short pause, then the end.
  fw::Sprite* hand = tray_.handOf(t);
  if (!hand || !tray_.iconOf(t)) {
    endOfTreatment();
    return;
  }
  hand->runAction(fw::sequence(tray_.backToIcon(t), fw::delayTime(kEndPause),
                               fw::callFunc([this] { endOfTreatment(); })));
}

void PatientScene::endOfTreatment() {
  for (fw::Sprite* icon : nodes_.trayIcons) icon->setScale(0);
  nodes_.overviewPatient->setPicture(data_.treatedPatient);
  if (nodes_.overviewLayer) nodes_.overviewLayer->setVisible(true);
  if (nodes_.mouthLayer) nodes_.mouthLayer->setVisible(false);
  hud_.offerNextButton();
}

// ---------------------------------------------------------------------------------------------
// Touch-down

bool PatientScene::onTouchBegan(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (!hud_.touch(p)) toolTouch(touch, p);
  // Always claimed, so the moves and the end follow.
  return true;
}

bool PatientScene::ready(fw::Node* node, Vec2 p) const {
  return node && !toolBusy && node->getOpacity() == kMarkedReady &&
         node->getBoundingBox().containsPoint(p);
}

void PatientScene::toolTouch(const fw::Touch& touch, Vec2 p) {
  if (toolBusy) return;
  fw::Sprite* patientInChair = nodes_.overviewPatient;
  if (patientInChair && patientInChair->getParent()) {
    const Vec2 q = patientInChair->getParent()->convertToNodeSpace(touch.location);
    if (ready(patientInChair, q)) {
      firstTap();
      return;
    }
  }
  for (const ToolRow& t : data_.tools) {
    if (t.kind == Kind::Tap) {
      if (t.tappedItself && ready(tray_.handOf(t), p)) {
        strokes_.tapAlone(t);
        return;
      }
      continue;
    }
    if (ready(tray_.iconOf(t), p)) {
      tray_.pick(t, p);
      return;
    }
    if (t.lyingStep != 0 && ready(tray_.handOf(t), p)) {
      tray_.retake(t, p);
      return;
    }
  }
  // Targets tapped one by one come after every tool.
  for (const ToolRow& t : data_.tools) {
    if (t.kind != Kind::Tap || t.tappedItself) continue;
    for (fw::Node* target : nodes_.of(t.targets)) {
      if (ready(target, p)) {
        strokes_.tapTarget(t, target);
        return;
      }
    }
  }
}

void PatientScene::firstTap() {
  playOnce(kToolTap);
  SH.ClearIndication(this);
  nodes_.overviewPatient->setOpacity(kMarkedUsed);
  toolBusy = true;
  if (nodes_.overviewLayer) nodes_.overviewLayer->setVisible(false);
  if (nodes_.mouthLayer) nodes_.mouthLayer->setVisible(true);
  tray_.openFirstPage();
  tray_.bringDishes();
  rearm(data_.openingStep, kFirstTapRearm);
}

// ---------------------------------------------------------------------------------------------
// Moves

void PatientScene::onTouchMoved(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (const ToolRow* t = tray_.inHand()) strokes_.stroke(*t, p);
}

// ---------------------------------------------------------------------------------------------
// Touch-up

void PatientScene::onTouchEnded(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (const ToolRow* t = tray_.inHand()) release(*t, p);
}

Vec2 PatientScene::onScreen(Vec2 p) const {
  const fw::Size s = getContentSize();
  return {std::clamp(p.x, 0.0f, s.width), std::clamp(p.y, 0.0f, s.height)};
}

void PatientScene::release(const ToolRow& t, Vec2 p) {
  tray_.letGo(t);
  if (t.lyingStep != 0 && strokes_.holding()) {
    // Left where the finger let go; kept on the screen so it can be taken up again.
    tray_.handOf(t)->setPosition(onScreen(p));
    rearm(t.lyingStep, kLyingRearm);
    return;
  }
  if (t.loop == Loop::Looped) strokes_.stopLoop();
  for (fw::Node* n : nodes_.of(t.showsWhileWiping)) n->setVisible(false);
  for (fw::Node* f : nodes_.of(t.follower)) f->setPosition(kParkingPoint);
  tray_.returnTool(t);
  rearm(t.own, kReleaseRearm);
}

void PatientScene::onKeyReleased(fw::KeyCode key) {
  if (key != fw::KeyCode::Back) return;
  fw::audio().stopAllEffects();
  hud_.leaveTo(screenNamed("LoadingScreen"), 0.5f, false);
}
