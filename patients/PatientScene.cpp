#include "patients/PatientScene.h"

#include <algorithm>
#include <cstdio>

#include "app/AppShell.h"
#include "app/Globals.h"
#include "app/ScreenInput.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"

using namespace patient;
using fw::Vec2;

namespace {

constexpr int kUntagged = -1;
constexpr float kReturnSeconds = 0.5f;
constexpr float kReleaseRearm = 0.7f;
constexpr float kLyingRearm = 0.3f;
constexpr float kTargetRearm = 0.5f;  // after each target tapped
constexpr float kFirstTapRearm = 1.4f;

constexpr const char* kToolTap = "ToolTapSFX.mp3";
constexpr const char* kButtonTap = "ButtonTapSFX.mp3";
constexpr const char* kZoom = "ZoomSFX.mp3";

// The HUD row in the top-left corner; every y is raised by hudOffsetY.
constexpr float kHudY = 850;
constexpr float kHudFoldedX = 65;
constexpr float kHomeX = 175;
constexpr float kReplayX = 285;
constexpr float kSoundX = 395;
constexpr Vec2 kNextButtonAt{680, 850};
constexpr int kHudZ = 12;
constexpr int kEndParticleZ = 500;
constexpr Vec2 kEndParticleAt{512, 384};

std::string formatted(const char* format, int n) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

template <class T>
T* at(const std::vector<T*>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : nullptr;
}

bool meets(const fw::Node* n, Rule r) {
  switch (r) {
    case Rule::Any:
      return true;
    case Rule::NotZero:
      return n->getOpacity() != 0;
    case Rule::Full:
      return n->getOpacity() == 255;
    case Rule::Ready:
      return n->getOpacity() == kReady;
    case Rule::Visible:
      return n->isVisible();
  }
  return false;
}

void raise(fw::Node* n, int by) {
  if (n) n->setOpacity(static_cast<std::uint8_t>(std::min(255, n->getOpacity() + by)));
}

}  // namespace

PatientScene::PatientScene(const PatientData& data) : data_(data) {}

PatientScene::~PatientScene() = default;

