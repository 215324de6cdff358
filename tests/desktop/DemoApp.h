#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Layer.h"

namespace fw {
class DrawNode;
class Scene;
class Sprite;
}  // namespace fw

// A small stand-in game for the desktop tests: a dot that jumps to where you touch (with a
// click sound) and follows a drag, a backdrop that changes colour on the back key, and a
// corner that opens a message box. Its counters are members the driver can print.
class DemoLayer : public fw::Layer {
 public:
  struct Settings {
    bool busy = false;    // hundreds of spinning dots and a particle fountain
    int quitAfter = 0;    // frames; 0 runs until closed
  };
  static std::shared_ptr<fw::Scene> createScene(const Settings& settings);

  explicit DemoLayer(Settings settings) : settings_(settings) {}
  bool init() override;
  void update(float dt) override;
  std::optional<std::string> memberValue(const std::string& name) const override;

  // Where the message-box corner is, in layer points.
  static constexpr float kHelpCorner = 120;

 private:
  void paintBackdrop();

  Settings settings_;
  fw::Sprite* sprite_ = nullptr;
  fw::DrawNode* backdrop_ = nullptr;
  int clicks_ = 0;
  int moves_ = 0;
  int ups_ = 0;
  int backs_ = 0;
  int luck_ = 0;
  long updates_ = 0;
};

class DemoApp : public fw::Application {
 public:
  explicit DemoApp(DemoLayer::Settings settings) : settings_(settings) {}
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  DemoLayer::Settings settings_;
};
