#include "screens/LoadingScreen.h"

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "bridges/FacebookAdHelper.h"
#include "bridges/HelloWorld.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"

LoadingScreen::~LoadingScreen() = default;

std::shared_ptr<fw::Scene> LoadingScreen::createScene() {
  return sceneWithScreen<LoadingScreen>("LoadingScreen");
}

std::vector<std::string> LoadingScreen::pictures() {
  return {"Loading_BG.png",      "Loading_Logo.png",    "Loading_Name.png",
          "Loading_AdLoadTxt.png", "Loading_LoadTxt.png", "Loading_LoadingDot.png"};
}

bool LoadingScreen::init() {
  if (!fw::Layer::init()) return false;

  listenToInput();

  adaptScreen(this);

  background = SH.GetSprite(this, 1.0f, "Loading_BG.png", {384, 512});
  background->setName("background");
  logo = SH.GetSprite(this, 1.0f, "Loading_Logo.png", {384, 550});
  logo->setName("logo");
  name = SH.GetSprite(this, 1.0f, "Loading_Name.png", {384, 125});
  name->setName("name");

  scheduleOnce([this](float) { replace(); }, 3.0f, "replace");
  picturesAhead(this, "MainScreen", mainScreenPictures);

  name->runAction(fw::repeatForever(fw::sequence(fw::scaleTo(0.5, 0.9f), fw::scaleTo(0.5, 0.8f))));
  logo->runAction(fw::repeatForever(fw::sequence(fw::scaleTo(0.5, 1.3f), fw::scaleTo(0.5, 1.2f))));

  // The ad caption is the longer picture, so its dots sit further right.
  const bool adCaption = LEVEL != 0 && !REMOVE_AD_FLAG;
  fw::Sprite* caption = SH.GetSprite(
      this, 1.3f, adCaption ? "Loading_AdLoadTxt.png" : "Loading_LoadTxt.png", {350, 15});
  caption->setName("caption");
  const float firstDotX = adCaption ? 545.0f : 475.0f;
  fw::Sprite* dots[3];
  for (int i = 0; i < 3; ++i) {
    dots[i] = SH.GetSprite(this, 1.0f, "Loading_LoadingDot.png",
                           {firstDotX + 30.0f * static_cast<float>(i), 0});
    dots[i]->setName("dot" + std::to_string(i + 1));
  }
  // One cycle of 0.75 s: the dots light up at 0.0, 0.15 and 0.3 s and go dark together at 0.6 s.
  dots[0]->runAction(fw::repeatForever(
      fw::sequence(fw::show(), fw::delayTime(0.6), fw::hide(), fw::delayTime(0.15))));
  dots[1]->runAction(fw::repeatForever(fw::sequence(
      fw::delayTime(0.15), fw::show(), fw::delayTime(0.45), fw::hide(), fw::delayTime(0.15))));
  dots[2]->runAction(fw::repeatForever(fw::sequence(
      fw::delayTime(0.3), fw::show(), fw::delayTime(0.3), fw::hide(), fw::delayTime(0.15))));
  return true;
}

// The wait cannot be skipped: touches are taken and ignored.
bool LoadingScreen::onTouchBegan(const fw::Touch&) {
  return true;
}
void LoadingScreen::onTouchMoved(const fw::Touch&) {}
void LoadingScreen::onTouchEnded(const fw::Touch&) {}
void LoadingScreen::onKeyReleased(fw::KeyCode) {}

void LoadingScreen::replace() {
  if (LEVEL == 0) {
    // No ad on the first hand-over after launch.
    LEVEL = 1;
  } else if (FacebookAdHelper::IsInterstitialLoaded()) {
    FacebookAdHelper::ShowInterstitialAd();
  } else if (HelloWorld::IsInterstitialLoaded()) {
    HelloWorld::ShowUnityFullScreenAd();
  }
  // The ad shows over the game; the change of screen does not wait for it.
  goToScreen("MainScreen", 0.5f);
}

std::optional<std::string> LoadingScreen::memberValue(const std::string& member) const {
  if (member == "sceneName") return "LoadingScreen";
  return std::nullopt;
}
