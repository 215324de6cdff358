/*
 * Takes the program from launch to its first running scene, and stops the animation while the app
 * is in the background. Start-up fills the globals (frame size, stored settings, tall-screen flag,
 * dealt patients) before createScreen builds anything, because adaptScreen already reads the flag
 * and the frame height. The scene comes by name from the screen registry, which a static
 * initialiser here connects to the built-in screens.
 */
#include "app/AppShell.h"

#include <cmath>

#include "app/BuiltInScreens.h"
#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "app/ScreenRegistry.h"
#include "bridges/FacebookAdHelper.h"
#include "bridges/HelloWorld.h"
#include "bridges/ShareAndLinks.h"
#include "engine/Engine.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "helpers/SpriteHelper.h"
#include "patients/Patients.h"

namespace {

constexpr const char* kFirstScreen = "LoadingScreen";

// The program's own screens, for every lookup by name.
[[maybe_unused]] const bool kBuiltInScreens = setBuiltInScreens(&builtInScreens);

void restoreSettings() {
  fw::UserDefaults& store = fw::userDefaults();
  // The key turns true once defaults have been stored, so a missing key, read as false, leads to
  // the branch that writes them.
  if (store.getBoolForKey("FIRSTTIME", false)) {
    MULTILANGNO = store.getIntegerForKey("MULTILANGNO");
    REMOVE_AD_FLAG = store.getBoolForKey("REMOVE_AD_FLAG");
    store.flush();
  } else {
    // A new install, or data cleared by the user.
    store.setBoolForKey("REMOVE_AD_FLAG", false);
    store.setBoolForKey("FIRSTTIME", true);
    store.setIntegerForKey("MULTILANGNO", 6);
    store.flush();
    MULTILANGNO = store.getIntegerForKey("MULTILANGNO");
  }
}

void dealPatients() {
  const auto& orders = patient::deals();
  const int r = fw::random().randInt(1, static_cast<int>(orders.size()));
  // This appends, so another launch in the same process needs resetGlobals() first or the orders
  // pile up. The draw counts from 1: 3 reads index 2.
  for (int n : orders[static_cast<std::size_t>(r - 1)]) CURRENTCHARNO.push_back(n);
}

}  // namespace

std::string AppShell::startScreen = kFirstScreen;

AppShell::~AppShell() = default;

bool AppShell::applicationDidFinishLaunching() {
  InitSharePlugin();

  fw::Director& director = fw::director();
  if (director.getOpenGLView() == nullptr) {
    director.setOpenGLView(fw::GLView::create("DavavAvi2Vave"));
  }

  // The frame in pixels, before the design resolution takes over.
  fw::GLView* view = director.getOpenGLView();
  ResSize = view->getFrameSize();
  ResHeight = ResSize.height;
  // ExactFit stretches each axis on its own: a 576 x 960 frame scales x by 0.75 and y by 0.9375.
  view->setDesignResolutionSize(768, 1024, fw::ResolutionPolicy::ExactFit);

  restoreSettings();

  HelloWorld::initUnityAdsFunc();
  FacebookAdHelper::init();

  // Must precede createScreen: with the flag set, adaptScreen gives the portrait design the 0.8 y
  // scale that rescaleForBanner looks for.
  IPhone5 = true;
  dealPatients();

  fw::audio().playBackgroundMusic("BGSound.mp3", true);
  fw::audio().setBackgroundMusicVolume(1.0f);

  const std::string first = startScreen.empty() ? kFirstScreen : startScreen;
  std::shared_ptr<fw::Scene> scene = createScreen(first);
  if (!scene) {
    fw::platform().log(fw::LogPriority::Warn, "fangwick",
                       "no screen named '" + first + "'; starting on " + kFirstScreen);
    scene = createScreen(kFirstScreen);
  }
  director.runWithScene(std::move(scene));
  return true;
}

void AppShell::applicationDidEnterBackground() {
  fw::director().stopAnimation();
}

void AppShell::applicationWillEnterForeground() {
  fw::director().startAnimation();
}

void AppShell::initGLContextAttrs() {
  fw::GLContextAttrs attrs;
  attrs.red = 8;
  attrs.green = 8;
  attrs.blue = 8;
  attrs.alpha = 8;
  attrs.depth = 24;
  attrs.stencil = 8;
  attrs.multisamples = 0;
  fw::GLView::setGLContextAttrs(attrs);
}

void AppShell::SetSceneScaleOnaAd(fw::Node* layer) {
  rescaleForBanner(layer);
}

// The leading :: reaches the free function; without it the name would find this member and
// recurse.
void AppShell::adaptScreen(fw::Layer* layer) {
  ::adaptScreen(layer);
}
