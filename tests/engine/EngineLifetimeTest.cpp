// One engine at a time; shutting it down releases the scenes while sound and platform still
// exist, and nodes that outlive it do not reach back into it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

// Stops its sounds and drops a child when it goes, as a screen might.
class TidyLayer : public Layer {
 public:
  explicit TidyLayer(int& stops) : stops_(stops) {}
  ~TidyLayer() override {
    audio().stopAllEffects();
    ++stops_;
    if (!getChildren().empty()) getChildren().front()->removeFromParent();
  }

 private:
  int& stops_;
};

TEST(EngineLifetime, ShutdownReleasesScenesAndLeavesSurvivorsHarmless) {
  std::vector<std::string> lines;
  int stops = 0;
  std::shared_ptr<Node> survivor;
  {
    Engine engine([&] {
      Engine::Parts parts;
      parts.platform = std::make_unique<RecordingPlatform>(lines);
      return parts;
    }());
    ASSERT_TRUE(Engine::exists());
    auto scene = Scene::create();
    auto layer = std::make_shared<TidyLayer>(stops);
    Node* button = layer->addChild(Node::create());
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [](const Touch&) { return true; };
    engine.director().getEventDispatcher().addTouchListener(listener, button);
    survivor = Node::create();
    layer->addChild(survivor);
    engine.director().getEventDispatcher().addTouchListener(listener, survivor.get());
    scene->addChild(layer);
    engine.director().runWithScene(scene);
    engine.director().tick();
    engine.director().getEventDispatcher().touchDown(0, {1, 1});
  }
  EXPECT_FALSE(Engine::exists());
  EXPECT_EQ(stops, 1);
  // Outlived its engine and its parent; going now must not touch either.
  EXPECT_EQ(survivor->getParent(), nullptr);
  survivor.reset();
}

TEST(EngineLifetimeDeathTest, UsingTheEngineWhenNoneExistsStopsWithAClearMessage) {
  EXPECT_DEATH(Engine::get(), "engine was used while none exists");
}

TEST(EngineLifetime, MissingPartsGetQuietStandIns) {
  Engine engine(Engine::Parts{});
  EXPECT_EQ(&Engine::get(), &engine);
  EXPECT_NE(audio().playEffect("a.mp3"), audio().playEffect("a.mp3"));
  userDefaults().setIntegerForKey("LEVEL", 1);
  EXPECT_EQ(userDefaults().getIntegerForKey("LEVEL"), 1);
  EXPECT_EQ(random().randInt(5, 5), 5);
  EXPECT_EQ(engine.assetPath("x.png"), std::filesystem::path("x.png"));
}

}  // namespace
}  // namespace fw::engine_test
