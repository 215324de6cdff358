// A tiny application for the driver's scripts: one screen with a squeezed root layer (layer
// point (x, y) is view point (x, 100 + 0.8 y)), a ball the finger drags, a star a timer shows,
// sounds and platform calls; the back key fades to a second screen, whose back key ends the
// program.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/backends/headless/HeadlessMain.h"

namespace {

class EndLayer : public fw::Layer {
 public:
  static std::shared_ptr<fw::Scene> createScene() {
    auto scene = fw::Scene::create();
    auto layer = std::make_shared<EndLayer>();
    // make_shared only constructs the layer. Its picture and key listener come from init, so this
    // call has to happen before the scene is handed out.
    layer->init();
    scene->addChild(layer);
    return scene;
  }

  bool init() override {
    auto banner = fw::Sprite::create("banner.png");
    banner->setName("banner");
    // The middle of the 768 by 1024 design area set in DemoApp, so this must change along with
    // that size.
    banner->setPosition(384, 512);
    addChild(banner);
    auto keys = std::make_shared<fw::KeyListener>();
    keys->onKeyReleased = [](fw::KeyCode key) {
      if (key == fw::KeyCode::Back) fw::director().end();
    };
    fw::director().getEventDispatcher().addKeyListener(keys, this);
    return true;
  }
};

class DemoLayer : public fw::Layer {
 public:
  static std::shared_ptr<fw::Scene> createScene() {
    auto scene = fw::Scene::create();
    auto layer = std::make_shared<DemoLayer>();
    layer->init();
    scene->addChild(layer);
    return scene;
  }

  bool init() override {
    // The tall-screen squeeze of the real screens.
    setScale(1.0f, 0.8f);
    // With the anchor at the bottom edge, the squeeze leaves layer y = 0 in place and the position
    // alone lifts it to 100. The ball's (200, 300) then shows at (200, 340), and the backdrop's
    // top edge at 100 + 0.8 * 1024 = 919.2.
    setAnchorPoint({0.5f, 0.0f});
    setPosition(0, 100);

    auto backdrop = fw::DrawNode::create();
    backdrop->setName("backdrop");
    backdrop->drawSolidRect({0, 0}, {768, 1024}, {0.2f, 0.5f, 0.8f, 1});
    addChild(backdrop, -1);

    auto ball = fw::Sprite::create("ball.png");
    ball->setName("ball");
    ball->setTag(7);
    ball->setPosition(200, 300);
    // addChild hands back a plain pointer, which the touch handlers use later without owning the
    // sprite. It must not be used after the ball is removed from the layer.
    ball_ = addChild(ball, 2);

    auto star = fw::Sprite::create("star.png");
    star->setName("star");
    star->setTag(8);
    star->setPosition(600, 800);
    // Hidden until the showStar timer fires. The touch code checks visibility as well, so a tap on
    // this spot before then does not count as finding the star.
    star->setVisible(false);
    star_ = addChild(star, 1);

    auto touches = std::make_shared<fw::TouchListener>();
    touches->onTouchBegan = [this](const fw::Touch& t) {
      // Touch locations arrive in view coordinates while the ball's box is in the layer's, so the
      // squeeze is undone first: view (200, 340) becomes (200, 300).
      const fw::Vec2 p = convertToNodeSpace(t.location);
      dragging_ = ball_->getBoundingBox().containsPoint(p);
      // Returns true even when the ball is missed, because onTouchEnded also handles taps on the
      // star and on empty space.
      return true;
    };
    touches->onTouchMoved = [this](const fw::Touch& t) {
      // No offset from the point of the grab is kept, so the first move brings the ball's position
      // straight to the finger.
      if (dragging_) ball_->setPosition(convertToNodeSpace(t.location));
    };
    touches->onTouchEnded = [this](const fw::Touch& t) {
      const fw::Vec2 p = convertToNodeSpace(t.location);
      // Counts every touch that ends, drags included.
      ++taps_;
      // The drag is tested first, so letting the ball go over the visible star plays the pop and
      // does not open the star's link.
      if (dragging_) {
        dragging_ = false;
        lastPop_ = fw::audio().playEffect("pop.mp3");
      } else if (star_->isVisible() && star_->getBoundingBox().containsPoint(p)) {
        fw::platform().openUrl("https://example.org/more");
        fw::platform().share({"Look at my star", "Star", "star.png", "https://example.org"});
        fw::platform().messageBox("You found the star", "Well done");
      } else {
        // A tap on nothing cuts off the latest pop. Before the first drag has ended, the id passed
        // is still 0.
        fw::audio().stopEffect(lastPop_);
      }
    };
    fw::director().getEventDispatcher().addTouchListener(touches, this);

    auto keys = std::make_shared<fw::KeyListener>();
    keys->onKeyReleased = [](fw::KeyCode key) {
      if (key != fw::KeyCode::Back) return;
      // Stops effects only; the background music started by DemoApp is not touched here.
      fw::audio().stopAllEffects();
      fw::director().replaceScene(EndLayer::createScene(), 0.5f);
    };
    fw::director().getEventDispatcher().addKeyListener(keys, this);

    // The callback uses this and star_, so the layer and its star must still exist when it fires,
    // one second on.
    scheduleOnce(
        [this](float) {
          star_->setVisible(true);
          star_->runAction(fw::rotateTo(0.5, 90));
          fw::platform().log(fw::LogPriority::Info, "demo", "the star is out");
        },
        1.0f, "showStar");
    return true;
  }

