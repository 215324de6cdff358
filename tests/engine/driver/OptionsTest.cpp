/*
 * Checks how parseOptions turns command-line words into a ProgramOptions in the two run modes,
 * headless and window. The call returns an error text, empty on success, and fills in the struct
 * passed last, so the accepting tests require the empty string before they read fields. Headless
 * errors go through a small helper and are compared whole, while window errors are matched by a
 * part of the message. The help text and the splitter for the --ads list are tested on their own.
 */
#include <gtest/gtest.h>

#include "engine/driver/Options.h"

using HeadlessArgs = fw::ProgramOptions;

namespace {

// Fixes the mode to Headless, so a test passes just the words. The result is the parser's error
// text, and an empty one means the words were accepted.
std::string parseHeadlessArgs(const std::vector<std::string>& args, HeadlessArgs& out) {
  return fw::parseOptions(args, fw::RunMode::Headless, out);
}

}  // namespace

TEST(HeadlessOptions, ReadsEveryOption) {
  HeadlessArgs a;
  // Both spellings are mixed on purpose: "--seed=42" in one word, "--store" and its value in two.
  // The lone "-" after --script has to be taken as a value although it starts with a dash.
  const std::vector<std::string> args = {
      "--headless", "--start",  "View2", "--seed=42", "--store",           "s.txt",    "--frame",
      "1080x1920",  "--assets", "/a",    "--ads",     "banner=90,unity=0", "--script", "-"};
  ASSERT_EQ(parseHeadlessArgs(args, a), "");
  EXPECT_TRUE(a.headless);
  EXPECT_EQ(a.start, "View2");
  EXPECT_EQ(a.seed, 42u);
  EXPECT_EQ(a.store, std::filesystem::path("s.txt"));
  EXPECT_EQ(a.frame, (fw::Size{1080, 1920}));
  EXPECT_EQ(a.assets, std::filesystem::path("/a"));
  EXPECT_EQ(a.ads, "banner=90,unity=0");
  EXPECT_EQ(a.script, "-");

  // A second struct, given the least a headless run accepts, shows the defaults. The seed is then
  // the fixed number 1, so headless runs without --seed repeat the same draws, unlike window runs.
  HeadlessArgs d;
  ASSERT_EQ(parseHeadlessArgs({"--headless", "--script", "x.fws"}, d), "");
  EXPECT_EQ(d.seed, 1u);
  EXPECT_EQ(d.frame, (fw::Size{768, 1024}));
  EXPECT_FALSE(d.store.has_value());
  EXPECT_FALSE(d.assets.has_value());
  EXPECT_EQ(d.start, "");
}

