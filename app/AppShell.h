#pragma once

// Screens by name: createScreen looks names up in app/ScreenRegistry.h, whose table
// (app/ScreenRegistry.cpp) holds the loading screen, the main screen and every patient of the
// patients table; any other screen (a test's) can add itself with registerScreen(name, factory).

#include <memory>
#include <string>

#include "app/ScreenRegistry.h"
#include "engine/Application.h"

namespace fw {
class Layer;
class Node;
class Scene;
}  // namespace fw

class AppShell : public fw::Application {
 public:
  ~AppShell() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void initGLContextAttrs() override;

  // Squeezes a tall-screen layer once more to make room for the banner ad.
  static void SetSceneScaleOnaAd(fw::Node* layer);
  // What every screen does to its root layer when it is built, after registering its
  // listeners: the tall-screen squeeze, then the banner rescale now and every 0.5 s on an
  // empty runner sprite.
  static void adaptScreen(fw::Layer* layer);

  // The first scene after start-up ("LoadingScreen" unless the driver or --start says otherwise).
  static std::string startScreen;
};