  // Gives state out as text under fixed names: after three ended touches "taps" is "3", and
  // "dragging" is "1" or "0". An unknown name gives nullopt, which differs from an empty value.
  std::optional<std::string> memberValue(const std::string& name) const override {
    if (name == "sceneName") return "Demo";
    if (name == "taps") return std::to_string(taps_);
    if (name == "dragging") return dragging_ ? "1" : "0";
    return std::nullopt;
  }

 private:
  fw::Sprite* ball_ = nullptr;
  fw::Sprite* star_ = nullptr;
  int taps_ = 0;
  bool dragging_ = false;
  unsigned int lastPop_ = 0;
};

class DemoApp : public fw::Application {
 public:
  void initGLContextAttrs() override { fw::GLView::setGLContextAttrs({}); }

  bool applicationDidFinishLaunching() override {
    fw::Director& director = fw::director();
    auto view = fw::GLView::create("Fangwick demo");
    // Both screens place their sprites in these 768 by 1024 units, whatever the window's real
    // size.
    view->setDesignResolutionSize(768, 1024, fw::ResolutionPolicy::ExactFit);
    director.setOpenGLView(view);

    fw::UserDefaults& store = fw::userDefaults();
    // Builds on what the earlier run stored, so a count of 4 becomes 5.
    store.setIntegerForKey("launches", store.getIntegerForKey("launches") + 1);
    store.setBoolForKey("seenDemo", true);
    store.flush();

    fw::audio().playBackgroundMusic("theme.mp3", true);
    fw::audio().setBackgroundMusicVolume(0.25f);
    fw::audio().setEffectsVolume(0.5f);
    // The draw takes a number from the shared generator, so removing it would shift the draws that
    // follow.
    fw::platform().log(fw::LogPriority::Debug, "demo",
                       "started, seed draw " + std::to_string(fw::random().randInt(1, 1000)));
    director.runWithScene(DemoLayer::createScene());
    return true;
  }

  void applicationDidEnterBackground() override { fw::director().stopAnimation(); }
  void applicationWillEnterForeground() override { fw::director().startAnimation(); }
};

// Pictures the demo shows, drawn at build time so the scripts never see a placeholder.
int makeAssets(const std::filesystem::path& dir) {
  struct Picture {
    const char* name;
    int w, h;
    Uint8 r, g, b;
  };
  // The names must match those given to Sprite::create in the two layers.
  const Picture pictures[] = {{"ball.png", 80, 80, 230, 60, 50},
                              {"star.png", 40, 40, 250, 220, 40},
                              {"banner.png", 300, 60, 40, 180, 90}};
  std::filesystem::create_directories(dir);
  for (const Picture& p : pictures) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return 1;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, p.r, p.g, p.b, 255));
    // IMG_SavePNG returns 0 on success. The result is kept in ok so that the surface is freed on
    // both paths.
    const bool ok = IMG_SavePNG(s, (dir / p.name).c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
      std::cerr << "fw_demo: cannot write " << (dir / p.name) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Checked before the options are parsed, and only with exactly one directory after it; any other
  // count goes on to parseOptions.
  if (args.size() == 2 && args[0] == "--make-assets") return makeAssets(args[1]);

  fw::ProgramOptions options;
  if (const std::string error = fw::parseOptions(args, fw::RunMode::Headless, options);
      !error.empty()) {
    std::cerr << "fw_demo: " << error << "\n";
    return 2;
  }
  // Comes before the headless check, so help is printed whichever mode was chosen.
  if (options.help) {
    fw::HelpNotes notes;
    notes.program = "fw_demo";
    notes.screens = "the demo's one screen";
    notes.adsKeys = "whatever the demo's stand-in takes";
    std::cout << fw::headlessHelpText(notes);
    return 0;
  }
  if (!options.headless) {
    std::cerr << "fw_demo: runs only with --headless\n";
    return 2;
  }

  fw::DriverHooks hooks;
  hooks.adsKeys = {"interstitial", "rewarded", "banner"};
  hooks.globalValue = [](const std::string& name) -> std::optional<std::string> {
    if (name == "LEVELS") return "3,2,1,4";
    return std::nullopt;
  };
  // A refused placement returns its message and traces nothing: "reward other" gives "ads: no
  // placement 'other'". Otherwise the words are joined with commas, so "banner 1" traces "java
  // DemoAds.set(banner,1)", and the result is empty.
  hooks.ads = [](const std::vector<std::string>& words) -> std::string {
    if (words[0] == "reward" && words[1] != "rewardedVideo") {
      return "ads: no placement '" + words[1] + "'";
    }
    std::string line = "java DemoAds.set(";
    for (std::size_t i = 0; i < words.size(); ++i) line += (i ? "," : "") + words[i];
    fw::platform().trace(line + ")");
    return {};
  };
  DemoApp app;
  return fw::runHeadless(app, options, hooks);
}
