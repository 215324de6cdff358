#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Texture.h"

namespace fw {
class Scene;
class Sprite;
}  // namespace fw

// Stands between the other screens: the pulsing logo and name, a "loading" caption with
// blinking dots, and after 3.0 s the hand-over to the main screen (with an interstitial ad on
// every hand-over but the first).
class LoadingScreen : public fw::Layer {
 public:
  ~LoadingScreen() override;
  bool init() override;
  bool onTouchBegan(const fw::Touch& touch) override;
  void onTouchMoved(const fw::Touch& touch) override;
  void onTouchEnded(const fw::Touch& touch) override;
  void onKeyReleased(fw::KeyCode key) override;

  static std::shared_ptr<fw::Scene> createScene();
  // Every picture this screen shows.
  static std::vector<std::string> pictures();
  // The hand-over, 3.0 s after the screen was built.
  void replace();

  std::optional<std::string> memberValue(const std::string& member) const override;

 private:
  // Owned by the scene graph.
  fw::Sprite* background = nullptr;
  fw::Sprite* logo = nullptr;
  fw::Sprite* name = nullptr;
 private:
  // The main screen's pictures, decoded during the wait.
  fw::PictureSet mainScreenPictures;
};
