// Timers, per-frame updates and actions run only while their node is in the running scene and
// the frame loop runs; removal with cleanup ends them; a node may remove itself from its own
// call-back.
#include <memory>
#include <vector>

#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

class Scheduler : public EngineTest {
 protected:
  unsigned long long frame() { return director().getFrameCount(); }
};

TEST_F(Scheduler, OneShotTimerFiresInTheFrameItsDelayEnds) {
  Node* n = addNode();
  std::vector<unsigned long long> fired;
  float passed = 0;
  n->scheduleOnce(
      [&](float dt) {
        fired.push_back(frame());
        passed = dt;
      },
      0.5f, "SetTouch");
  EXPECT_TRUE(n->isScheduled("SetTouch"));
  frames(100);
  EXPECT_EQ(fired, std::vector<unsigned long long>{30});
  EXPECT_NEAR(passed, 0.5f, 1e-5);
  EXPECT_FALSE(n->isScheduled("SetTouch"));
}

TEST_F(Scheduler, SchedulingAPendingKeyReplacesIt) {
  Node* n = addNode();
  std::vector<int> fired;
  n->scheduleOnce([&](float) { fired.push_back(1); }, 1.0f, "k");
  frames(30);
  n->scheduleOnce([&](float) { fired.push_back(2); }, 1.0f, "k");
  frames(59);
  EXPECT_TRUE(fired.empty());
  frames(1);
  EXPECT_EQ(fired, std::vector<int>{2});
  n->scheduleOnce([&](float) { fired.push_back(3); }, 0.1f, "gone");
  n->unschedule("gone");
  frames(20);
  EXPECT_EQ(fired, std::vector<int>{2});
}

TEST_F(Scheduler, ATimerMayRescheduleItsOwnKeyFromItsCallback) {
  Node* n = addNode();
  std::vector<unsigned long long> fired;
  std::function<void(float)> tick = [&](float) {
    fired.push_back(frame());
    if (fired.size() < 3) n->scheduleOnce(tick, 0.25f, "again");
  };
  n->scheduleOnce(tick, 0.25f, "again");
  frames(100);
  EXPECT_EQ(fired, (std::vector<unsigned long long>{15, 30, 45}));
}

// A per-frame update that counts its calls and the time it was given.
class Ticker : public Node {
 public:
  void update(float dt) override {
    ++calls;
    time += dt;
  }
  int calls = 0;
  double time = 0;
};

TEST_F(Scheduler, NothingRunsOffSceneOrWhileTheLoopIsStopped) {
  auto owned = std::make_shared<Ticker>();
  Ticker* t = owned.get();
  t->scheduleUpdate();
  int timerCalls = 0;
  t->scheduleOnce([&](float) { ++timerCalls; }, 0.5f, "t");
  t->runAction(moveTo(1.0, {60, 0}));

  // Not in any scene yet.
  frames(120);
  EXPECT_EQ(t->calls, 0);
  EXPECT_EQ(timerCalls, 0);
  EXPECT_EQ(t->getPositionX(), 0);

  scene_->addChild(owned);
  frames(15);
  EXPECT_EQ(t->calls, 15);
  EXPECT_NEAR(t->time, 0.25, 1e-6);
  EXPECT_FLOAT_EQ(t->getPositionX(), 15);

  // Stopped frame loop: no frame, no time.
  director().stopAnimation();
  const double before = director().getTotalTime();
  frames(600);
  EXPECT_EQ(director().getTotalTime(), before);
  EXPECT_EQ(frame(), 135u);
  EXPECT_EQ(t->calls, 15);
  director().startAnimation();

  // Taken out without cleanup: paused, and it resumes where it was.
  t->removeFromParent(false);
  frames(600);
  EXPECT_EQ(t->calls, 15);
  EXPECT_EQ(timerCalls, 0);
  EXPECT_FLOAT_EQ(t->getPositionX(), 15);
  scene_->addChild(owned);
  frames(14);
  EXPECT_EQ(timerCalls, 0);
  frames(1);
  EXPECT_EQ(timerCalls, 1);
  frames(30);
  EXPECT_EQ(t->getPositionX(), 60);
  EXPECT_EQ(t->calls, 60);
}

