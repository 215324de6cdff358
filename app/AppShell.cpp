#include "app/AppShell.h"

#include <cmath>

#include "app/Globals.h"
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

void restoreSettings() {
  fw::UserDefaults& store = fw::userDefaults();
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
  view->setDesignResolutionSize(768, 1024, fw::ResolutionPolicy::ExactFit);

  restoreSettings();

  HelloWorld::initUnityAdsFunc();
  FacebookAdHelper::init();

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

namespace {

// A banner may take at most this much of the squeezed screen's height: past it the screen would
// shrink to nothing or turn upside down, so such a banner is refused and the screen keeps 0.8.
constexpr float kMinBannerSqueezedScaleY = 0.4f;

// The height last refused, so that a banner refused every half second is reported once.
int refusedBannerHeight = 0;

}  // namespace

void AppShell::SetSceneScaleOnaAd(fw::Node* layer) {
  if (layer == nullptr) return;
  const double sy = layer->getScaleY();
  if (std::isnan(sy) || sy < 0.8 || sy > 0.81) return;
  // Without a frame height there is no banner share to take off.
  if (ResHeight <= 0) return;
  layer->setAnchorPoint({0.5f, 0.0f});
  layer->setPositionY(100);
  const int bannerHeight = FacebookAdHelper::Get_Banner_Height();
  const float f = static_cast<float>(bannerHeight) / ResHeight;
  if (layer->getScaleY() - f < kMinBannerSqueezedScaleY) {
    if (bannerHeight != refusedBannerHeight) {
      refusedBannerHeight = bannerHeight;
      fw::logEngine(fw::LogPriority::Warn,
                    "banner height " + std::to_string(bannerHeight) + " px on a frame " +
                        std::to_string(static_cast<int>(ResHeight)) +
                        " px high leaves the screen too little room; the banner is refused");
    }
    return;
  }
  layer->setScale(layer->getScaleX(), layer->getScaleY() - f);
}

void AppShell::adaptScreen(fw::Layer* layer) {
  if (IPhone5) {
    const fw::Size visible = fw::director().getVisibleSize();
    if (visible.width > visible.height) {
      layer->setScaleX(0.8f);
    } else {
      layer->setScaleY(0.8f);
    }
  }
  fw::Sprite* runner = SH.GetSprite(layer);
  runner->setName("runner");
  SetSceneScaleOnaAd(layer);
  // The runner is the layer's child, so this stops with the layer.
  runner->runAction(fw::repeatForever(fw::sequence(
      fw::delayTime(0.5), fw::callFunc([layer] { AppShell::SetSceneScaleOnaAd(layer); }))));
}

std::shared_ptr<fw::Scene> createScreen(const std::string& name) {
  const ScreenFactory factory = findScreen(name);
  return factory != nullptr ? factory() : nullptr;
}
