/*
 * Checks how a screen's layer is fitted to the frame. With the tall-screen flag set, a portrait
 * layer is squeezed to 0.8 of its height and lifted by 100; once a banner is there, its share of
 * the frame height comes off as well. A sprite named "runner" on the layer repeats the banner
 * question every half second. Some tests launch the whole game, others start only the engine, set
 * IPhone5 and ResHeight by hand and call AppShell directly.
 */
#include <cmath>
#include <limits>

#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/GLView.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/harness/GameRun.h"

namespace {

using Adaptation = GameRun;

// Counts the polls since the log was last taken and empties it, so two calls in a row count
// separate stretches of time.
int bannerPolls(fw::HeadlessRunner& r) {
  int n = 0;
  for (const std::string& l : r.takeLog()) n += l == "java FacebookAdsActivity.BannerHeight()";
  return n;
}

TEST_F(Adaptation, TallScreenSqueezeLiftsEveryScreenWhileThereIsNoBanner) {
  launch();
  fw::Node* layer = root();
  EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(layer->getScaleY(), 0.8f);
  EXPECT_EQ(layer->getAnchorPoint(), (fw::Vec2{0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(layer->getPositionY(), 100);
  // A layer point (x, y) lands at (x, 100 + 0.8 y).
  const fw::Vec2 p = layer->convertToWorldSpace({100, 200});
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.y, 260, 1e-3);

  // An empty runner carries the retry.
  fw::Node* runnerSprite = node("runner");
  ASSERT_NE(runnerSprite, nullptr);
  EXPECT_EQ(runnerSprite->getParent(), layer);
  EXPECT_EQ(runnerSprite->pictureName(), "");
  EXPECT_EQ(runnerSprite->getNumberOfRunningActions(), 1u);
}

TEST_F(Adaptation, RetriesEveryHalfSecondAndTakesTheBannerOnceItComes) {
  launch();
  EXPECT_EQ(bannerPolls(runner()), 1);
  runner().wait(2.0);
  // One poll every 0.5 s makes four in 2 s; the one made at launch was counted above.
  EXPECT_EQ(bannerPolls(runner()), 4);
  EXPECT_FLOAT_EQ(root()->getScaleY(), 0.8f);

  desktopJavaSide().setKnob("banner", 100);
  runner().wait(0.5);
  // 100 px of a 1024 px frame is about 0.098, so the scale drops from 0.8 to about 0.702.
  EXPECT_NEAR(root()->getScaleY(), 0.8 - 100.0 / 1024, 1e-6);
  const float squeezed = root()->getScaleY();
  runner().wait(2.0);
  // The new scale is below 0.8, outside the range in which a banner is taken, so it is not
  // subtracted a second time.
  EXPECT_FLOAT_EQ(root()->getScaleY(), squeezed);
}

TEST_F(Adaptation, BannerOfOneHundredPixelsOnATwoThousandPixelFrame) {
  // The banner is there from the start and the first question comes during the launch, so no wait
  // is needed: 0.8 - 100 / 2000 = 0.75.
  launch(Launch().frame({768, 2000}).ads("banner=100"));
  fw::Node* layer = root();
  EXPECT_NEAR(layer->getScaleY(), 0.75, 1e-6);
  EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
  EXPECT_EQ(layer->getAnchorPoint(), (fw::Vec2{0.5f, 0.0f}));
  EXPECT_FLOAT_EQ(layer->getPositionY(), 100);
  // Later calls find the layer below 0.8 and leave it.
  runner().wait(2.0);
  EXPECT_NEAR(layer->getScaleY(), 0.75, 1e-6);
  EXPECT_FLOAT_EQ(layer->getPositionY(), 100);
}

struct ScaleCase {
  const char* label;
  float scaleY;
  bool adjusted;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.label;
}

class SetSceneScaleOnaAd : public GameRun, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SetSceneScaleOnaAd, ActsOnlyBetweenPointEightAndPointEightOne) {
  const ScaleCase& c = GetParam();
  engineOnly({768, 2000});
  desktopJavaSide().setKnob("banner", 100);
  ResHeight = 2000;
  auto layer = fw::Layer::create();
  // An x scale of 0.9 and a y position of 7 are marks: the x scale must survive in both cases,
  // while the position becomes 100 only if the layer was adjusted.
  layer->setScale(0.9f, c.scaleY);
  layer->setPosition(0, 7);
  AppShell::SetSceneScaleOnaAd(layer.get());
  if (c.adjusted) {
    EXPECT_NEAR(layer->getScaleY(), c.scaleY - 0.05, 1e-6);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.9f);
    EXPECT_EQ(layer->getAnchorPoint(), (fw::Vec2{0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(layer->getPositionY(), 100);
  } else {
    // NaN is unequal to itself, so the ordinary comparison would fail even on an untouched layer.
    if (std::isnan(c.scaleY)) {
      EXPECT_TRUE(std::isnan(layer->getScaleY()));
    } else {
      EXPECT_FLOAT_EQ(layer->getScaleY(), c.scaleY);
    }
    EXPECT_EQ(layer->getAnchorPoint(), (fw::Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(layer->getPositionY(), 7);
  }
}

// 0.8f widened to double lies just above 0.8, so the scale set by the squeeze itself falls inside
// the range.
INSTANTIATE_TEST_SUITE_P(
    YScales, SetSceneScaleOnaAd,
    // 0.81f widened to double lies just above 0.81, so it is left alone too.
    ::testing::Values(ScaleCase{"PointEight", 0.8f, true},
                      ScaleCase{"PointEightOFive", 0.805f, true},
                      ScaleCase{"PointEightOne", 0.81f, false},
                      ScaleCase{"PointSevenNine", 0.79f, false},
                      ScaleCase{"PointEightTwo", 0.82f, false}, ScaleCase{"One", 1.0f, false},
                      ScaleCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Adaptation, WithoutAFrameHeightNothingChanges) {
  engineOnly();
  desktopJavaSide().setKnob("banner", 100);
  // The banner's share is divided by this height, so with 0 the banner is not even asked for.
  ResHeight = 0;
  auto layer = fw::Layer::create();
  layer->setScaleY(0.8f);
  runner().takeLog();
  AppShell::SetSceneScaleOnaAd(layer.get());
  EXPECT_FLOAT_EQ(layer->getScaleY(), 0.8f);
  EXPECT_EQ(layer->getAnchorPoint(), (fw::Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
  EXPECT_EQ(bannerPolls(runner()), 0);
}

TEST_F(Adaptation, LandscapeProportionsSqueezeTheWidthAndSkipTheBanner) {
  engineOnly({1024, 768});
  // engineOnly() runs no start-up, so the flag and the height have to be set here before
  // adaptScreen reads them.
  IPhone5 = true;
  ResHeight = 768;
  desktopJavaSide().setKnob("banner", 100);
  director().getOpenGLView()->setDesignResolutionSize(1024, 768, fw::ResolutionPolicy::ExactFit);
  auto scene = fw::Scene::create();
  fw::Layer* layer = scene->addChild(fw::Layer::create());
  AppShell::adaptScreen(layer);
  director().runWithScene(scene);
  // Time for the retry to run. The y scale of 1.0 is outside the banner range, so the 100 px
  // banner leaves the layer as it is.
  runner().wait(1.0);
  EXPECT_FLOAT_EQ(layer->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
}

TEST_F(Adaptation, WithoutTheTallScreenFlagOnlyTheRunnerIsAdded) {
  engineOnly();
  IPhone5 = false;
  ResHeight = 1024;
  auto layer = fw::Layer::create();
  AppShell::adaptScreen(layer.get());
  EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
  // The one child is the runner, which is added whether or not the layer is squeezed.
  EXPECT_EQ(layer->getChildren().size(), 1u);
}

// A banner that would leave the screen less than half of its 0.8 squeeze is refused: the screen keeps its height and the run says so once.
struct BannerCase {
  int banner;
  bool taken;
};

void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.banner;
}

class TallBanner : public GameRun, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(TallBanner, IsRefusedOnceAndTheScreenKeepsItsHeight) {
  const BannerCase& c = GetParam();
  launch(Launch().ads("banner=" + std::to_string(c.banner)));
  // Covers several retries, yet the refusal below may be logged only once.
  runner().wait(3.0);
  const float sy = root()->getScaleY();
  int refusals = 0;
  for (const std::string& l : runner().takeLog()) {
    // The search gives true or false, which adds 1 or 0 for each line.
    refusals += l.find("banner height " + std::to_string(c.banner) + " px") != std::string::npos;
  }
  if (c.taken) {
    EXPECT_NEAR(sy, 0.8 - c.banner / 1024.0, 1e-6);
    EXPECT_EQ(refusals, 0);
  } else {
    EXPECT_FLOAT_EQ(sy, 0.8f);
    EXPECT_EQ(refusals, 1);
  }
  EXPECT_GE(sy, 0.4f);
  EXPECT_FLOAT_EQ(root()->getPositionY(), 100);
}

// The limit is half of 0.8, which is 0.4. On 1024 px, 409 leaves 0.8 - 0.3994 = 0.4006 and is
// taken; 410 leaves 0.3996 and is refused.
INSTANTIATE_TEST_SUITE_P(Heights, TallBanner,
                         ::testing::Values(BannerCase{900, false}, BannerCase{2000, false},
                                           BannerCase{410, false},
                                           BannerCase{409, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.banner) + "Pixels";
                         });

}  // namespace
