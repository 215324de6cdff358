/*
 * Runs the buttons around a treatment: build() creates them, touch() sends a press to the first
 * button that accepts it, and leaveTo() fades to another scene. A button's opacity doubles as its
 * state, so touch() accepts a button only at the exact value it expects. hudLock shuts out every
 * button while the menu slides or the scene is being left. offerNextButton() brings in the way
 * onward when the treatment ends.
 */
#include "patients/Hud.h"

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/SpriteHelper.h"
#include "patients/SceneParts.h"

namespace patient {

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

Hud::Hud(const PatientData& data, Nodes& nodes, Treatment& scene)
    : data_(data), nodes_(nodes), scene_(scene) {}

// Call this before build(), which reads hudOffsetY when it places the buttons. With `by` at 40 the
// row sits at y 890, and the next button later arrives at 890 too.
void Hud::raise(int by) {
  hudOffsetY = by;
  nextOffsetY = by;
}

void Hud::build() {
  const float y = kHudY + static_cast<float>(hudOffsetY);
  auto button = [this](Member m, const char* picture, Vec2 at) {
    if (fw::Sprite* b = SH.GetSprite(&scene_.layer(), 1, picture, at, kHudZ)) {
      bindNode(nodes_, m, b, data_.sceneName);
    }
  };
  // Home, sound and replay start folded at the settings button's own position; openMenu() moves
  // them out to their places in the row.
  button(Member::homeButton, "UI_Level.png", {kHudFoldedX, y});
  button(Member::soundButton, MUSIC == 1 ? "UI_Sound.png" : "UI_Mute.png", {kHudFoldedX, y});
  button(Member::replayButton, "UI_Replay.png", {kHudFoldedX, y});
  button(Member::nextButton, "UI_NextLevel.png",
         {data_.nextButtonStart.x, data_.nextButtonStart.y + static_cast<float>(hudOffsetY)});
  button(Member::settingsButton, "UI_Setting.png", {kHudFoldedX, y});
  // This tag means the button hasn't been offered yet; offerNextButton() does nothing unless it
  // finds it.
  if (nodes_.nextButton) nodes_.nextButton->setTag(kUntagged);
}

void Hud::unlock() {
  hudLock = false;
}

bool Hud::touch(Vec2 p) {
  if (hudLock) return false;
  // The opacity must match exactly: a button at 254 fails a test for 255 although it looks the
  // same on screen.
  auto on = [p](fw::Sprite* b, int opacity) {
    return b && b->getOpacity() == opacity && b->getBoundingBox().containsPoint(p);
  };
  // Settings comes first because the folded buttons share its position and build() doesn't lower
  // their opacity. Its own opacity tells the menu's state: 255 is closed, kMarkedReady is open.
  if (on(nodes_.settingsButton, 255)) {
    openMenu();
  } else if (on(nodes_.settingsButton, kMarkedReady)) {
    closeMenu();
  } else if (on(nodes_.homeButton, 255)) {
    playOnce(kButtonTap);
    pulse(nodes_.homeButton);
    leaveTo(screenNamed("LoadingScreen"), 1.0f);
  } else if (on(nodes_.replayButton, 255)) {
    playOnce(kButtonTap);
    pulse(nodes_.replayButton);
    leaveTo(screenNamed(data_.sceneName), 1.0f);
  } else if (on(nodes_.nextButton, 255)) {
    playOnce(kButtonTap);
    pulse(nodes_.nextButton);
    leaveTo(screenNamed("LoadingScreen"), 1.0f);
  } else if (on(nodes_.soundButton, 255)) {
    pressSoundButton();
  } else {
    return false;
  }
  return true;
}

// With lockHud false the buttons keep answering during the fade, unless hudLock was already set.
void Hud::leaveTo(std::shared_ptr<fw::Scene> scene, float fade, bool lockHud) {
  if (!scene) {
    // Nothing to go to: stay, and keep the buttons working.
    fw::logEngine(fw::LogPriority::Error, std::string(data_.sceneName) + ": no scene to go to");
    return;
  }
  // Never cleared again: no second button acts during the fade.
  if (lockHud) hudLock = true;
  fw::director().replaceScene(std::move(scene), fade);
}

void Hud::openMenu() {
  fw::Sprite* settings = nodes_.settingsButton;
  playOnce(kButtonTap);
  pulse(settings);
  settings->setOpacity(kMarkedReady);
  // The lock lasts 0.5 s, as long as the slide below, so no button can be pressed while it is
  // moving.
  hudLock = true;
  fw::Layer& layer = scene_.layer();
  layer.scheduleOnce([this](float) { unlock(); }, 0.5f, "SetTouch");
  const float y = kHudY + static_cast<float>(hudOffsetY);
  const std::pair<fw::Sprite*, float> to[] = {
      {nodes_.homeButton, kHomeX}, {nodes_.replayButton, kReplayX}, {nodes_.soundButton, kSoundX}};
  for (auto [b, x] : to) {
    // The fade of zero length comes after the move, so a button gets the 255 that touch() asks for
    // only once it has reached its place.
    if (b) b->runAction(fw::sequence(fw::easeBackInOut(fw::moveTo(0.5, {x, y})), fw::fadeIn(0)));
  }
}

void Hud::closeMenu() {
  fw::Sprite* settings = nodes_.settingsButton;
  playOnce(kButtonTap);
  pulse(settings);
  settings->setOpacity(255);
  hudLock = true;
  scene_.layer().scheduleOnce([this](float) { unlock(); }, 0.5f, "SetTouch");
  const float y = kHudY + static_cast<float>(hudOffsetY);
  for (fw::Sprite* b : {nodes_.homeButton, nodes_.replayButton, nodes_.soundButton}) {
    if (b) {
      // The reverse order of opening: the opacity drops to 254 before the move, so the button
      // stops accepting touches at once and stays that way after the lock ends.
      b->runAction(fw::sequence(fw::fadeTo(0, kMarkedReady),
                                fw::easeBackInOut(fw::moveTo(0.5, {kHudFoldedX, y}))));
    }
  }
}

// The tap sound is started before switchSound() changes the volumes.
void Hud::pressSoundButton() {
  pulse(nodes_.soundButton);
  playOnce(kButtonTap);
  switchSound(nodes_.soundButton, "UI_Sound.png", "UI_Mute.png");
}

void Hud::offerNextButton() {
  fw::Sprite* b = nodes_.nextButton;
  // The tag makes later calls return here, so the pulsing and the end particle aren't started
  // twice.
  if (!b || b->getTag() != kUntagged) return;
  b->setTag(1);
  scene_.picturesForEnd();
  // The loading screen comes next: its pictures are decoded, and copied to the window's
  // renderer, while the child looks at the treated patient, not in the fade's first frame.
  // Asked for on the button's own timers, beside the scene's own asking ahead.
  picturesAhead(b, "LoadingScreen", nextScreenPictures_);
  // The endless pulse is started by a separate runAction from the callback, once the button is in
  // place. The callback can hold `b` as a plain pointer because the action that calls it runs on
  // `b` itself.
  b->runAction(fw::sequence(
      fw::delayTime(0.5),
      fw::place({kNextButtonAt.x, kNextButtonAt.y + static_cast<float>(nextOffsetY)}),
      fw::callFunc([b] {
        b->runAction(
            fw::repeatForever(fw::sequence(fw::scaleTo(0.1, 0.9f), fw::scaleTo(0.1, 1.0f))));
      })));
  const int n = fw::random().randInt(2, 3);
  // A draw of 2 loads PC_Particle2.plist.
  auto ps = fw::ParticleSystem::create(formatted("PC_Particle%d.plist", n));
  ps->setPosition(kEndParticleAt);
  ps->setName("endParticle");
  scene_.layer().addChild(ps, kEndParticleZ);
}

// The list expands to one name test per HUD state member, so "hudOffsetY" at 40 answers "40". Any
// other name gives nullopt, which tells the caller that the HUD doesn't keep it.
std::optional<std::string> Hud::memberValue(const std::string& name) const {
  PATIENT_HUD_STATE(PATIENT_STATE_VALUE)
  return std::nullopt;
}

// False has two meanings here: the name isn't a HUD state, or the text doesn't read as the
// member's type.
bool Hud::setMemberValue(const std::string& name, const std::string& text) {
  PATIENT_HUD_STATE(PATIENT_STATE_SET)
  return false;
}

}  // namespace patient