bool PatientScene::init() {
  if (!fw::Layer::init()) return false;

  int flags = 0;
  for (const ToolRow& t : data_.tools) flags_.push_back(t.kind == Kind::Tap ? -1 : flags++);
  toolInHand.assign(static_cast<std::size_t>(flags), false);
  framesStarted_.assign(data_.tools.size(), false);

  listenToInput(this);
  AppShell::adaptScreen(this);
  if (IPhone5) {
    hudOffsetY = 120;
    nextOffsetY = 120;
  }

  for (const NodeRow& row : data_.build) buildRow(row);

  for (fw::Sprite* icon : trayIcons) iconPictures_.push_back(icon ? icon->pictureName() : "");
  for (const ToolRow& t : data_.tools) {
    fw::Sprite* hand = handOf(t);
    homes_.push_back(hand ? hand->getPosition() : kPark);
  }
  if (spikeTray) spikeTrayHome_ = spikeTray->getPosition();

  toolBusy = true;
  step = 0;
  armAfter(0.7f);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Building

fw::Node* PatientScene::parentNode(const NodeRow& row) const {
  fw::Node* p = nullptr;
  switch (row.parent) {
    case Parent::Scene:
      return const_cast<PatientScene*>(this);
    case Parent::Overview:
      p = overviewLayer;
      break;
    case Parent::Mouth:
      p = mouthLayer;
      break;
    case Parent::Popup:
      p = popupLayer;
      break;
    case Parent::SpikeTray:
      p = spikeTray;
      break;
    case Parent::HandTool:
      p = at(handTools, row.parentIndex);
      break;
    case Parent::Clip:
      p = xrayClip;
      break;
  }
  if (!p) {
    fw::logEngine(fw::LogPriority::Error,
                  std::string(data_.sceneName) + ": no parent for " + memberName(row.member));
    return const_cast<PatientScene*>(this);
  }
  return p;
}

void PatientScene::buildRow(const NodeRow& row) {
  fw::Node* parent = row.make == Make::Hud ? this : parentNode(row);
  switch (row.make) {
    case Make::Hud:
      setsetting();
      return;
    case Make::Layer: {
      auto layer = fw::Layer::create();
      layer->setVisible(row.visible);
      layer->setScale(row.scale);
      if (!row.at.empty()) layer->setPosition(row.at.front());
      bind(row.member, parent->addChild(layer, row.z));
      return;
    }
    case Make::Particle: {
      auto ps = fw::ParticleSystem::create(row.picture);
      if (!row.at.empty()) ps->setPosition(row.at.front());
      bind(row.member, parent->addChild(ps, row.z));
      return;
    }
    case Make::XrayWindow: {
      if (!data_.xray) return;
      const XrayData& x = *data_.xray;
      auto stencil = fw::DrawNode::create(2);
      stencil->drawSolidRect(x.corner1, x.corner2, fw::Color4F{0, 1, 0, 1});
      stencil->setPosition(kPark);
      bind(Member::xrayStencil, stencil.get());
      auto clip = fw::ClippingNode::create(stencil);
      clip->setPosition(x.clipAt);
      bind(row.member, parent->addChild(clip, row.z));
      auto pic = fw::Sprite::create(x.picture);
      pic->setPosition(x.pictureAt);
      bind(Member::skeleton, xrayClip->addChild(pic, 0));
      return;
    }
    case Make::Sprite:
    case Make::FromFile:
      break;
  }

  const int count = row.index >= 0 ? 1
                                   : static_cast<int>(std::max<std::size_t>(
                                         {row.numbers.size(), row.at.size(), std::size_t{1}}));
  for (int i = 0; i < count; ++i) {
    const std::string picture =
        row.numbers.empty()
            ? std::string(row.picture)
            : formatted(row.picture, row.numbers[static_cast<std::size_t>(std::min<int>(
                                         i, static_cast<int>(row.numbers.size()) - 1))]);
    Vec2 pos;
    if (row.atVisibleCentre) {
      const fw::Size v = fw::director().getVisibleSize();
      pos = {v.width / 2, v.height / 2};
    } else if (!row.at.empty()) {
      pos = row.at[std::min<std::size_t>(static_cast<std::size_t>(i), row.at.size() - 1)];
    }
    fw::Sprite* s = nullptr;
    if (row.make == Make::FromFile) {
      auto made = fw::Sprite::create(picture);
      made->setScale(row.scale);
      made->setPosition(pos);
      s = parent->addChild(made, row.z);
    } else if (row.z == 0) {
      s = SH.GetSprite(parent, row.scale, picture, pos);
    } else {
      s = SH.GetSprite(parent, row.scale, picture, pos, row.z);
    }
    if (!s) continue;
    if (row.opacity != 255) s->setOpacity(static_cast<std::uint8_t>(row.opacity));
    if (!row.visible) s->setVisible(false);
    if (row.flipY) s->setFlippedY(true);
    if (row.anchor) s->setAnchorPoint(*row.anchor);
    if (row.wobble) {
      const auto [d1, d2] = germWobble();
      s->runAction(fw::repeatForever(fw::sequence(fw::rotateTo(d1, -10), fw::rotateTo(d2, 10))));
    }
    bind(row.member, s, row.index >= 0 ? row.index : i, row.index >= 0 || count > 1);
  }
}

std::pair<float, float> PatientScene::germWobble() {
  const float d1 = fw::random().randReal(0.5f, 0.7f);
  const float d2 = fw::random().randReal(0.5f, 0.7f);
  return {d1, d2};
}

// ---------------------------------------------------------------------------------------------
// HUD

void PatientScene::setsetting() {
  const float y = kHudY + static_cast<float>(hudOffsetY);
  auto button = [this](Member m, const char* picture, Vec2 at) {
    if (fw::Sprite* b = SH.GetSprite(this, 1, picture, at, kHudZ)) bind(m, b);
  };
  button(Member::homeButton, "UI_Level.png", {kHudFoldedX, y});
  button(Member::soundButton, MUSIC == 1 ? "UI_Sound.png" : "UI_Mute.png", {kHudFoldedX, y});
  button(Member::replayButton, "UI_Replay.png", {kHudFoldedX, y});
  button(Member::nextButton, "UI_NextLevel.png",
         {data_.nextButtonStart.x, data_.nextButtonStart.y + static_cast<float>(hudOffsetY)});
  button(Member::settingsButton, "UI_Setting.png", {kHudFoldedX, y});
  if (nextButton) nextButton->setTag(kUntagged);
}

void PatientScene::SetTouch(float) {
  hudLock = false;
}

void PatientScene::pulse(fw::Node* button) {
  button->runAction(fw::sequence(fw::scaleTo(0.1, 0.9f), fw::scaleTo(0.1, 1.0f)));
}

bool PatientScene::hudTouch(Vec2 p) {
  if (hudLock) return false;
  auto on = [p](fw::Sprite* b, int opacity) {
    return b && b->getOpacity() == opacity && b->getBoundingBox().containsPoint(p);
  };
  if (on(settingsButton, 255)) {
    openMenu();
  } else if (on(settingsButton, kReady)) {
    closeMenu();
  } else if (on(homeButton, 255)) {
    playOnce(kButtonTap);
    pulse(homeButton);
    leaveTo(createScreen("LoadingScreen"), 1.0f);
  } else if (on(replayButton, 255)) {
    playOnce(kButtonTap);
    pulse(replayButton);
    leaveTo(sceneAgain(), 1.0f);
  } else if (on(nextButton, 255)) {
    playOnce(kButtonTap);
    pulse(nextButton);
    leaveTo(createScreen("LoadingScreen"), 1.0f);
  } else if (on(soundButton, 255)) {
    toggleSound();
  } else {
    return false;
  }
  return true;
}

void PatientScene::leaveTo(std::shared_ptr<fw::Scene> scene, float fade, bool lockHud) {
  if (!scene) {
    // Nothing to go to: stay, and keep the buttons working.
    fw::logEngine(fw::LogPriority::Error, std::string(data_.sceneName) + ": no scene to go to");
    return;
  }
  // Never cleared again: no second button acts during the fade.
  if (lockHud) hudLock = true;
  fw::director().replaceScene(std::move(scene), fade);
}

void PatientScene::openMenu() {
  playOnce(kButtonTap);
  pulse(settingsButton);
  settingsButton->setOpacity(kReady);
  hudLock = true;
  scheduleOnce([this](float dt) { SetTouch(dt); }, 0.5f, "SetTouch");
  const float y = kHudY + static_cast<float>(hudOffsetY);
  const std::pair<fw::Sprite*, float> to[] = {
      {homeButton, kHomeX}, {replayButton, kReplayX}, {soundButton, kSoundX}};
  for (auto [b, x] : to) {
    if (b) b->runAction(fw::sequence(fw::easeBackInOut(fw::moveTo(0.5, {x, y})), fw::fadeIn(0)));
  }
}

void PatientScene::closeMenu() {
  playOnce(kButtonTap);
  pulse(settingsButton);
  settingsButton->setOpacity(255);
  hudLock = true;
  scheduleOnce([this](float dt) { SetTouch(dt); }, 0.5f, "SetTouch");
  const float y = kHudY + static_cast<float>(hudOffsetY);
  for (fw::Sprite* b : {homeButton, replayButton, soundButton}) {
    if (b) {
      b->runAction(fw::sequence(fw::fadeTo(0, kReady),
                                fw::easeBackInOut(fw::moveTo(0.5, {kHudFoldedX, y}))));
    }
  }
}

void PatientScene::toggleSound() {
  pulse(soundButton);
  playOnce(kButtonTap);
  if (MUSIC == 1) {
    MUSIC = 0;
    soundButton->setPicture("UI_Mute.png");
    fw::audio().setBackgroundMusicVolume(0);
    fw::audio().setEffectsVolume(0);
  } else {
    MUSIC = 1;
    soundButton->setPicture("UI_Sound.png");
    fw::audio().setBackgroundMusicVolume(1);
    fw::audio().setEffectsVolume(1);
  }
}

void PatientScene::onKeyReleased(fw::KeyCode key) {
  if (key != fw::KeyCode::Back) return;
  fw::audio().stopAllEffects();
  leaveTo(createScreen("LoadingScreen"), 0.5f, false);
}

// ---------------------------------------------------------------------------------------------
// Arming

const StepRow* PatientScene::stepRow(int s) const {
  for (const StepRow& r : data_.steps) {
    if (r.step == s) return &r;
  }
  return nullptr;
}

fw::Node* PatientScene::armedNode(const StepRow& row) const {
  switch (row.armed) {
    case Armed::None:
      return nullptr;
    case Armed::Patient:
      return overviewPatient;
    case Armed::Icon:
      return at(trayIcons, row.number - 1);
    case Armed::HandTool:
      return at(handTools, row.number - 1);
    case Armed::PopupIcon:
      return at(popupIcons, row.number - 1);
  }
  return nullptr;
}

fw::Node* PatientScene::firstOf(Member m, Rule r) const {
  for (fw::Node* n : nodesOf(m)) {
    if (n && meets(n, r)) return n;
  }
  return nullptr;
}

void PatientScene::AllTouchSet(float) {
  const StepRow* row = stepRow(step);
  if (!row) return;
  toolBusy = false;
  if (row->marker && targetMarker) targetMarker->setPosition(*row->marker);
  fw::Node* armed = armedNode(*row);
  if (armed) armed->setOpacity(kReady);
  // One hint at a time, whatever armed the step before.
  SH.ClearIndication(this);
  showHint(*row, armed);
}

void PatientScene::showHint(const StepRow& row, fw::Node* armed) {
  const Hint& h = row.hint;
  switch (h.kind) {
    case HintKind::None:
      return;
    case HintKind::TapArmed:
      if (armed) SH.SetScaleIndication(this, armed->getPosition() + h.offset, 0);
      return;
    case HintKind::TapFirst:
      if (fw::Node* n = firstOf(h.group, h.rule)) SH.SetScaleIndication(this, n->getPosition(), 0);
      return;
    case HintKind::DragTo:
      if (fw::Node* n = firstOf(h.group, h.rule); n && armed) {
        SH.setMoveIndication(this, armed->getPosition(), n->getPosition(), 0);
      }
      return;
    case HintKind::DragVia: {
      fw::Node* via = firstOf(h.group, h.rule);
      fw::Node* to = firstOf(h.to, Rule::Any);
      if (via && to && armed) {
        SH.setMoveIndication(this, armed->getPosition(), via->getPosition(), to->getPosition(), 0);
      }
      return;
    }
  }
}

void PatientScene::armAfter(float delay) {
  scheduleOnce([this](float dt) { AllTouchSet(dt); }, delay, "AllTouchSet");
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

void PatientScene::playOnce(const std::string& sound) {
  fw::audio().playEffect(sound, false, 1.0f, 0.0f, 1.0f);
}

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

void PatientScene::returnTool(const ToolRow& t, std::function<void()> after) {
  fw::Sprite* hand = handOf(t);
  fw::Sprite* icon = iconOf(t);
  if (!hand || !icon) return;
  const ToolRow* row = &t;
  hand->runAction(fw::sequence(fw::moveTo(kReturnSeconds, icon->getPosition()), fw::place(kPark),
                               fw::callFunc([this, row, icon, after = std::move(after)] {
                                 if (row->inUseIcon) {
                                   icon->setPicture(
                                       iconPictures_[static_cast<std::size_t>(row->icon - 1)]);
                                 } else {
                                   icon->setVisible(true);
                                 }
                                 if (after) after();
                               })));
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

// ---------------------------------------------------------------------------------------------
// Touch-down

bool PatientScene::onTouchBegan(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (!hudTouch(p)) toolTouch(touch, p);
  // Always claimed, so the moves and the end follow.
  return true;
}

bool PatientScene::ready(fw::Node* node, Vec2 p) const {
  return node && !toolBusy && node->getOpacity() == kReady &&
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
  overviewPatient->setOpacity(kUsed);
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
  step = 1;
  armAfter(kFirstTapRearm);
}

void PatientScene::pick(const ToolRow& t, Vec2 p) {
  fw::Sprite* icon = iconOf(t);
  fw::Sprite* hand = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(this);
  icon->setOpacity(kUsed);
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
  hand->setOpacity(kUsed);
  hand->setPosition(p);
  toolInHand[static_cast<std::size_t>(flagOf(t))] = true;
}

void PatientScene::tapAlone(const ToolRow& t) {
  fw::Sprite* tool = handOf(t);
  playOnce(kToolTap);
  SH.ClearIndication(this);
  tool->setOpacity(kUsed);
  playOnce(t.sound);
  for (fw::Node* n : nodesOf(t.targets)) n->runAction(fw::scaleTo(data_.pipeSeconds, 0.0f));
  const float y = tool->getPositionY();
  const ToolRow* row = &t;
  tool->runAction(fw::sequence(fw::delayTime(data_.pipeSeconds), fw::callFunc([this, row] {
                                 for (fw::Node* n : nodesOf(row->tapSparkle)) burst(n->getPosition());
                               }),
                               fw::moveTo(0.5, {homes_[rowIndex(t)].x, y}),
                               fw::callFunc([this, row] { goOn(*row); })));
}

void PatientScene::tapTarget(const ToolRow& t, fw::Node* target) {
  playOnce(kToolTap);
  SH.ClearIndication(this);
  ++progressCount;
  playOnce(t.sound);
  toolBusy = true;
  target->setOpacity(kUsed);
  burst(target->getPosition());
  target->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
  if (progressCount == t.goal) {
    for (fw::Node* n : nodesOf(t.targets)) n->setOpacity(0);
    progressCount = 0;
    turnPages(t);
    goOn(t);
  } else {
    step = t.own;
    armAfter(kTargetRearm);
  }
}

// ---------------------------------------------------------------------------------------------
// Strokes

void PatientScene::onTouchMoved(const fw::Touch& touch) {
  const Vec2 p = convertToNodeSpace(touch.location);
  if (const ToolRow* t = inHand()) stroke(*t, p);
}

bool PatientScene::touches(fw::Node* target) const {
  return target && hitProbe && hitProbe->getBoundingBox().intersectsRect(target->getBoundingBox());
}

void PatientScene::stroke(const ToolRow& t, Vec2 p) {
  fw::Sprite* hand = handOf(t);
  if (t.probeScale != 0) hitProbe->setScale(t.probeScale);
  if (hand) hand->setPosition(p + t.hand);
  hitProbe->setPosition(p + t.probe);
  for (fw::Node* f : nodesOf(t.follower)) f->setPosition(p + t.followerOffset);
  switch (t.kind) {
    case Kind::PickDrop:
      pluckerStroke(t);
      break;
    case Kind::Wipe:
      wipe(t);
      break;
    case Kind::Zap:
      zap(t);
      break;
    case Kind::Place:
      fill(t);
      break;
    case Kind::Find:
      find(t);
      break;
    case Kind::Tap:
      break;
  }
}

void PatientScene::pluckerStroke(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (int k = 0; k < static_cast<int>(targets.size()); ++k) {
    fw::Node* spike = targets[static_cast<std::size_t>(k)];
    if (touches(spike) && holdingSpike == 0 && spike->isVisible()) {
      holdingSpike = 1;
      spike->setVisible(false);
      heldSpikeNo = k + 1;
      playOnce(t.sound);
      hand->setPicture(formatted(data_.pluckerHolding, k + 1));
      continue;
    }
    if (touches(spikeTray) && holdingSpike == 1) {
      holdingSpike = 0;
      playOnce(t.dropSound ? t.dropSound : t.sound);
      hand->setPicture(data_.pluckerEmpty);
      if (fw::Sprite* shown = at(traySpikes, heldSpikeNo - 1)) shown->setVisible(true);
      burst(spikeTray->getPosition());
      ++progressCount;
      if (progressCount == t.goal) {
        toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
        progressCount = 0;
        spikeTray->runAction(
            fw::easeBackIn(fw::moveTo(0.5, {spikeTrayHome_.x, spikeTray->getPositionY()})));
        returnTool(t);
        goOn(t);
        return;
      }
    }
  }
}

void PatientScene::wipe(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    fw::Node* target = targets[k];
    if (!touches(target) || target->getOpacity() < 10) continue;
    startLoop(t.sound);
    for (fw::Node* n : nodesOf(t.showsWhileWiping)) n->setVisible(true);
    fw::Node* revealed = at(nodesOf(t.reveals), static_cast<int>(k));
    raise(revealed, 2);
    const int o = std::max(0, target->getOpacity() - t.wipeBy);
    target->setOpacity(static_cast<std::uint8_t>(o));
    if (o > 10) continue;
    stopLoop();
    if (!t.leavesTrace) target->setOpacity(0);
    if (revealed) revealed->setOpacity(255);
    if (t.wornPicture) handOf(t)->setPicture(t.wornPicture);
    burst(target->getPosition());
    ++progressCount;
    if (progressCount == t.goal) {
      finishTool(t);
      return;
    }
  }
}

void PatientScene::zap(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  for (fw::Node* target : targets) {
    if (!touches(target) || target->getOpacity() != 255) continue;
    const ZapStyle& z = t.zapStyle;
    if (!z.soundFirst) burst(target->getPosition());
    ++progressCount;
    target->setOpacity(static_cast<std::uint8_t>(z.mark));
    playOnce(t.sound);
    target->runAction(fw::fadeOut(z.fade));
    if (z.soundFirst) burst(target->getPosition());
    for (fw::Node* f : nodesOf(z.flash)) {
      f->runAction(fw::sequence(fw::show(), fw::delayTime(0.3), fw::hide()));
    }
    if (progressCount == t.goal) {
      finishTool(t);
      return;
    }
  }
}

void PatientScene::finishTool(const ToolRow& t) {
  stopLoop();
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
  progressCount = 0;
  for (fw::Node* n : nodesOf(t.wakes)) n->setOpacity(kReady);
  if (t.next == kEnd) {
    finishTreatment(t);
    return;
  }
  if (!t.armAfterReturn) {
    returnTool(t);
    turnPages(t);
    goOn(t);
    return;
  }
  const ToolRow* row = &t;
  returnTool(t, [this, row] {
    if (const Entrance* e = row->entrance ? &*row->entrance : nullptr) {
      if (const ToolRow* other = toolRow(e->tool)) {
        if (fw::Sprite* h = handOf(*other)) h->runAction(fw::easeBackOut(fw::moveTo(0.5, e->to)));
      }
    }
    turnPages(*row);
    goOn(*row);
  });
}

void PatientScene::fill(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  fw::Sprite* icon = iconOf(t);
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  const std::vector<fw::Node*> shown = nodesOf(t.reveals);
  const int spots = static_cast<int>(std::min(targets.size(), data_.fillPoints.size()));
  for (int k = 0; k < spots; ++k) {
    fw::Node* brown = targets[static_cast<std::size_t>(k)];
    if (!touches(brown) || brown->getOpacity() != 255) continue;
    if (fillCounts()) ++progressCount;
    toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
    fw::Node* cream = at(shown, k);
    const ToolRow* row = &t;
    hand->runAction(fw::sequence(
        fw::moveTo(0.5, data_.fillPoints[static_cast<std::size_t>(k)]), fw::rotateTo(0.5, -10),
        fw::callFunc([this, row, brown, cream] {
          playOnce(row->sound);
          brown->runAction(fw::fadeOut(0.7));
          if (cream) {
            cream->runAction(fw::sequence(fw::fadeIn(0.7), fw::delayTime(0.5), fw::fadeOut(0.5)));
          }
        }),
        fw::delayTime(0.3), fw::callFunc([this, hand, brown] {
          burst(brown->getPosition());
          hand->setPicture(data_.fillerFilled);
        }),
        fw::rotateTo(0.3, 0), fw::moveTo(0.5, icon->getPosition()), fw::place(kPark),
        fw::callFunc([this, row, hand, icon, k] {
          hand->setPicture(data_.fillerRest);
          icon->setPicture(iconPictures_[static_cast<std::size_t>(row->icon - 1)]);
          step = stepAfterFill(*row, k);
          armAfter(row->delay);
        })));
    // The filler has left the hand: no second spot on this move.
    return;
  }
}

int PatientScene::stepAfterFill(const ToolRow& t, int) {
  if (progressCount == t.goal) {
    progressCount = 0;
    return t.next;
  }
  return t.own;
}

void PatientScene::find(const ToolRow& t) {
  const std::vector<fw::Node*> targets = nodesOf(t.targets);
  if (targets.empty() || !touches(targets.front())) return;
  toolInHand[static_cast<std::size_t>(flagOf(t))] = false;
  switch (t.found) {
    case Found::Next:
      goOn(t);
      break;
    case Found::XrayWindow:
      xrayFound(t);
      break;
    case Found::Injection:
      inject(t);
      break;
    case Found::Cut:
      cutOpen(t);
      break;
  }
}

void PatientScene::xrayFound(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  if (redDot) {
    redDot->setPosition(targetMarker->getPosition());
    redDot->runAction(fw::sequence(fw::delayTime(0.5), fw::fadeOut(0.25)));
  }
  if (data_.xray) {
    for (fw::Node* f : nodesOf(t.follower)) f->runAction(fw::moveTo(0.5, data_.xray->settleAt));
  }
  const ToolRow* row = &t;
  const Vec2 handTo = data_.xray ? data_.xray->handTo : hand->getPosition();
  auto parked = [this, row, hand] {
    for (fw::Node* f : nodesOf(row->follower)) f->setPosition(kPark);
    hand->setPosition(kPark);
  };
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, handTo), fw::callFunc([this, row, parked] {
        playOnce(row->sound);
        if (dimBackground) dimBackground->runAction(fw::fadeIn(0.7));
        if (popupLayer) {
          popupLayer->runAction(fw::sequence(fw::callFunc([this] { playOnce(kZoom); }),
                                             fw::easeBackOut(fw::scaleTo(0.5, 1.0f)),
                                             fw::callFunc(parked)));
        }
        for (fw::Sprite* icon : popupPage(row->popupIn))
          icon->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        goOn(*row);
      })));
}