TEST_F(Scheduler, RemovalWithCleanupStopsTheSubtreesActionsAndTimers) {
  Node* parent = addNode();
  auto kidOwned = std::make_shared<Ticker>();
  Ticker* kid = parent->addChild(kidOwned);
  int fired = 0;
  kid->scheduleUpdate();
  kid->scheduleOnce([&](float) { ++fired; }, 0.2f, "k");
  kid->runAction(sequence(delayTime(0.2), callFunc([&] { ++fired; })));
  parent->runAction(moveTo(1, {100, 0}));
  frames(3);
  ASSERT_TRUE(kid->hasScheduledWork());

  // Kept alive by the test: re-adding it must not bring anything back.
  std::shared_ptr<Node> parentOwned = parent->shared_from_this();
  parent->removeFromParent();
  EXPECT_FALSE(parent->isRunning());
  EXPECT_FALSE(kid->isRunning());
  EXPECT_FALSE(parent->hasScheduledWork());
  EXPECT_FALSE(kid->hasScheduledWork());
  scene_->addChild(parentOwned);
  frames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(kid->calls, 3);
  EXPECT_LT(parent->getPositionX(), 100);
}

TEST_F(Scheduler, ANodeRemovingItselfInItsCallbackLivesToTheEndOfTheFrame) {
  Node* n = addNode();
  std::weak_ptr<Node> weak = n->shared_from_this();
  int after = 0;
  bool aliveInCallback = false;
  n->runAction(sequence(delayTime(0.1), callFunc([&] {
                          n->removeFromParent();
                          // Still usable: the director keeps it until the frame ends.
                          n->setPosition(5, 5);
                          aliveInCallback = !weak.expired() && n->getPositionX() == 5;
                        }),
                        callFunc([&] { ++after; })));
  n->scheduleOnce([&](float) { ++after; }, 0.1f, "same frame");
  frames(6);
  EXPECT_TRUE(aliveInCallback);
  // The rest of its sequence and its timers died with the cleanup, even within that frame.
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(scene_->getChildren().empty());
}

TEST_F(Scheduler, ATimerMayRemoveItsNodeAndASiblingStepsNoMore) {
  Node* a = addNode();
  Node* b = addNode();
  int bCalls = 0;
  b->runAction(repeatForever(callFunc([&] { ++bCalls; })));
  a->scheduleOnce(
      [&](float) {
        a->removeFromParent();
        b->removeFromParent();
      },
      0.05f, "bye");
  frames(3);
  // b was stepped in frames 1 and 2; in frame 3 a removed it before its turn.
  EXPECT_EQ(bCalls, 2);
  frames(3);
  EXPECT_TRUE(scene_->getChildren().empty());
}

TEST_F(Scheduler, WorkStartedDuringAFrameCountsFromTheNextFrame) {
  Node* first = addNode();
  Node* later = addNode();
  unsigned long long moveDone = 0, timerDone = 0, newNodeStep = 0;
  first->runAction(sequence(
      delayTime(0.5), callFunc([&] {
        // 'later' is stepped after 'first' in this same frame; its new work must wait a frame.
        later->runAction(sequence(moveTo(0.5, {1, 1}), callFunc([&] { moveDone = frame(); })));
        later->scheduleOnce([&](float) { timerDone = frame(); }, 0.5f, "t");
        Node* fresh = scene_->addChild(Node::create());
        fresh->runAction(callFunc([&] { newNodeStep = frame(); }));
      })));
  frames(120);
  EXPECT_EQ(moveDone, 60u);
  EXPECT_EQ(timerDone, 60u);
  EXPECT_EQ(newNodeStep, 31u);
}

TEST_F(Scheduler, StopActionEndsOnlyThatAction) {
  Node* n = addNode();
  Action* move = n->runAction(moveTo(1, {60, 0}));
  n->runAction(fadeOut(1));
  frames(30);
  n->stopAction(move);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  frames(30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
  EXPECT_EQ(n->getOpacity(), 0);
  n->runAction(moveTo(1, {0, 0}));
  n->stopAllActions();
  frames(10);
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
}

}  // namespace
}  // namespace fw::engine_test
