#include "app/ScreenKit.h"
#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/PatientScene.h"
#include "patients/SceneParts.h"

// The HUD: the settings button and its menu, the ways out, the sound switch, the next button.

using namespace patient;
using fw::Vec2;

namespace {

constexpr int kUntagged = -1;
constexpr const char* kButtonTap = "ButtonTapSFX.mp3";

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

}  // namespace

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

bool PatientScene::hudTouch(Vec2 p) {
  if (hudLock) return false;
  auto on = [p](fw::Sprite* b, int opacity) {
    return b && b->getOpacity() == opacity && b->getBoundingBox().containsPoint(p);
  };
  if (on(settingsButton, 255)) {
    openMenu();
  } else if (on(settingsButton, kMarkedReady)) {
    closeMenu();
  } else if (on(homeButton, 255)) {
    playOnce(kButtonTap);
    pulse(homeButton);
    leaveTo(screenNamed("LoadingScreen"), 1.0f);
  } else if (on(replayButton, 255)) {
    playOnce(kButtonTap);
    pulse(replayButton);
    leaveTo(screenNamed(data_.sceneName), 1.0f);
  } else if (on(nextButton, 255)) {
    playOnce(kButtonTap);
    pulse(nextButton);
    leaveTo(screenNamed("LoadingScreen"), 1.0f);
  } else if (on(soundButton, 255)) {
    pressSoundButton();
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
  settingsButton->setOpacity(kMarkedReady);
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
      b->runAction(fw::sequence(fw::fadeTo(0, kMarkedReady),
                                fw::easeBackInOut(fw::moveTo(0.5, {kHudFoldedX, y}))));
    }
  }
}

void PatientScene::pressSoundButton() {
  pulse(soundButton);
  playOnce(kButtonTap);
  switchSound(soundButton, "UI_Sound.png", "UI_Mute.png");
}

void PatientScene::offerNextButton() {
  if (!nextButton || nextButton->getTag() != kUntagged) return;
  nextButton->setTag(1);
  fw::Sprite* b = nextButton;
  // The loading screen comes next: its pictures are decoded, and copied to the window's
  // renderer, while the child looks at the treated patient, not in the fade's first frame.
  // Asked for on the button's own timers, beside the scene's own asking ahead.
  picturesAhead(b, "LoadingScreen", nextScreenPictures_);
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
