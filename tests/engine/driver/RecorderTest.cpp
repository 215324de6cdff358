/*
 * Checks the text an InputRecorder writes and the functions that read it back. A recording starts
 * with a header holding the seed and the frame size, may have an options line next, and then lists
 * touches, keys and pauses with the frame counts between them. Replay depends on three things
 * tested here: coordinates rounded alike for the live game and the script, output that checkScript
 * accepts, and withRecordedOptions turning the first two lines back into command-line words.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/driver/Driver.h"
#include "engine/driver/InputRecorder.h"

namespace {

TEST(InputRecorder, HeaderRoundTripsAndOtherLinesAreNotHeaders) {
  // The largest 64-bit seed shows that no digits are lost on the way to text and back.
  const fw::RecordHeader h{18446744073709551615ull, {576, 768}};
  EXPECT_EQ(fw::recordHeaderLine(h), "# fangwick-record seed=18446744073709551615 frame=576x768");
  // A carriage return at the end is tolerated, as is left over when a file with Windows line ends
  // is split at the newlines.
  const auto back = fw::parseRecordHeader(fw::recordHeaderLine(h) + "\r");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->seed, h.seed);
  EXPECT_EQ(back->frame, h.frame);

  // Past the first three, each line is a header spoiled in one place: a seed that is no number or
  // is negative, a frame that is missing, cut short or zero wide, or a word too many.
  for (const char* line : {"", "# a comment", "frames 3", "# fangwick-record seed=x frame=576x768",
                           "# fangwick-record seed=5", "# fangwick-record seed=5 frame=576",
                           "# fangwick-record seed=5 frame=0x768", "# fangwick-record seed=-1 frame=1x1",
                           "# fangwick-record seed=5 frame=576x768 extra"}) {
    EXPECT_FALSE(fw::parseRecordHeader(line)) << line;
  }
  // A frame too large is still a recording's: the frame option it turns into says what is wrong.
  const auto large = fw::parseRecordHeader("# fangwick-record seed=5 frame=20000x768");
  ASSERT_TRUE(large);
  EXPECT_EQ(large->frame, (fw::Size{20000, 768}));
}

TEST(InputRecorder, OptionsAReplayNeedsFollowTheHeader) {
  std::ostringstream out;
  fw::InputRecorder rec(out, {7, {576, 768}}, {"--start", "View1", "--ads", "banner=90,rewarded=1"});
  // Nothing was recorded, so finish adds no "frames 0" line after the two opening ones.
  rec.finish();
  EXPECT_EQ(out.str(),
            "# fangwick-record seed=7 frame=576x768\n"
            "# fangwick-options --start View1 --ads banner=90,rewarded=1\n");
  // parseRecordOptions takes a single line without its newline, so the header line and the final
  // line end are cut off first.
  const std::string second = out.str().substr(out.str().find('\n') + 1);
  EXPECT_EQ(fw::parseRecordOptions(second.substr(0, second.size() - 1)),
            (std::vector<std::string>{"--start", "View1", "--ads", "banner=90,rewarded=1"}));
  EXPECT_TRUE(fw::parseRecordOptions("frames 3").empty());
  EXPECT_TRUE(fw::parseRecordOptions("# fangwick-record seed=7 frame=576x768").empty());
  // Without options the line is empty, and the recorder leaves it out, as the next test's expected
  // text shows.
  EXPECT_EQ(fw::recordOptionsLine({}), "");
}

TEST(InputRecorder, WritesFramesBetweenEventsAndTheTrailingFrames) {
  std::ostringstream out;
  fw::InputRecorder rec(out, {7, {768, 1024}});
  rec.touchDown({10, 20});  // before any frame: no "frames 0"
  // Steps are counted and written as one line when the next event comes: these three become
  // "frames 3" before the move.
  for (int i = 0; i < 3; ++i) rec.frameStepped();
  // At three decimals 999.9999 rounds up to 1000.000, the same text as the release below.
  rec.touchMove({100.25f, 999.9999f});
  rec.touchUp({100.25f, 1000});  // same frame
  rec.frameStepped();
  rec.keyBack();
  rec.background();
  rec.foreground();
  for (int i = 0; i < 42; ++i) rec.frameStepped();
  // No event follows the last 42 steps, so it is finish that writes them out.
  rec.finish();
  EXPECT_EQ(out.str(),
            "# fangwick-record seed=7 frame=768x1024\n"
            "vdown 10.000 20.000\n"
            "frames 3\n"
            "vmove 100.250 1000.000\n"
            "vup 100.250 1000.000\n"
            "frames 1\n"
            "key back\n"
            "background\n"
            "foreground\n"
            "frames 42\n");
}

TEST(InputRecorder, TheLiveGameGetsTheNumbersTheScriptGivesBack) {
  for (float v : {0.0f, -0.0004f, 0.0005f, 123.4567f, 767.999f, 1023.5f, -12.3456f, 1e-7f}) {
    // The game is given the rounded point and the script holds the printed one. They must be
    // exactly equal, not just close, or a replay could drift from the live run.
    const float q = fw::InputRecorder::quantize({v, v}).x;
    const std::string text = fw::InputRecorder::formatCoordinate(v);
    float parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    EXPECT_EQ(q, parsed) << v;
    EXPECT_EQ(fw::InputRecorder::quantize({q, q}).x, q) << "quantizing twice changes " << v;
    // Half of the last kept decimal is the most that rounding may move a value.
    EXPECT_NEAR(q, v, 0.0005f);
  }
  // A tiny negative number loses its sign, so "-0.000" does not get into a script.
  EXPECT_EQ(fw::InputRecorder::formatCoordinate(-0.0001f), "0.000");
}

TEST(InputRecorder, ARecordingIsAScriptTheDriverAccepts) {
  std::ostringstream out;
  fw::InputRecorder rec(out, {3, {576, 768}});
  rec.frameStepped();
  rec.touchDown({384, 512});
  rec.touchMove({-5.5f, 1100});  // a drag that left the window
  rec.touchUp({-5.5f, 1100});
  rec.keyBack();
  rec.background();
  rec.foreground();
  rec.frameStepped();
  rec.finish();
  std::istringstream script(out.str());
  std::ostringstream err;
  // checkScript reads the commands without running them, so no runner is needed.
  EXPECT_TRUE(fw::checkScript(script, "rec", err)) << err.str();
}

// A recording's options line gives only what the recorder writes; the command line wins.
TEST(RecordedOptions, OnlyWhatTheRecorderWritesIsTaken) {
  // The process id keeps test runs going on at the same time from sharing the file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("fw-recorded-" + std::to_string(::getpid()) + ".fws");
  using Args = std::vector<std::string>;
  struct Case {
    std::string optionsLine;  // the script's second line
    Args given;               // besides --script FILE
    Args added;               // what the recording adds after the seed and the frame
    const char* error;        // part of the message, or empty
  };
  // In the second case the user's own --start keeps the recorded one out. "# fangwick-optionsX"
  // must not pass as an options line on its beginning alone. "--start=View1" is refused because
  // the recorder writes names and values as two words, and "--start --ads" must not take the next
  // option's name as a value.
  const Case cases[] = {
      {"# fangwick-options --start View1 --ads banner=90", {}, {"--start", "View1", "--ads", "banner=90"}, ""},
      {"# fangwick-options --start View1", {"--start", "View2"}, {}, ""},
      {"frames 3", {}, {}, ""},
      {"# fangwick-optionsX --store x", {}, {}, ""},
      {"# fangwick-options --frame-stats f.txt", {}, {}, "not '--frame-stats'"},
      {"# fangwick-options --start View1 --store s.txt", {}, {}, "not '--store'"},
      {"# fangwick-options --record r.txt", {}, {}, "not '--record'"},
      {"# fangwick-options --start=View1", {}, {}, "not '--start=View1'"},
      {"# fangwick-options --start --ads banner=1", {}, {}, "gives --start no value"},
      {"# fangwick-options --ads", {}, {}, "gives --ads no value"},
  };
  for (const Case& c : cases) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(file) << "# fangwick-record seed=5 frame=576x960\n" << c.optionsLine << "\nframes 1\n";
    Args args = {"--headless", "--script", file.string()};
    args.insert(args.end(), c.given.begin(), c.given.end());
    const fw::RecordedRun run = fw::withRecordedOptions(args);
    EXPECT_TRUE(run.fromRecording) << c.optionsLine;
    if (*c.error != '\0') {
      EXPECT_NE(run.error.find(c.error), std::string::npos) << c.optionsLine << ": " << run.error;
      EXPECT_EQ(run.error.rfind(file.filename().string() + ":2: ", 0), 0u) << run.error;
      continue;
    }
    EXPECT_EQ(run.error, "") << c.optionsLine;
    Args want = args;
    // The given words stay first and in order, and the recorded seed and frame follow, then what
    // the options line adds.
    want.insert(want.end(), {"--seed", "5", "--frame", "576x960"});
    want.insert(want.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(run.args, want) << c.optionsLine;
  }
  std::filesystem::remove(file);
}

}  // namespace
