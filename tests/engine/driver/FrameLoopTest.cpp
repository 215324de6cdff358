// The frame loop every port runs: how many steps a pass takes for the time that passed, when
// it sleeps, draws and measures, and what the background and skipping do to its clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Port.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/RecordingPlatform.h"
#include "engine/driver/FrameLoop.h"

namespace {

constexpr double kFrame = fw::Director::kFrameSeconds;

// A port whose clock the test sets and which writes down what the loop asks of it.
struct FakePort final : fw::Port {
  double now = 100;
  bool visible = true;
  bool isAway = false;
  bool isClosed = false;
  bool sleepPasses = false;  // a sleep lets its time, in whole milliseconds, pass on the clock
  int steps = 0;
  int draws = 0;
  int inputs = 0;
  int idles = 0;
  int spares = 0;
  std::vector<double> sleeps;

  std::shared_ptr<fw::View> view(const std::string&) override { return nullptr; }
  double draw(std::ostream*) override {
    ++draws;
    return 1.5;
  }
  bool shows(double) override { return visible; }
  void takeInput() override { ++inputs; }
  bool closed() const override { return isClosed; }
  std::unique_ptr<fw::AudioEngine> makeAudio() override {
    return std::make_unique<fw::RecordingAudio>([](std::string) {});
  }
  std::unique_ptr<fw::Platform> makePlatform() override {
    return std::make_unique<fw::RecordingPlatform>([](std::string) {});
  }
  std::optional<std::filesystem::path> settingsFile() const override { return std::nullopt; }
  bool away() const override { return isAway; }
  void enterBackground() override { isAway = true; }
  void enterForeground() override { isAway = false; }
  double nowSeconds() override { return now; }
  void sleep(double seconds) override {
    sleeps.push_back(seconds);
    if (sleepPasses) now += std::ceil(seconds * 1000) / 1000;
  }
  void idle() override { ++idles; }
  void stepped() override { ++steps; }
  void spareTime() override { ++spares; }
};

struct Loop {
  fw::HeadlessRunner runner;  // the engine the loop steps
  FakePort port;
  fw::FrameLoop loop{port, runner.engine().director(), runner.engine().textures()};
};

TEST(FrameLoop, APassStepsTheFramesTheTimePassedMadeDueAndDrawsOnce) {
  struct Case {
    double frames;  // time passed since the first pass, in frames
    bool animationFrames;
    int limit;
    int steps;
    bool slept;
  };
  const Case cases[] = {
      {0.5, false, -1, 0, true},   {1.01, false, -1, 1, false}, {3.2, false, -1, 3, false},
      // After a stall the game does not race to catch up.
      {20, false, -1, fw::FrameLoop::kMaxStepsPerPass, false},
      // On a display's animation frames a step a little early is taken.
      {0.8, true, -1, 1, false},   {0.7, true, -1, 0, true},    {0.8, false, -1, 0, true},
      // A script asks for no more than it has left.
      {3.2, false, 2, 2, false},   {3.2, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    Loop l;
    l.loop.setAnimationFrames(c.animationFrames);
    ASSERT_EQ(l.loop.pass(), 0);  // the clock starts
    l.port.sleeps.clear();
    l.port.now += c.frames * kFrame;
    EXPECT_EQ(l.loop.pass(c.limit), c.steps) << c.frames << " frames";
    EXPECT_EQ(l.port.steps, c.steps) << c.frames << " frames";
    EXPECT_EQ(l.port.draws, c.steps > 0 ? 1 : 0) << c.frames << " frames";
    EXPECT_EQ(l.port.spares, l.port.draws) << c.frames << " frames";
    EXPECT_EQ(l.port.sleeps.size(), c.slept ? 1u : 0u) << c.frames << " frames";
  }
}

TEST(FrameLoop, SleepsUntilTheNextStepAndDropsTimeItCouldNotCatchUp) {
  Loop l;
  l.loop.pass();
  l.port.now += 0.25 * kFrame;
  EXPECT_EQ(l.loop.pass(), 0);
  ASSERT_EQ(l.port.sleeps.size(), 2u);
  EXPECT_NEAR(l.port.sleeps.back(), 0.75 * kFrame, 1e-9);
  // A stall of a second: five steps, and the rest is not made up afterwards.
  l.port.now += 1.0;
  EXPECT_EQ(l.loop.pass(), fw::FrameLoop::kMaxStepsPerPass);
  EXPECT_EQ(l.loop.pass(), 0);
}

TEST(FrameLoop, AFrameNobodySeesIsNotDrawnAndOnlyDrawnFramesAreMeasured) {
  for (const bool measured : {false, true}) {
    Loop l;
    l.loop.setMeasured(measured);
    l.loop.pass();
    l.port.visible = false;
    l.port.now += 2.5 * kFrame;
    EXPECT_EQ(l.loop.pass(), 2);
    EXPECT_EQ(l.port.draws, 0);
    EXPECT_LT(l.loop.firstFrameMs(), 0);
    l.port.visible = true;
    l.port.now += 1.5 * kFrame;
    EXPECT_EQ(l.loop.pass(), 2);
    EXPECT_EQ(l.port.draws, 1);
    EXPECT_GE(l.loop.firstFrameMs(), 0);
    ASSERT_EQ(l.loop.figures().frames().size(), measured ? 1u : 0u);
    if (measured) {
      EXPECT_EQ(l.loop.figures().frames()[0].blendedScreens, 1.5);
    }
  }
}

TEST(FrameLoop, AwayNothingStepsAndTheTimeAwayIsNotMadeUp) {
  Loop l;
  l.loop.pass();
  l.port.enterBackground();
  l.port.now += 30 * kFrame;
  // A pass away counts as one frame of a script's, though nothing steps.
  EXPECT_EQ(l.loop.pass(), 1);
  EXPECT_EQ(l.port.idles, 1);
  EXPECT_EQ(l.port.steps, 0);
  EXPECT_EQ(l.port.draws, 0);
  l.port.enterForeground();
  l.port.now += 0.5 * kFrame;
  EXPECT_EQ(l.loop.pass(), 0);
  EXPECT_EQ(l.port.idles, 1);
}

TEST(FrameLoop, StopsWhenThePortClosesOrTheCountIsDone) {
  {
    Loop l;
    l.port.isClosed = true;
    EXPECT_EQ(l.loop.pass(), -1);
    l.port.sleepPasses = true;
    l.loop.runFor(10);
    EXPECT_EQ(l.port.steps, 0);
  }
  // Sleeping until each step is due: exactly the steps asked for, each drawn.
  Loop l;
  l.port.sleepPasses = true;
  l.loop.runFor(10);
  EXPECT_EQ(l.port.steps, 10);
  EXPECT_EQ(l.port.draws, 10);
}

TEST(FrameLoop, SkippingStepsAtOnceTakesTheInputNowAndThenAndRestartsTheClock) {
  Loop l;
  l.loop.pass();
  const int inputsBefore = l.port.inputs;
  l.port.now += 10 * kFrame;
  l.loop.skip(121);
  EXPECT_EQ(l.port.steps, 121);
  EXPECT_EQ(l.port.inputs - inputsBefore, 3);
  EXPECT_EQ(l.port.draws, 0);
  EXPECT_EQ(l.loop.pass(), 0);
}

TEST(FrameLoop, VirtualFramesAreEachOneStepDrawnAndMeasured) {
  Loop l;
  l.loop.setMeasured(true);
  l.loop.frames(4);
  EXPECT_EQ(l.port.steps, 4);
  EXPECT_EQ(l.port.draws, 4);
  EXPECT_EQ(l.port.inputs, 0);
  EXPECT_EQ(l.loop.figures().frames().size(), 4u);
}

}  // namespace
