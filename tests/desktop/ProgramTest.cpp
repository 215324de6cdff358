// The desktop program as a user starts it, on SDL's dummy video driver (no X server needed).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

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

// A file an option names that cannot be used stops the run before the game starts, in either
// mode: one message naming the option, the file and the reason, exit code 2.
TEST(DesktopProgram, EveryFileErrorOfAnOptionIsOneMessageAndExitTwo) {
  TempDir dir;
  const std::string folder = dir.path().string();
  const std::string missing = (dir / "no" / "such" / "file.txt").string();
  writeFile(dir / "plain.txt", "x");
  const std::string plain = (dir / "plain.txt").string();
  struct Case {
    std::vector<std::string> args;
    const char* option;
    std::string file;
    const char* reason;
  };
  const Case cases[] = {
      {{"--headless", "--script", folder}, "--script", folder, "folder"},
      {{"--headless", "--script", missing}, "--script", missing, "No such file"},
      {{"--quit-after", "5", "--record", missing}, "--record", missing, "No such file"},
      {{"--quit-after", "5", "--record", folder}, "--record", folder, "Is a directory"},
      {{"--quit-after", "5", "--frame-stats", folder}, "--frame-stats", folder, "Is a directory"},
      {{"--headless", "--assets", missing, "--script", plain}, "--assets", missing, "No such file"},
      {{"--quit-after", "5", "--assets", plain}, "--assets", plain, "not a folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {FW_DEMO_PROGRAM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramResult r = runProgram(argv, quietDesktop(dir));
    EXPECT_EQ(r.exitCode, 2) << c.option << " " << c.file << "\n" << r.err;
    EXPECT_EQ(countOf(r.err, "\n"), 1) << r.err;
    EXPECT_NE(r.err.find(c.option), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("'" + c.file + "'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  // Nothing was left behind by the checks but what the run would have written anyway.
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// Echoed input is cut to a readable length, and an empty or missing assets folder is said once.
TEST(DesktopProgram, MessagesStayShortAndAMissingOrEmptyAssetsFolderIsSaidOnce) {
  TempDir dir;
  writeFile(dir / "long.fws", std::string(1000000, 'x') + "\n");
  const ProgramResult longLine =
      runProgram({FW_DEMO_PROGRAM, "--headless", "--script", (dir / "long.fws").string()});
  EXPECT_EQ(longLine.exitCode, 2);
  EXPECT_LT(longLine.err.size(), 300u) << longLine.err.substr(0, 300);
  EXPECT_NE(longLine.err.find("(1000000 bytes)"), std::string::npos) << longLine.err.substr(0, 300);

  const ProgramResult longSeed = runProgram(
      {FW_DEMO_PROGRAM, "--headless", "--seed", std::string(100000, '7'), "--script", "-"});
  EXPECT_EQ(longSeed.exitCode, 2);
  EXPECT_LT(longSeed.err.size(), 300u) << longSeed.err.substr(0, 300);

  std::filesystem::create_directory(dir / "empty");
  writeFile(dir / "frames.fws", "frames 60\n");
  const ProgramResult empty = runProgram({FW_DEMO_PROGRAM, "--headless", "--assets",
                                          (dir / "empty").string(), "--script",
                                          (dir / "frames.fws").string()});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(countOf(empty.err, "\n"), 1) << empty.err;
  EXPECT_NE(empty.err.find("assets folder '" + (dir / "empty").string() + "' is empty"),
            std::string::npos)
      << empty.err;
  // The demo has no assets folder beside it: said once, not once a picture.
  const ProgramResult none =
      runProgram({FW_DEMO_PROGRAM, "--headless", "--script", (dir / "frames.fws").string()});
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(countOf(none.err, "\n"), 1) << none.err;
  EXPECT_NE(none.err.find("no asset folder"), std::string::npos) << none.err;
}

// A signal that ends the program ends the game as closing its window does: the game's own end
// runs (the demo writes its state there, just before the exit save) and the exit code is 0.
TEST(DesktopProgram, ASignalThatEndsTheProgramEndsTheGameWithItsExitSave) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    const auto store = dir / "settings.txt";
    const auto state = dir / "state.txt";
    // The demo saves its settings once it has launched: then the window's loop runs.
    const ProgramResult r = runProgram(
        {FW_DEMO_PROGRAM, "--store", store.string(), "--state-out", state.string()},
        quietDesktop(dir), 60, SignalOnce{signal, store});
    EXPECT_FALSE(r.timedOut) << strsignal(signal);
    EXPECT_EQ(r.exitCode, 0) << strsignal(signal) << "\n" << r.err;
    EXPECT_NE(readFile(state).find("expect $updates"), std::string::npos)
        << strsignal(signal) << ": the game's end did not run";
  }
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