TEST(HeadlessOptions, BadInputIsNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // "x.fws" is reported as unknown although --script is missing too, so a bad word comes ahead of
  // the missing script, which the last case covers. "-1" after --seed is read as its value and
  // then refused, not treated as another option. For --frame, "0x10" means width 0 and height 10,
  // not a hexadecimal number, and 20000 is over the limit of 16384.
  const Case cases[] = {
      {{"--headless", "--script", "x", "--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "x.fws"}, "unknown option 'x.fws'"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--headless", "--script", "x", "--seed"}, "--seed needs a value"},
      {{"--headless", "--script", "x", "--start="}, "--start needs a value"},
      {{"--headless", "--script", "x", "--seed", "-1"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--headless", "--script", "x", "--seed", "12a"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '12a'"},
      {{"--headless", "--script", "x", "--frame", "768"},
       "--frame needs WIDTHxHEIGHT in pixels (1 to 16384 each), not '768'"},
      {{"--headless", "--script", "x", "--frame", "0x10"},
       "--frame needs WIDTHxHEIGHT in pixels (1 to 16384 each), not '0x10'"},
      {{"--headless", "--script", "x", "--frame", "20000x10"},
       "--frame needs WIDTHxHEIGHT in pixels (1 to 16384 each), not '20000x10'"},
      {{"--headless", "--script", "x", "--frame", "10x-5"},
       "--frame needs WIDTHxHEIGHT in pixels (1 to 16384 each), not '10x-5'"},
      {{"--headless", "--script", "x", "--ads", "banner"},
       "--ads needs KEY=NUMBER,..., not 'banner'"},
      {{"--headless", "--script", "x", "--ads", "banner=1,"},
       "--ads needs KEY=NUMBER,..., not 'banner=1,'"},
      {{"--headless=1", "--script", "x"}, "--headless takes no value"},
      {{"--headless"}, "--headless needs --script FILE (or - for standard input)"},
  };
  for (const Case& c : cases) {
    HeadlessArgs a;
    // The last word is printed on failure because the cases share their first words and differ
    // towards the end.
    EXPECT_EQ(parseHeadlessArgs(c.args, a), c.error) << c.args.back();
  }
}

// Help lifts the demand for --script: the mode is Headless and no script is given, yet no error
// comes back.
TEST(HeadlessOptions, HelpNeedsNothingElse) {
  HeadlessArgs a;
  EXPECT_EQ(parseHeadlessArgs({"--help"}, a), "");
  EXPECT_TRUE(a.help);
}

// The usage line shows --script as required only where it is: a window plays a script if given.
TEST(HelpText, TheScriptIsRequiredOnlyHeadless) {
  const std::string headless = fw::optionsHelpText(fw::RunMode::Headless, {});
  const std::string window = fw::optionsHelpText(fw::RunMode::Window, {});
  // The leading space matters. In the optional form a bracket stands right before --script, so
  // this search finds just the required form.
  EXPECT_NE(headless.find(" --script FILE|-"), std::string::npos) << headless;
  EXPECT_EQ(headless.find("[--script FILE|-]"), std::string::npos) << headless;
  EXPECT_NE(window.find("[--script FILE|-]"), std::string::npos) << window;
}

TEST(HeadlessOptions, SplitsTheAdsList) {
  // The pairs keep the order of the text. One bad entry, such as an empty key or a value that is
  // no number, gives no list at all.
  const auto parts = fw::splitAdsList("interstitial=1,banner=90");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(*parts,
            (std::vector<std::pair<std::string, int>>{{"interstitial", 1}, {"banner", 90}}));
  EXPECT_FALSE(fw::splitAdsList("=1").has_value());
  EXPECT_FALSE(fw::splitAdsList("a=x").has_value());
}

TEST(WindowOptions, EveryOptionIsRead) {
  fw::ProgramOptions o;
  const std::string error = fw::parseOptions(
      {"--start", "View2", "--seed=42", "--assets", "/a", "--store", "/s/settings.txt", "--window",
       "300x400", "--fullscreen", "--record=/r.txt", "--ads", "banner=90,rewarded=1",
       "--frame-stats", "/f.txt", "--script", "/play.fws"},
      fw::RunMode::Window, o);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.start, "View2");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.assets, std::filesystem::path("/a"));
  EXPECT_EQ(o.store, std::filesystem::path("/s/settings.txt"));
  EXPECT_EQ(o.window, (fw::Size{300, 400}));
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.record, std::filesystem::path("/r.txt"));
  EXPECT_EQ(o.ads, "banner=90,rewarded=1");
  EXPECT_EQ(o.frameStats, std::filesystem::path("/f.txt"));
  EXPECT_EQ(o.script, "/play.fws");
  EXPECT_FALSE(o.help);
}

// With no words at all a window run is valid, script included. Two parses in one process must
// already differ in their seed, so its value cannot be pinned here, only compared.
TEST(WindowOptions, DefaultsAndAFreshSeedEachRun) {
  fw::ProgramOptions a;
  fw::ProgramOptions b;
  ASSERT_EQ(fw::parseOptions({}, fw::RunMode::Window, a), "");
  ASSERT_EQ(fw::parseOptions({}, fw::RunMode::Window, b), "");
  EXPECT_EQ(a.window, (fw::Size{576, 768}));
  EXPECT_FALSE(a.fullscreen);
  EXPECT_FALSE(a.record);
  EXPECT_FALSE(a.store);
  EXPECT_NE(a.seed, b.seed) << "two runs without --seed should not share their random draws";
}

TEST(WindowOptions, BadInputIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // --frame is a known option with a good value here, yet this mode refuses it, since a window's
  // size is given by --window. --script may be left out, but once written it still needs its
  // value.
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
      {{"--frame", "768x1024"}, "belongs to a headless run"},
      {{"--script"}, "--script needs a value"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    fw::ProgramOptions o;
    const std::string error = fw::parseOptions(c.args, fw::RunMode::Window, o);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
  }
}
