// Scene changes through a fade via black, the frame loop, the end of the program.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Renderer.h"
#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

class SceneChange : public EngineTest {};

// The change is carried out after frame 1, so the fade of 1 s covers the next 60 frames and ends
// with frame 61. Both scenes get a timer of 0.1 s: the new one must fire during the fade, the old
// one never, because its scene has stopped running.
TEST_F(SceneChange, TheNewSceneRunsFromTheFadesStartAndTheOldIsReleasedAtItsEnd) {
  Scene* first = scene_;
  // A weak pointer shows when the scene is released without keeping it alive itself.
  std::weak_ptr<Node> oldWeak = first->shared_from_this();
  int oldTimer = 0;
  first->addChild(Node::create())->scheduleOnce([&](float) { ++oldTimer; }, 0.1f, "late");

  auto next = Scene::create();
  Scene* incoming = next.get();
  int newTimer = 0;
  incoming->addChild(Node::create())->scheduleOnce([&](float) { ++newTimer; }, 0.1f, "early");
  director().replaceScene(std::move(next), 1.0f);
  // Carried out after the frame, not at the call.
  EXPECT_EQ(director().getRunningScene(), first);
  frames(1);
  EXPECT_EQ(director().getRunningScene(), incoming);
  EXPECT_EQ(director().getOutgoingScene(), first);
  EXPECT_TRUE(incoming->isRunning());
  EXPECT_FALSE(first->isRunning());
  EXPECT_EQ(lines_, std::vector<std::string>{"input off"});

  frames(6);
  EXPECT_EQ(newTimer, 1);
  EXPECT_EQ(oldTimer, 0);
  // 1 + 6 + 53 = 60 frames so far, one short of the end of the fade.
  frames(53);
  EXPECT_TRUE(director().isInTransition());
  EXPECT_FALSE(oldWeak.expired());
  frames(1);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(director().getOutgoingScene(), nullptr);
  EXPECT_TRUE(oldWeak.expired());
  EXPECT_EQ(oldTimer, 0);
  EXPECT_EQ(lines_, (std::vector<std::string>{"input off", "input on"}));
}

TEST_F(SceneChange, AFadeOfZeroSwapsAtOnce) {
  std::weak_ptr<Node> oldWeak = scene_->shared_from_this();
  auto next = Scene::create();
  Scene* incoming = next.get();
  director().replaceScene(std::move(next), 0);
  frames(1);
  EXPECT_EQ(director().getRunningScene(), incoming);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_TRUE(oldWeak.expired());
  // Without a fade, input is not switched off and on, so nothing is traced.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SceneChange, AChangeAskedForDuringAFadeCutsItShort) {
  std::weak_ptr<Node> firstWeak = scene_->shared_from_this();
  auto second = Scene::create();
  // Taken before the move below, which leaves `second` empty.
  std::weak_ptr<Node> secondWeak = second;
  director().replaceScene(std::move(second), 1.0f);
  frames(10);
  auto third = Scene::create();
  Scene* last = third.get();
  director().replaceScene(std::move(third), 0.5f);
  frames(1);
  EXPECT_EQ(director().getRunningScene(), last);
  // The first scene goes at once; the second is now the one fading out.
  EXPECT_TRUE(firstWeak.expired());
  EXPECT_EQ(director().getOutgoingScene(), secondWeak.lock().get());
  frames(30);
  EXPECT_TRUE(secondWeak.expired());
  EXPECT_FALSE(director().isInTransition());
  // Two fades overlapped, yet input must be back on once the last one is over.
  EXPECT_TRUE(director().getEventDispatcher().isEnabled());
}

TEST_F(SceneChange, EndIsTracedAndTheStoppedLoopPassesNoTime) {
  director().stopAnimation();
  EXPECT_FALSE(director().isAnimating());
  frames(10);
  EXPECT_EQ(director().getFrameCount(), 0u);
  EXPECT_EQ(director().getTotalTime(), 0.0);
  director().startAnimation();
  frames(60);
  EXPECT_DOUBLE_EQ(director().getTotalTime(), 1.0);
  // The 60 frames already run are subtracted, so the total is one hour. The comparison allows only
  // a few units in the last place, so rounding errors must not build up over 216000 frames.
  frames(60 * 3600 - 60);
  EXPECT_DOUBLE_EQ(director().getTotalTime(), 3600.0);
  director().end();
  EXPECT_TRUE(director().hasEnded());
  EXPECT_EQ(lines_, std::vector<std::string>{"end"});
}

// Draws frames into a small software surface and reads its centre pixel.
class FadeDrawing : public EngineTest {
 protected:
  FadeDrawing() {
    // 96x128 is an eighth of the 768x1024 design size on each side, so the picture fills the
    // surface without bands.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 96, 128, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~FadeDrawing() override {
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  static void fill(Scene* scene, Color4F c) {
    auto d = DrawNode::create();
    d->drawSolidRect({0, 0}, {768, 1024}, c);
    scene->addChild(d);
  }
  // Draws the current state without advancing time; only frames() does that, and the steps of the
  // fade test count on it.
  SDL_Color centre() {
    Renderer renderer(sdl_, {96, 128}, {768, 1024});
    director().drawFrame(renderer);
    // SDL may hold drawing commands back in a queue. The pixels are read straight from the
    // surface, so the queue has to be carried out first.
    SDL_RenderFlush(sdl_);
    // Row 64, column 48, at four bytes a pixel. Rows are stepped by pitch, which can be larger
    // than the width in bytes, and RGBA32 keeps the bytes in the order r, g, b, a on every
    // platform.
    const auto* px = static_cast<const Uint8*>(surface_->pixels) + 64 * surface_->pitch + 48 * 4;
    return {px[0], px[1], px[2], px[3]};
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

TEST_F(FadeDrawing, TheOldSceneDarkensThenTheNewOneBrightens) {
  ASSERT_NE(sdl_, nullptr) << SDL_GetError();
  fill(scene_, {1, 0, 0, 1});
  auto next = Scene::create();
  fill(next.get(), {0, 1, 0, 1});
  EXPECT_EQ(centre().r, 255);

  director().replaceScene(std::move(next), 1.0f);
  // This frame only carries out the change; the 60 frames of the fade are counted from here.
  frames(1);
  const struct {
    int frames;
    int red, green;
  } steps[] = {{15, 128, 0}, {15, 0, 0}, {15, 0, 128}, {15, 0, 255}};
  for (const auto& s : steps) {
    frames(s.frames);
    const SDL_Color c = centre();
    EXPECT_NEAR(c.r, s.red, 3) << "frame " << director().getFrameCount();
    EXPECT_NEAR(c.g, s.green, 3) << "frame " << director().getFrameCount();
    EXPECT_EQ(c.b, 0);
  }
  EXPECT_FALSE(director().isInTransition());
}

}  // namespace
}  // namespace fw::engine_test
