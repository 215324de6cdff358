/*
 * Steps a half-second move over 30 frames: short of its target after 29, arrived and finished at
 * the 30th.
 */
#include "tests/engine/EngineFixture.h"

namespace fw::test {
namespace {

TEST_F(EngineTest, MoveToReachesTargetAfterItsDuration) {
  Node* n = addNode();
  n->runAction(moveTo(0.5, {100, 50}));
  frames(29);
  EXPECT_LT(n->getPositionX(), 100);
  frames(1);
  EXPECT_EQ(n->getPosition(), Vec2(100, 50));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace fw::test
