// Touches: the topmost claimer gets a touch's moves and end, one finger at a time; input can be
// switched off for the whole program, and a scene change's fade switches it off and on.
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

class Input : public EngineTest {
 protected:
  // A 100 x 100 button at (x, y) that claims touches inside itself and logs what it hears.
  Node* button(const std::string& name, float x, float y, int z = 0, bool swallow = true,
               Node* parent = nullptr) {
    Node* n = (parent ? parent : scene_)->addChild(Node::create(), z);
    n->setName(name);
    n->setContentSize({100, 100});
    n->setPosition(x, y);
    listen(n, swallow);
    return n;
  }
  void listen(Node* n, bool swallow = true) {
    auto l = std::make_shared<TouchListener>();
    l->swallowTouches = swallow;
    const std::string name = n->getName();
    l->onTouchBegan = [this, n, name](const Touch& t) {
      events_.push_back(name + " began");
      return n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(t.location));
    };
    l->onTouchMoved = [this, name](const Touch&) { events_.push_back(name + " moved"); };
    l->onTouchEnded = [this, name](const Touch& t) {
      events_.push_back(name + " ended at " + std::to_string(static_cast<int>(t.location.x)) +
                        " from " + std::to_string(static_cast<int>(t.startLocation.x)));
    };
    l->onTouchCancelled = [this, name](const Touch&) { events_.push_back(name + " cancelled"); };
    dispatcher().addTouchListener(l, n);
  }
  EventDispatcher& dispatcher() { return director().getEventDispatcher(); }
  std::vector<std::string> takeEvents() { return std::exchange(events_, {}); }
  void tap(Vec2 p, int id = 0) {
    dispatcher().touchDown(id, p);
    dispatcher().touchUp(id, p);
  }
  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(Input, TheTopmostClaimerSwallowsTheTouch) {
  button("low", 0, 0);
  button("high", 50, 0);
  tap({60, 10});
  EXPECT_EQ(takeEvents(), (Events{"high began", "high ended at 60 from 60"}));
  // Outside the top button: it declines, the one below claims.
  tap({20, 10});
  EXPECT_EQ(takeEvents(), (Events{"high began", "low began", "low ended at 20 from 20"}));
  // Nobody claims a touch outside both.
  tap({500, 500});
  EXPECT_EQ(takeEvents(), (Events{"high began", "low began"}));
}

TEST_F(Input, ZOrderNotArrivalDecidesWhoIsOnTop) {
  Node* parent = scene_->addChild(Node::create());
  button("front", 0, 0, 5, true, parent);
  button("back", 0, 0, -1, true, parent);
  parent->setName("parent");
  listen(parent);  // zero-size: it never claims, but it is offered in its turn
  tap({10, 10});
  EXPECT_EQ(takeEvents(), (Events{"front began", "front ended at 10 from 10"}));
  parent->getChildByName("front")->setLocalZOrder(-2);
  tap({10, 10});
  // Both children now draw under their parent.
  EXPECT_EQ(takeEvents(), (Events{"parent began", "back began", "back ended at 10 from 10"}));
}

TEST_F(Input, ANonSwallowingClaimerLetsOthersSeeTheTouchDown) {
  button("low", 0, 0);
  button("high", 0, 0, 0, /*swallow=*/false);
  dispatcher().touchDown(0, {10, 10});
  dispatcher().touchMove(0, {20, 10});
  dispatcher().touchUp(0, {30, 10});
  // The moves and the end go to the first claimer only.
  EXPECT_EQ(takeEvents(),
            (Events{"high began", "low began", "high moved", "high ended at 30 from 10"}));
}

TEST_F(Input, ASecondFingerIsIgnoredUntilTheFirstIsLifted) {
  button("a", 0, 0);
  button("b", 200, 0);
  dispatcher().touchDown(1, {10, 10});
  dispatcher().touchDown(2, {210, 10});
  dispatcher().touchMove(2, {220, 10});
  dispatcher().touchUp(2, {220, 10});
  dispatcher().touchMove(1, {15, 10});
  EXPECT_TRUE(dispatcher().hasActiveTouch());
  dispatcher().touchUp(1, {15, 10});
  EXPECT_FALSE(dispatcher().hasActiveTouch());
  EXPECT_EQ(takeEvents(), (Events{"b began", "a began", "a moved", "a ended at 15 from 10"}));

  // A finger nobody claimed still holds the single slot.
  dispatcher().touchDown(3, {500, 500});
  tap({210, 10}, 4);
  dispatcher().touchUp(3, {500, 500});
  tap({210, 10}, 4);
  EXPECT_EQ(takeEvents(), (Events{"b began", "a began", "b began", "b ended at 210 from 210"}));
}

