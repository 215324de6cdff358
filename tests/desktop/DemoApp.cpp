/*
 * Runs a small touch game whose state can be read back by name. Launch sets up the view, bumps a
 * stored launch count and builds the scene; init() then creates the nodes and registers listeners
 * that do the rest. Touch and key callbacks change the counters and move the dot, while update()
 * counts frames and may end the run. memberValue() reads those same counters. Coordinates are
 * written for a 768 by 1024 layer, the design size set at launch.
 */
#include "tests/desktop/DemoApp.h"

#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/GLView.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

constexpr fw::Color4F kBlue{0.15f, 0.35f, 0.75f, 1};
constexpr fw::Color4F kGreen{0.20f, 0.60f, 0.30f, 1};

}  // namespace

std::shared_ptr<fw::Scene> DemoLayer::createScene(const Settings& settings) {
  auto scene = fw::Scene::create();
  auto layer = std::make_shared<DemoLayer>(settings);
  if (!layer->init()) return nullptr;
  layer->setName("demo");
  scene->addChild(std::move(layer));
  return scene;
}

// The colour follows the parity of backs_: 0 gives blue, 1 green, 2 blue again. Clearing first
// keeps repeated repaints from piling up shapes.
void DemoLayer::paintBackdrop() {
  backdrop_->clear();
  backdrop_->drawSolidRect({0, 0}, {768, 1024}, backs_ % 2 == 0 ? kBlue : kGreen);
  // The corner that opens the message box.
  backdrop_->drawSolidRect({0, 1024 - kHelpCorner}, {kHelpCorner, 1024}, {0.95f, 0.95f, 0.95f, 1});
}

bool DemoLayer::init() {
  backdrop_ = addChild(fw::DrawNode::create(), -1);
  backdrop_->setName("backdrop");
  paintBackdrop();

  if (settings_.busy) {
    // Lays the dots out in 24 columns and 25 rows: i = 599 is column 23, row 24, at (722, 952).
    for (int i = 0; i < 600; ++i) {
      auto dot = fw::Sprite::create("dot.png");
      dot->setPosition(static_cast<float>(32 + (i % 24) * 30), static_cast<float>(40 + (i / 24) * 38));
      dot->setScale(0.3f);
      dot->setOpacity(180);
      // The first turn lasts 0.5 to 0.9 seconds depending on i % 5, so a full cycle takes 1.6 to
      // 2.0 seconds and neighbouring dots drift out of step.
      dot->runAction(fw::repeatForever(
          fw::sequence(fw::rotateTo(0.5 + (i % 5) * 0.1, 180), fw::rotateTo(0.5, 360),
                       fw::fadeTo(0.3, 90), fw::fadeTo(0.3, 220))));
      addChild(std::move(dot));
    }
    fw::ParticleConfig fountain;
    fountain.maxParticles = 800;
    fountain.lifespan = 2;
    fountain.speed = 260;
    fountain.speedVariance = 80;
    fountain.angleVariance = 30;
    fountain.gravity = {0, -150};
    fountain.startSize = 30;
    fountain.finishSize = 6;
    fountain.startColor = {1, 0.8f, 0.2f, 1};
    fountain.finishColor = {1, 0.2f, 0.1f, 0};
    fountain.textureFileName = "dot.png";
    auto particles = std::make_shared<fw::ParticleSystem>(fountain, "fountain");
    particles->setPosition(384, 300);
    addChild(std::move(particles));
  }

  auto sprite = fw::Sprite::create("dot.png");
  sprite->setName("sprite");
  sprite->setPosition(384, 200);
  sprite_ = addChild(std::move(sprite), 5);

  auto touch = std::make_shared<fw::TouchListener>();
  touch->onTouchBegan = [this](const fw::Touch& t) {
    const fw::Vec2 p = convertToNodeSpace(t.location);
    // With a corner of 120, a touch at (100, 950) opens the box and (100, 900) moves the dot. The
    // early return leaves clicks_ and luck_ unchanged.
    if (p.x <= kHelpCorner && p.y >= 1024 - kHelpCorner) {
      fw::platform().messageBox("Touch anywhere and the dot jumps there. Drag it around!",
                                "How to play");
      return false;
    }
    ++clicks_;
    // Adds one random draw per counted touch, which makes the random sequence visible through
    // memberValue().
    luck_ += fw::random().randInt(1, 1000);
    sprite_->stopAllActions();
    sprite_->runAction(fw::moveTo(0.25, p));
    fw::audio().playEffect("click.wav");
    return true;
  };
  touch->onTouchMoved = [this](const fw::Touch& t) {
    ++moves_;
    // A moveTo still running from the touch's start would otherwise keep pulling the dot away from
    // the finger.
    sprite_->stopAllActions();
    sprite_->setPosition(convertToNodeSpace(t.location));
  };
  touch->onTouchEnded = [this](const fw::Touch&) { ++ups_; };
  fw::director().getEventDispatcher().addTouchListener(touch, this);

  auto keys = std::make_shared<fw::KeyListener>();
  keys->onKeyReleased = [this](fw::KeyCode key) {
    if (key != fw::KeyCode::Back) return;
    // Count before painting, since paintBackdrop() picks its colour from backs_.
    ++backs_;
    paintBackdrop();
  };
  fw::director().getEventDispatcher().addKeyListener(keys, this);
  scheduleUpdate();
  return true;
}

void DemoLayer::update(float) {
  ++updates_;
  // Testing for equality asks the director to end once, on exactly that update; zero or a negative
  // setting never does.
  if (settings_.quitAfter > 0 && updates_ == settings_.quitAfter) fw::director().end();
}

std::optional<std::string> DemoLayer::memberValue(const std::string& name) const {
  if (name == "clicks") return std::to_string(clicks_);
  if (name == "moves") return std::to_string(moves_);
  if (name == "ups") return std::to_string(ups_);
  if (name == "backs") return std::to_string(backs_);
  if (name == "luck") return std::to_string(luck_);
  if (name == "updates") return std::to_string(updates_);
  return std::nullopt;
}

bool DemoApp::applicationDidFinishLaunching() {
  auto view = fw::GLView::create("Fangwick desktop demo");
  view->setDesignResolutionSize(768, 1024, fw::ResolutionPolicy::ExactFit);
  fw::director().setOpenGLView(view);
  // Counts launches, so the tests can watch the settings file.
  fw::UserDefaults& store = fw::userDefaults();
  // Counted and flushed before the scene is built, so a launch that then fails is counted too. The
  // first launch stores 1.
  store.setIntegerForKey("demoLaunches", store.getIntegerForKey("demoLaunches", 0) + 1);
  store.flush();
  auto scene = DemoLayer::createScene(settings_);
  if (!scene) return false;
  fw::director().runWithScene(std::move(scene));
  return true;
}

void DemoApp::applicationDidEnterBackground() { fw::director().stopAnimation(); }
void DemoApp::applicationWillEnterForeground() { fw::director().startAnimation(); }
