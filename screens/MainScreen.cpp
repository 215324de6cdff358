#include "screens/MainScreen.h"

#include "app/AppShell.h"
#include "app/Globals.h"
#include "app/ScreenInput.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"

namespace {
// Where the three shown patients will stand.
constexpr fw::Vec2 kSlots[3] = {{130, 750}, {375, 750}, {620, 750}};
}  // namespace

MainScreen::~MainScreen() = default;

std::shared_ptr<fw::Scene> MainScreen::createScene() {
  return sceneWithScreen<MainScreen>("MainScreen");
}

bool MainScreen::init() {
  if (!fw::Layer::init()) return false;

  listenToInput(this);

  AppShell::adaptScreen(this);

  backdrop = SH.GetSprite(this, 1.0f, "Plov_MS_BG.jpg", {0, 512});
  backdrop->setName("backdrop");
  backdrop->setAnchorPoint({0.0f, 0.5f});

  // Until the patient row exists: a pale card on each patient's place.
  auto places = fw::DrawNode::create();
  places->setName("patientPlaces");
  for (const fw::Vec2 slot : kSlots) {
    places->drawSolidRect({slot.x - 90, slot.y - 150}, {slot.x + 90, slot.y + 150},
                          {1, 1, 1, 0.55f});
  }
  addChild(places, 1);
  return true;
}

bool MainScreen::onTouchBegan(const fw::Touch&) {
  return true;
}
void MainScreen::onTouchMoved(const fw::Touch&) {}
void MainScreen::onTouchEnded(const fw::Touch&) {}
void MainScreen::onKeyReleased(fw::KeyCode) {}

std::optional<std::string> MainScreen::memberValue(const std::string& member) const {
  if (member == "sceneName") return "MainScreen";
  return std::nullopt;
}
