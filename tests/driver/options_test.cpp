/*
 * Tests how the headless command line is parsed into a HeadlessArgs. The parser reports through
 * its return value: an empty string means success, anything else is the full message for the user,
 * compared here word for word. Tests give the parser a fresh HeadlessArgs for each call, so values
 * from one command line cannot hide a failure in the next.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/Options.h"

using fw::HeadlessArgs;

TEST(HeadlessOptions, ReadsEveryOption) {
  HeadlessArgs a;
  // Both spellings are mixed on purpose, `--seed=42` in one argument and the others as name and
  // value. The lone `-` must be taken as the value of --script, not as an option.
  const std::vector<std::string> args = {
      "--headless", "--start",  "View2", "--seed=42", "--store",           "s.txt",    "--frame",
      "1080x1920",  "--assets", "/a",    "--ads",     "banner=90,unity=0", "--script", "-"};
  ASSERT_EQ(fw::parseHeadlessArgs(args, a), "");
  EXPECT_TRUE(a.headless);
  EXPECT_EQ(a.start, "View2");
  EXPECT_EQ(a.seed, 42u);
  EXPECT_EQ(a.store, std::filesystem::path("s.txt"));
  EXPECT_EQ(a.frame, (fw::Size{1080, 1920}));
  EXPECT_EQ(a.assets, std::filesystem::path("/a"));
  EXPECT_EQ(a.ads, "banner=90,unity=0");
  EXPECT_EQ(a.script, "-");

  // With only the required options given, the rest must hold their defaults, and store and assets
  // must stay unset rather than become empty paths.
  HeadlessArgs d;
  ASSERT_EQ(fw::parseHeadlessArgs({"--headless", "--script", "x.fws"}, d), "");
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
  // An empty value, as in `--start=`, counts as a missing one. A seed of -1 must be refused, not
  // wrapped round to the largest unsigned number, and `12a` shows that trailing characters are not
  // ignored. The last two rows tie --headless and --script together: neither is accepted without
  // the other.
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
      {{"--script", "x"}, "--script works only with --headless"},
  };
  for (const Case& c : cases) {
    HeadlessArgs a;
    EXPECT_EQ(fw::parseHeadlessArgs(c.args, a), c.error) << c.args.back();
  }
}

TEST(HeadlessOptions, HelpNeedsNothingElse) {
  HeadlessArgs a;
  // Help is accepted without --headless or --script, although other command lines need both or
  // neither.
  EXPECT_EQ(fw::parseHeadlessArgs({"--help"}, a), "");
  EXPECT_TRUE(a.help);
  EXPECT_NE(fw::headlessHelpText().find("--script FILE|-"), std::string::npos);
}

TEST(HeadlessOptions, SplitsTheAdsList) {
  // The pairs keep the order in which they were written. One bad entry, such as an empty key or a
  // value that is no number, makes the whole result empty.
  const auto parts = fw::splitAdsList("interstitial=1,banner=90");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(*parts,
            (std::vector<std::pair<std::string, int>>{{"interstitial", 1}, {"banner", 90}}));
  EXPECT_FALSE(fw::splitAdsList("=1").has_value());
  EXPECT_FALSE(fw::splitAdsList("a=x").has_value());
}