TEST_F(Input, SwitchedOffInputDropsEverythingAndCancelsTheTouchInProgress) {
  button("a", 0, 0);
  int keys = 0;
  auto k = std::make_shared<KeyListener>();
  k->onKeyReleased = [&](KeyCode c) { keys += c == KeyCode::Back ? 1 : 100; };
  dispatcher().addKeyListener(k, scene_->getChildByName("a"));

  dispatcher().touchDown(0, {10, 10});
  director().setInputEnabled(false);
  dispatcher().touchMove(0, {12, 10});
  dispatcher().touchUp(0, {12, 10});
  tap({10, 10});
  dispatcher().keyReleased(KeyCode::Back);
  EXPECT_EQ(takeEvents(), (Events{"a began", "a cancelled"}));
  EXPECT_EQ(keys, 0);

  director().setInputEnabled(true);
  tap({10, 10});
  dispatcher().keyReleased(KeyCode::Back);
  EXPECT_EQ(takeEvents(), (Events{"a began", "a ended at 10 from 10"}));
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{"input off", "input on"}));
}

TEST_F(Input, AListenerHearsNothingOnceItsNodeLeavesTheScene) {
  Node* a = button("a", 0, 0);
  Node* b = button("b", 0, 0);
  std::shared_ptr<Node> keepB = b->shared_from_this();
  int keys = 0;
  auto k = std::make_shared<KeyListener>();
  k->onKeyReleased = [&](KeyCode) { ++keys; };
  dispatcher().addKeyListener(k, b);

  // b claims, then leaves the scene with the finger still down: its claim is cancelled.
  dispatcher().touchDown(0, {10, 10});
  b->removeFromParent();
  dispatcher().touchMove(0, {11, 10});
  dispatcher().touchUp(0, {11, 10});
  dispatcher().keyReleased(KeyCode::Back);
  EXPECT_EQ(takeEvents(), (Events{"b began", "b cancelled"}));
  EXPECT_EQ(keys, 0);
  tap({10, 10});
  EXPECT_EQ(takeEvents(), (Events{"a began", "a ended at 10 from 10"}));

  // a claims and is destroyed: nothing reaches it any more, and nothing breaks.
  dispatcher().touchDown(0, {10, 10});
  a->removeFromParent();
  frames(1);
  dispatcher().touchMove(0, {11, 10});
  dispatcher().touchUp(0, {11, 10});
  EXPECT_EQ(takeEvents(), (Events{"a began"}));
  tap({10, 10});
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(Input, HiddenNodesAreStillOffered) {
  // Hit tests are the listener's own; hiding a node does not take it out of input.
  Node* a = button("a", 0, 0);
  a->setVisible(false);
  tap({10, 10});
  EXPECT_EQ(takeEvents(), (Events{"a began", "a ended at 10 from 10"}));
}

TEST_F(Input, TheOverlayIsOfferedTouchesBeforeTheScene) {
  button("scene", 0, 0, 100);
  button("popup", 0, 0, 0, true, director().getOverlay());
  tap({10, 10});
  EXPECT_EQ(takeEvents(), (Events{"popup began", "popup ended at 10 from 10"}));
}

TEST_F(Input, AFadeSwitchesInputOffAndBackOnForTheWholeProgram) {
  button("old", 0, 0);
  auto next = Scene::create();
  Scene* incoming = next.get();
  int backs = 0;
  auto k = std::make_shared<KeyListener>();
  k->onKeyReleased = [&](KeyCode) { ++backs; };
  dispatcher().addKeyListener(k, incoming);
  button("new", 0, 0, 0, true, incoming);

  // The pick: the game switches input off itself, then asks for the change.
  director().setInputEnabled(false);
  director().replaceScene(next, 0.5f);
  frames(1);
  EXPECT_EQ(director().getRunningScene(), incoming);
  EXPECT_TRUE(director().isInTransition());
  for (int f = 0; f < 29; ++f) {
    tap({10, 10});
    dispatcher().keyReleased(KeyCode::Back);
    frames(1);
  }
  EXPECT_TRUE(director().isInTransition());
  EXPECT_TRUE(takeEvents().empty());
  EXPECT_EQ(backs, 0);
  EXPECT_FALSE(dispatcher().isEnabled());
  frames(1);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(dispatcher().isEnabled());
  tap({10, 10});
  dispatcher().keyReleased(KeyCode::Back);
  EXPECT_EQ(takeEvents(), (Events{"new began", "new ended at 10 from 10"}));
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(lines_, (std::vector<std::string>{"input off", "input off", "input on"}));
}

}  // namespace
}  // namespace fw::engine_test
