// The desktop program as a user starts it, on SDL's dummy video driver (no X server needed).
#include <gtest/gtest.h>

#include "engine/driver/InputRecorder.h"
#include "tests/desktop/Subprocess.h"

namespace {

using Env = std::map<std::string, std::optional<std::string>>;

Env quietDesktop(const TempDir& dir) {
  return {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
          {"XDG_CONFIG_HOME", (dir / "config").string()}};
}

TEST(DesktopProgram, WithoutADisplayItSaysSoAndPointsToHeadless) {
  TempDir dir;
  const Env env = {{"DISPLAY", std::nullopt},       {"WAYLAND_DISPLAY", std::nullopt},
                   {"SDL_VIDEODRIVER", std::nullopt}, {"SDL_AUDIODRIVER", "dummy"},
                   {"XDG_CONFIG_HOME", (dir / "config").string()}};
  ProgramResult r = runProgram({FW_DEMO_PROGRAM}, env);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "nothing should start without a window";
}

TEST(DesktopProgram, WithoutASoundDeviceItPlaysSilentlyAndSaysSoOnce) {
  TempDir dir;
  Env env = quietDesktop(dir);
  env["SDL_AUDIODRIVER"] = "no-such-driver";
  ProgramResult r = runProgram({FW_DEMO_PROGRAM, "--quit-after", "10"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(countOf(r.err, "no sound device"), 1) << r.err;
}

TEST(DesktopProgram, ARecordingNamesSeedAndFrameAndReplaysToTheSameFrameCount) {
  TempDir dir;
  const auto rec = dir / "rec.txt";
  const auto state = dir / "state.txt";
  ProgramResult live = runProgram({FW_DEMO_PROGRAM, "--quit-after", "30", "--seed", "99", "--record",
                                   rec.string(), "--state-out", state.string()},
                                  quietDesktop(dir));
  ASSERT_EQ(live.exitCode, 0) << live.err;
  const std::string text = readFile(rec);
  const auto header = fw::parseRecordHeader(text.substr(0, text.find('\n')));
  ASSERT_TRUE(header) << text;
  EXPECT_EQ(header->seed, 99u);
  EXPECT_EQ(header->frame, (fw::Size{576, 768}));
  const std::string body = text.substr(text.find('\n') + 1);
  EXPECT_EQ(body.substr(0, body.find('\n') + 1), "frames 30\n");
  // The recording ends with the state the game reached, as a replay's checks.
  EXPECT_NE(body.find("expect sprite x 384\n"), std::string::npos) << body;
  EXPECT_NE(body.find("expect backdrop visible 1\n"), std::string::npos) << body;
  EXPECT_NE(body.find("expect sprite picture dot.png\n"), std::string::npos) << body;
  EXPECT_NE(readFile(state).find("expect $updates 30"), std::string::npos) << readFile(state);

  writeFile(dir / "replay.txt", text + readFile(state));
  ProgramResult replay =
      runProgram({FW_DEMO_PROGRAM, "--headless", "--script", (dir / "replay.txt").string()});
  EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;

  // One frame short: the recording's own checks catch it.
  std::string shortened = text;
  shortened.replace(shortened.find("frames 30"), 9, "frames 29");
  writeFile(dir / "short.txt", shortened + readFile(state));
  ProgramResult off = runProgram({FW_DEMO_PROGRAM, "--headless", "--script", (dir / "short.txt").string()});
  EXPECT_EQ(off.exitCode, 1) << off.out << off.err;
}

TEST(DesktopProgram, AnUnwritableRecordingStopsBeforeTheGameStarts) {
  TempDir dir;
  ProgramResult r = runProgram(
      {FW_DEMO_PROGRAM, "--quit-after", "5", "--record", (dir / "no" / "such" / "rec.txt").string()},
      quietDesktop(dir));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
}

TEST(DesktopProgram, FrameFiguresAreWrittenOnRequest) {
  TempDir dir;
  const auto stats = dir / "stats.txt";
  ProgramResult r = runProgram({FW_DEMO_PROGRAM, "--quit-after", "20", "--frame-stats", stats.string()},
                               quietDesktop(dir));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = readFile(stats);
  for (const char* key : {"frames=", "cpu_ms_median=", "cpu_ms_worst=", "main_thread_ms_median=",
                          "peak_rss_kb=", "renderer="}) {
    EXPECT_NE(text.find(key), std::string::npos) << key << " missing from\n" << text;
  }
}

}  // namespace
