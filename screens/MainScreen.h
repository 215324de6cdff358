#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

namespace fw {
class Scene;
class Sprite;
}  // namespace fw

// The waiting room. For now it shows only its backdrop and the three empty places where the
// patients will stand; the patients, menu buttons and popups come later.
class MainScreen : public fw::Layer {
 public:
  ~MainScreen() override;
  bool init() override;
  bool onTouchBegan(const fw::Touch& touch);
  void onTouchMoved(const fw::Touch& touch);
  void onTouchEnded(const fw::Touch& touch);
  void onKeyReleased(fw::KeyCode key);

  static std::shared_ptr<fw::Scene> createScene();

  std::optional<std::string> memberValue(const std::string& member) const override;

 private:
  // Owned by the scene graph.
  fw::Sprite* backdrop = nullptr;
};