void PatientScene::inject(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  fw::Sprite* icon = iconOf(t);
  const PopupData& pd = *data_.popup;
  const ToolRow* row = &t;
  std::vector<std::string> frames;
  for (int i = pd.injectFrames.first; i <= pd.injectFrames.last; ++i) {
    frames.push_back(formatted(pd.injectFrames.picture, i));
  }
  const double perFrame = pd.injectFrames.delay;
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, pd.injectAt), fw::callFunc([this, row, hand, frames, perFrame] {
        playOnce(row->sound);
        hand->runAction(fw::animate(frames, perFrame, 1));
      }),
      fw::delayTime(pd.injectWait), fw::callFunc([this] { burst(targetMarker->getPosition()); }),
      fw::moveTo(0.5, icon->getPosition()), fw::place(kPark), fw::callFunc([this, row, icon] {
        icon->setVisible(true);
        goOn(*row);
      })));
}

void PatientScene::cutOpen(const ToolRow& t) {
  fw::Sprite* hand = handOf(t);
  fw::Sprite* icon = iconOf(t);
  const PopupData& pd = *data_.popup;
  const ToolRow* row = &t;
  cut->runAction(fw::sequence(fw::delayTime(0.5), fw::fadeIn(1.0)));
  hand->runAction(fw::sequence(
      fw::moveTo(0.5, pd.cutFrom), fw::callFunc([this, row] { playOnce(row->sound); }),
      fw::moveTo(1.0, pd.cutTo), fw::callFunc([this] {
        cutDrop->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        popupShape->runAction(fw::fadeOut(0.5));
        burst(cut->getPosition());
      }),
      fw::moveTo(0.5, icon->getPosition()), fw::place(kPark), fw::callFunc([this, row, icon] {
        icon->setVisible(true);
        for (fw::Sprite* s : popupPage(row->popupOut))
          s->runAction(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)));
        for (fw::Sprite* s : popupPage(row->popupIn))
          s->runAction(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)));
        goOn(*row);
      })));
}

