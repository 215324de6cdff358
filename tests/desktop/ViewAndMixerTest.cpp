/*
 * Checks the desktop help text and the arithmetic behind the window and the mixer. The view and
 * mixer calls are static functions fed with plain numbers, so the tests share no state and can run
 * in any order. Expected values are whole pixels and mixer levels, which pins the rounding as
 * well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "engine/backends/sdl/DesktopMain.h"
#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/MixerAudioEngine.h"

namespace {

TEST(DesktopHelp, ListsEveryOptionAndTheKeys) {
  const std::string help = fw::desktopHelpText({});
  for (const char* opt : {"--start", "--seed", "--assets", "--store", "--window", "--fullscreen",
                          "--record", "--ads", "--frame-stats", "F11", "Escape"}) {
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
  }
}

// The frame keeps its shape in any window, centred; the rest is band.
TEST(DesktopView, TheFrameIsLetterboxedToItsShape) {
  struct Case {
    int w, h;
    std::optional<float> aspect;
    fw::DesktopView::PixelRect want;
  };
  // At 1000x560 the height limits: 560 x 0.6 = 336 wide, leaving (1000 - 336) / 2 = 332 on the
  // left. At 576x768 the width 460.8 rounds up to 461 and the left band 57.5 goes down to 57.
  const Case cases[] = {
      {576, 960, 0.6f, {0, 0, 576, 960}},     {1000, 560, 0.6f, {332, 0, 336, 560}},
      {420, 1000, 0.6f, {0, 150, 420, 700}},  {576, 768, 0.6f, {57, 0, 461, 768}},
      {1000, 560, std::nullopt, {0, 0, 1000, 560}}, {1, 1, 0.6f, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const fw::DesktopView::PixelRect r = fw::DesktopView::letterbox(c.w, c.h, c.aspect);
    EXPECT_EQ(std::tie(r.x, r.y, r.w, r.h), std::tie(c.want.x, c.want.y, c.want.w, c.want.h))
        << c.w << "x" << c.h;
  }
}

TEST(DesktopView, TheWindowShrinksToTheScreenKeepingItsShape) {
  struct Case {
    fw::Size wanted, usable, got;
  };
  // The tighter side sets the scale: 700 / 768 x 576 = 525, and 400 / 576 x 768 = 533.3 becomes
  // 533. A window that already fits is not enlarged.
  const Case cases[] = {
      {{576, 768}, {1920, 1080}, {576, 768}},
      {{576, 768}, {1366, 700}, {525, 700}},
      {{576, 768}, {400, 2000}, {400, 533}},
      {{576, 768}, {0, 0}, {576, 768}},  // screen size unknown: as asked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::DesktopView::fitWithin(c.wanted, c.usable), c.got) << c.usable.width << "x" << c.usable.height;
  }
}

TEST(MixerAudioEngine, PanAndGainMapToTheMixer) {
  struct Case {
    float pan;
    int left, right;
  };
  for (const Case& c : {Case{0, 255, 255}, Case{-1, 255, 0}, Case{1, 0, 255}, Case{0.5f, 128, 255},
                        Case{-0.5f, 255, 128}, Case{-7, 255, 0}}) {
    // No case expects -1, so a side that is left unset fails.
    int l = -1;
    int r = -1;
    fw::MixerAudioEngine::panToSides(c.pan, l, r);
    EXPECT_EQ(l, c.left) << c.pan;
    EXPECT_EQ(r, c.right) << c.pan;
  }
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(1, 1), 128);
  // The factors multiply onto a full level of 128: 0.5 x 0.5 x 128 = 32. Results beyond either end
  // are clamped.
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(0.5f, 0.5f), 32);
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(3, 1), 128);
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(1, -1), 0);
}

}  // namespace
