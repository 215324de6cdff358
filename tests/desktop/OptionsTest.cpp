/*
 * Checks the desktop build's command-line parsing, its window sizing and its conversion of pan and
 * gain to mixer numbers. The parser fills an options object and returns an error text, empty on
 * success, so the tests look at both. The sizing and audio tests call static functions with tables
 * of inputs and need no window or sound device.
 */
#include <gtest/gtest.h>

#include "engine/backends/sdl/DesktopMain.h"
#include "engine/backends/sdl/DesktopView.h"
#include "engine/backends/sdl/MixerAudioEngine.h"

namespace {

// Mixes the two spellings, a value as the next argument and a value after an equals sign, so both
// forms are covered in one parse.
TEST(DesktopOptions, EveryOptionIsRead) {
  fw::DesktopOptions o;
  const std::string error = fw::parseDesktopArgs(
      {"--start", "View2", "--seed=42", "--assets", "/a", "--store", "/s/settings.txt", "--window",
       "300x400", "--fullscreen", "--record=/r.txt", "--ads", "banner=90,rewarded=1",
       "--frame-stats", "/f.txt"},
      o);
  // Stops here on a parse error, as the fields checked below would then say little.
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.start, "View2");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.assetDir, "/a");
  EXPECT_EQ(o.storeFile, std::filesystem::path("/s/settings.txt"));
  EXPECT_EQ(o.window, (fw::Size{300, 400}));
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.record, std::filesystem::path("/r.txt"));
  EXPECT_EQ(o.ads, "banner=90,rewarded=1");
  EXPECT_EQ(o.frameStats, std::filesystem::path("/f.txt"));
  EXPECT_FALSE(o.help);
}

TEST(DesktopOptions, DefaultsAndAFreshSeedEachRun) {
  fw::DesktopOptions a;
  fw::DesktopOptions b;
  ASSERT_EQ(fw::parseDesktopArgs({}, a), "");
  ASSERT_EQ(fw::parseDesktopArgs({}, b), "");
  EXPECT_EQ(a.window, (fw::Size{576, 768}));
  EXPECT_FALSE(a.fullscreen);
  EXPECT_FALSE(a.record);
  EXPECT_FALSE(a.storeFile);
  // Holds only if the default seed differs between two parses within the same process, even when
  // they run back to back.
  EXPECT_NE(a.seed, b.seed) << "two runs without --seed should not share their random draws";
}

TEST(DesktopOptions, BadInputIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The window cases cover a missing height, a zero side and a side that is too large. An empty
  // value after the equals sign counts as missing, and a flag refuses any value.
  const Case cases[] = {
      {{"--window", "576"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "0x768"}, "--window needs WIDTHxHEIGHT"},
      {{"--window", "576x99999"}, "--window needs WIDTHxHEIGHT"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--record"}, "--record needs a value"},
      {{"--store="}, "--store needs a value"},
      {{"--ads", "banner"}, "--ads needs KEY=NUMBER"},
      {{"--fullscreen=1"}, "--fullscreen takes no value"},
      {{"--script", "x.txt"}, "belongs to a headless run"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    fw::DesktopOptions o;
    const std::string error = fw::parseDesktopArgs(c.args, o);
    // Looks for a fragment, so the message may say more around it, such as naming the option.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(DesktopOptions, HelpListsEveryOption) {
  const std::string help = fw::desktopHelpText();
  for (const char* opt : {"--start", "--seed", "--assets", "--store", "--window", "--fullscreen",
                          "--record", "--ads", "--frame-stats", "F11", "Escape"}) {
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
  }
}

TEST(DesktopView, TheWindowShrinksToTheScreenKeepingItsShape) {
  struct Case {
    fw::Size wanted, usable, got;
  };
  // The tighter side sets one scale for both. For 1366x700 it is 700 / 768, making the width 576 *
  // 700 / 768 = 525; for 400x2000 it is 400 / 576, making the height 533.3, cut to 533. A window
  // that already fits is not enlarged.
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
  // Panning lowers only the opposite side: 0.5 leaves the right at 255 and halves the left to
  // 127.5, rounded to 128. A pan of -7 acts as -1.
  for (const Case& c : {Case{0, 255, 255}, Case{-1, 255, 0}, Case{1, 0, 255}, Case{0.5f, 128, 255},
                        Case{-0.5f, 255, 128}, Case{-7, 255, 0}}) {
    // Starts outside the 0 to 255 range, so a side left unwritten fails the checks.
    int l = -1;
    int r = -1;
    fw::MixerAudioEngine::panToSides(c.pan, l, r);
    EXPECT_EQ(l, c.left) << c.pan;
    EXPECT_EQ(r, c.right) << c.pan;
  }
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(1, 1), 128);
  // The two gains multiply on a scale of 128: 0.5 * 0.5 * 128 = 32. The next two cases hold the
  // result within 0 to 128.
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(0.5f, 0.5f), 32);
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(3, 1), 128);
  EXPECT_EQ(fw::MixerAudioEngine::channelVolume(1, -1), 0);
}

}  // namespace