// ---------------------------------------------------------------------------------------------
// The end

void PatientScene::finishTreatment(const ToolRow& t) {
  const ToolRow* row = &t;
  returnTool(t, [this, row] { popupClosing(*row); });
}

std::vector<fw::Sprite*> PatientScene::popupPage(int page) const {
  std::vector<fw::Sprite*> icons;
  if (!data_.popup || page < 1 || page > static_cast<int>(data_.popup->pages.size())) return icons;
  for (int n : data_.popup->pages[static_cast<std::size_t>(page - 1)]) {
    if (fw::Sprite* icon = at(popupIcons, n - 1)) icons.push_back(icon);
  }
  return icons;
}

void PatientScene::popupClosing(const ToolRow& t) {
  for (fw::Sprite* s : popupPage(t.popupOut)) {
    s->runAction(fw::sequence(fw::delayTime(0.3), fw::scaleTo(0.5, 0.0f)));
  }
  if (dimBackground) dimBackground->runAction(fw::sequence(fw::delayTime(0.7), fw::fadeOut(0.7)));
  if (popupLayer) {
    popupLayer->runAction(fw::sequence(
        fw::delayTime(0.7), fw::callFunc([this] { playOnce(kZoom); }),
        fw::easeBackIn(fw::scaleTo(0.5, 0.0f)), fw::callFunc([this] { endOfTreatment(); })));
  }
}

