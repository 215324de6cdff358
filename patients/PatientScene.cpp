#include "patients/PatientScene.h"

#include <algorithm>

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/SceneParts.h"

// The core of the scene: its state, the touch entry points, the picks and the returns. The other
// parts live in PatientBuild, PatientArming, PatientStrokes, PatientPopup and PatientHud.

using namespace patient;
using fw::Vec2;

namespace {

constexpr float kReturnSeconds = 0.5f;
constexpr float kReleaseRearm = 0.7f;
constexpr float kLyingRearm = 0.3f;
constexpr float kFirstTapRearm = 1.4f;

}  // namespace

PatientScene::PatientScene(const PatientData& data) : data_(data) {}

PatientScene::~PatientScene() = default;

bool PatientScene::init() {
  if (!fw::Layer::init()) return false;

  int flags = 0;
  for (const ToolRow& t : data_.tools) flags_.push_back(t.kind == Kind::Tap ? -1 : flags++);
  toolInHand.assign(static_cast<std::size_t>(flags), false);
  framesStarted_.assign(data_.tools.size(), false);

  listenToInput();
  adaptScreen(this);
  if (IPhone5) {
    hudOffsetY = 120;
    nextOffsetY = 120;
  }

  for (const NodeRow& row : data_.build) buildRow(row);
  // What the treatment shows later (hand tools' pictures, the end, particles) decodes now too.
  picturesAhead(this, data_.sceneName, latePictures_);

  for (fw::Sprite* icon : trayIcons) iconPictures_.push_back(icon ? icon->pictureName() : "");
  for (const ToolRow& t : data_.tools) {
    fw::Sprite* hand = handOf(t);
    homes_.push_back(hand ? hand->getPosition() : kParkingPoint);
  }
  if (spikeTray) spikeTrayHome_ = spikeTray->getPosition();

  toolBusy = true;
  step = 0;
  armAfter(0.7f);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Tool rows

const ToolRow* PatientScene::toolRow(Role role) const {
  for (const ToolRow& t : data_.tools) {
    if (t.role == role) return &t;
  }
  return nullptr;
}

std::size_t PatientScene::rowIndex(const ToolRow& t) const {
  return static_cast<std::size_t>(&t - data_.tools.data());
}

int PatientScene::flagOf(const ToolRow& t) const {
  return flags_[rowIndex(t)];
}

fw::Sprite* PatientScene::handOf(const ToolRow& t) const {
  return at(t.popup ? popupHandTools : handTools, t.tool - 1);
}

fw::Sprite* PatientScene::iconOf(const ToolRow& t) const {
  return at(t.popup ? popupIcons : trayIcons, t.icon - 1);
}

const ToolRow* PatientScene::inHand() const {
  for (const ToolRow& t : data_.tools) {
    const int f = flagOf(t);
    if (f >= 0 && toolInHand[static_cast<std::size_t>(f)]) return &t;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sounds, bursts, returns

void PatientScene::startLoop(const std::string& sound) {
  if (loopPlaying != 0) return;
  loopPlaying = 1;
  loopSoundId = fw::audio().playEffect(sound, true, 1.0f, 0.0f, 1.0f);
}

void PatientScene::stopLoop() {
  if (loopPlaying != 1) return;
  loopPlaying = 0;
  fw::audio().stopEffect(loopSoundId);
}

void PatientScene::burst(Vec2 where) {
  SH.PlayParticleComp(this, where, true);
}

fw::ActionPtr PatientScene::backToIcon(const ToolRow& t, std::function<void()> after) {
  fw::Sprite* icon = iconOf(t);
  const ToolRow* row = &t;
  return fw::sequence(fw::moveTo(kReturnSeconds, icon->getPosition()), fw::place(kParkingPoint),
                      fw::callFunc([this, row, icon, after = std::move(after)] {
                        if (row->inUseIcon) {
                          icon->setPicture(iconPictures_[static_cast<std::size_t>(row->icon - 1)]);
                        } else {
                          icon->setVisible(true);
                        }
                        if (after) after();
                      }));
}

void PatientScene::returnTool(const ToolRow& t, std::function<void()> after) {
  fw::Sprite* hand = handOf(t);
  if (!hand || !iconOf(t)) return;
  hand->runAction(backToIcon(t, std::move(after)));
}

void PatientScene::goOn(const ToolRow& t) {
  if (t.next == kEnd) return;
  step = t.next;
  armAfter(t.delay);
}

void PatientScene::showPage(int page, float delay, bool in) {
  if (page < 1 || page > static_cast<int>(data_.trayPages.size())) return;
  for (int n : data_.trayPages[static_cast<std::size_t>(page - 1)]) {
    if (fw::Sprite* icon = at(trayIcons, n - 1)) {
      icon->runAction(
          fw::sequence(fw::delayTime(delay), fw::easeBackIn(fw::scaleTo(0.5, in ? 1.0f : 0.0f))));
    }
  }
}

void PatientScene::turnPages(const ToolRow& t) {
  if (t.pageOut) showPage(t.pageOut, t.pageDelay, false);
  if (t.pageIn) showPage(t.pageIn, t.pageDelay, true);
}

void PatientScene::endOfTreatment() {
  for (fw::Sprite* icon : trayIcons) icon->setScale(0);
  overviewPatient->setPicture(data_.treatedPatient);
  if (overviewLayer) overviewLayer->setVisible(true);
  if (mouthLayer) mouthLayer->setVisible(false);
  offerNextButton();
}

// ---------------------------------------------------------------------------------------------
// Touch-down

bool PatientScene::onTouchBegan(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (!hudTouch(p)) toolTouch(touch, p);
  // Always claimed, so the moves and the end follow.
  return true;
}

bool PatientScene::ready(fw::Node* node, Vec2 p) const {
  return node && !toolBusy && node->getOpacity() == kMarkedReady &&
         node->getBoundingBox().containsPoint(p);
}

void PatientScene::toolTouch(const fw::Touch& touch, Vec2 p) {
  if (toolBusy) return;
  if (overviewPatient && overviewPatient->getParent()) {
    const Vec2 q = overviewPatient->getParent()->convertToNodeSpace(touch.location);
    if (ready(overviewPatient, q)) {
      firstTap();
      return;
    }
  }
  for (const ToolRow& t : data_.tools) {
    if (t.kind == Kind::Tap) {
      if (t.tappedItself && ready(handOf(t), p)) {
        tapAlone(t);
        return;
      }
      continue;
    }
    if (ready(iconOf(t), p)) {
      pick(t, p);
      return;
    }
    if (t.lyingStep != 0 && ready(handOf(t), p)) {
      retake(t, p);
      return;
    }
  }
  // Targets tapped one by one come after every tool.
  for (const ToolRow& t : data_.tools) {
    if (t.kind != Kind::Tap || t.tappedItself) continue;
    for (fw::Node* target : nodesOf(t.targets)) {
      if (ready(target, p)) {
        tapTarget(t, target);
        return;
      }
    }
  }
}

void PatientScene::firstTap() {
  playOnce(kToolTap);
  SH.ClearIndication(this);
  overviewPatient->setOpacity(kMarkedUsed);
  toolBusy = true;
  if (overviewLayer) overviewLayer->setVisible(false);
  if (mouthLayer) mouthLayer->setVisible(true);
  if (!data_.trayPages.empty()) {
    for (int n : data_.trayPages.front()) {
      if (fw::Sprite* icon = at(trayIcons, n - 1))
        icon->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
    }
  }
  if (spikeTray) spikeTray->runAction(fw::easeBackOut(fw::moveTo(0.7, data_.spikeTrayIn)));
  step = data_.openingStep;
  armAfter(kFirstTapRearm);
}

void PatientScene::pick(const ToolRow& t, Vec2 p) {
  fw::Sprite* icon = iconOf(t);
  fw::Sprite* hand = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(this);
  icon->setOpacity(kMarkedUsed);
  if (t.inUseIcon) {
    icon->setPicture(t.inUseIcon);
  } else {
    icon->setVisible(false);
  }
  if (hand) {
    hand->setPosition(p + t.hand);
    const std::size_t r = rowIndex(t);
    // Started once: it runs on for good, the tool is only parked between uses.
    if (t.pickFrames.picture && !framesStarted_[r]) {
      framesStarted_[r] = true;
      std::vector<std::string> pictures;
      for (int i = t.pickFrames.first; i <= t.pickFrames.last; ++i) {
        pictures.push_back(formatted(t.pickFrames.picture, i));
      }
      hand->runAction(fw::animate(std::move(pictures), t.pickFrames.delay, -1));
    }
  }
  toolInHand[static_cast<std::size_t>(flagOf(t))] = true;
}

void PatientScene::retake(const ToolRow& t, Vec2 p) {
  fw::Sprite* hand = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(this);
  hand->setOpacity(kMarkedUsed);
  hand->setPosition(p);
  toolInHand[static_cast<std::size_t>(flagOf(t))] = true;
}

// ---------------------------------------------------------------------------------------------
// Moves

void PatientScene::onTouchMoved(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (const ToolRow* t = inHand()) stroke(*t, p);
}

// ---------------------------------------------------------------------------------------------
// Touch-up

void PatientScene::onTouchEnded(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (const ToolRow* t = inHand()) release(*t, p);
}

Vec2 PatientScene::onScreen(Vec2 p) const {
  const fw::Size s = getContentSize();
  return {std::clamp(p.x, 0.0f, s.width), std::clamp(p.y, 0.0f, s.height)};
}

void PatientScene::release(const ToolRow& t, Vec2 p) {
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
  if (t.lyingStep != 0 && holdingSpike == 1) {
    // Left where the finger let go; kept on the screen so it can be taken up again.
    handOf(t)->setPosition(onScreen(p));
    step = t.lyingStep;
    armAfter(kLyingRearm);
    return;
  }
  if (t.loop == Loop::Looped) stopLoop();
  for (fw::Node* n : nodesOf(t.showsWhileWiping)) n->setVisible(false);
  for (fw::Node* f : nodesOf(t.follower)) f->setPosition(kParkingPoint);
  returnTool(t);
  step = t.own;
  armAfter(kReleaseRearm);
}

void PatientScene::onKeyReleased(fw::KeyCode key) {
  if (key != fw::KeyCode::Back) return;
  fw::audio().stopAllEffects();
  leaveTo(screenNamed("LoadingScreen"), 0.5f, false);
}