void PatientScene::endOfTreatment() {
  for (fw::Sprite* icon : trayIcons) icon->setScale(0);
  overviewPatient->setPicture(data_.treatedPatient);
  if (overviewLayer) overviewLayer->setVisible(true);
  if (mouthLayer) mouthLayer->setVisible(false);
  offerNextButton();
}

void PatientScene::offerNextButton() {
  if (!nextButton || nextButton->getTag() != kUntagged) return;
  nextButton->setTag(1);
  fw::Sprite* b = nextButton;
  b->runAction(fw::sequence(
      fw::delayTime(0.5),
      fw::place({kNextButtonAt.x, kNextButtonAt.y + static_cast<float>(nextOffsetY)}),
      fw::callFunc([b] {
        b->runAction(
            fw::repeatForever(fw::sequence(fw::scaleTo(0.1, 0.9f), fw::scaleTo(0.1, 1.0f))));
      })));
  const int n = fw::random().randInt(2, 3);
  auto ps = fw::ParticleSystem::create(formatted("PC_Particle%d.plist", n));
  ps->setPosition(kEndParticleAt);
  ps->setName("endParticle");
  addChild(ps, kEndParticleZ);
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
  for (fw::Node* f : nodesOf(t.follower)) f->setPosition(kPark);
  returnTool(t);
  step = t.own;
  armAfter(kReleaseRearm);
}
