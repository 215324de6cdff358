// The settings file as the desktop program keeps it: in the user's config folder, read at
// start, written whole on every save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/UserDefaults.h"
#include "engine/backends/sdl/SettingsFile.h"
#include "tests/desktop/Subprocess.h"

namespace {

using Env = std::map<std::string, std::optional<std::string>>;

// The demo counts its launches in the settings and saves at start and at exit.
ProgramResult launchDemo(const Env& settingsEnv, std::vector<std::string> extra = {}) {
  Env env = settingsEnv;
  env["SDL_VIDEODRIVER"] = "dummy";
  env["SDL_AUDIODRIVER"] = "dummy";
  std::vector<std::string> argv = {FW_DEMO_PROGRAM, "--quit-after", "3", "--seed", "1"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return runProgram(argv, env);
}

TEST(SettingsFile, FirstLaunchWritesTheFileWhereTheUserKeepsSettings) {
  TempDir dir;
  struct Case {
    const char* what;
    Env env;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", (dir / "xdg").string()}, {"HOME", (dir / "h1").string()}},
       dir / "xdg" / "fangwick" / "settings.txt"},
      {"HOME without XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", (dir / "h2").string()}},
       dir / "h2" / ".config" / "fangwick" / "settings.txt"},
      {"a relative XDG_CONFIG_HOME is ignored", {{"XDG_CONFIG_HOME", "relative"}, {"HOME", (dir / "h3").string()}},
       dir / "h3" / ".config" / "fangwick" / "settings.txt"},
  };
  for (const Case& c : cases) {
    ProgramResult first = launchDemo(c.env);
    ASSERT_EQ(first.exitCode, 0) << c.what << "\n" << first.err;
    ASSERT_TRUE(std::filesystem::exists(c.file)) << c.what;
    EXPECT_NE(readFile(c.file).find("demoLaunches=1\n"), std::string::npos) << c.what;
    ProgramResult second = launchDemo(c.env);
    ASSERT_EQ(second.exitCode, 0) << c.what << "\n" << second.err;
    EXPECT_NE(readFile(c.file).find("demoLaunches=2\n"), std::string::npos)
        << c.what << ": the second launch did not read the first one's settings";
  }
}

// What reads well in a damaged file is kept (the rest is a first launch), and the file is
// rewritten sound with the damaged copy beside it.
TEST(SettingsFile, ACorruptFileIsReportedOnceAndRepairedOnTheNextSave) {
  struct Case {
    std::string damaged;
    int launches;  // the count the program saves
  };
  const Case cases[] = {
      {std::string("\0\xff\xfe garbage\x01", 13), 1},
      {"# Fangwick settings\ndemoLaunches=5\nsoundOn", 6},  // cut off in the middle of a line
      {"demoLaunches=notanumber\n", 1},
      {std::string(200 * 1024, 'x'), 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto file = dir / "fangwick" / "settings.txt";
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, c.damaged);
    ProgramResult r = launchDemo({{"XDG_CONFIG_HOME", dir.path().string()}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "damaged"), 1) << r.err;
    const std::string launches = "demoLaunches=" + std::to_string(c.launches) + "\n";
    const std::string repaired = readFile(file);
    EXPECT_NE(repaired.find(launches), std::string::npos) << "not rewritten: " << repaired;
    EXPECT_EQ(readFile(file.string() + ".bad"), c.damaged);
    fw::UserDefaults reread(file);
    EXPECT_EQ(reread.getIntegerForKey("demoLaunches"), c.launches);
  }
}

TEST(SettingsFile, AnUnwritableLocationIsToleratedAndSaidOnce) {
  TempDir dir;
  // A plain file where the config folder should be: nothing can be created below it (this
  // holds for root too, unlike permission bits).
  writeFile(dir / "not-a-folder", "x");
  struct Case {
    const char* what;
    Env env;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"config folder", {{"XDG_CONFIG_HOME", (dir / "not-a-folder").string()}}, {}},
      {"--store", {}, {"--store", (dir / "not-a-folder" / "settings.txt").string()}},
  };
  for (const Case& c : cases) {
    ProgramResult r = launchDemo(c.env, c.extra);
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(countOf(r.err, "cannot save"), 1) << c.what << "\n" << r.err;
  }
}

// Reads the file as the next launch would; fails the test when it is not a whole settings file.
int counterIn(const std::filesystem::path& file) {
  const std::string text = readFile(file);
  EXPECT_FALSE(text.empty()) << "the settings file is empty";
  EXPECT_EQ(text.back(), '\n') << "the settings file ends mid-line:\n" << text;
  EXPECT_NE(text.find("pad19="), std::string::npos) << "the settings file was cut short:\n" << text;
  fw::UserDefaults store(file);
  return store.getIntegerForKey("counter", -1);
}

TEST(SettingsFile, KillingTheProgramDuringASaveNeverLeavesABrokenFile) {
  TempDir dir;
  const auto file = dir / "settings.txt";
  // Each child saves as fast as it can; a kill lands at a random moment of some save.
  auto saveForever = [&]() {
    fw::UserDefaults store(file);
    int counter = store.getIntegerForKey("counter", 0);
    for (;;) {
      ++counter;
      store.setIntegerForKey("counter", counter);
      store.setBoolForKey("even", counter % 2 == 0);
      for (int k = 0; k < 20; ++k) store.setIntegerForKey("pad" + std::to_string(k), counter * 1000 + k);
      store.flush();
    }
  };
  std::mt19937 rng(20240607);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int last = 0;
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // No output from the child: the kills would cut its lines anyway.
      std::freopen("/dev/null", "w", stderr);
      saveForever();
    }
    if (round == 0) {
      // The first child runs until a save has landed, however busy the machine is; from
      // then on there is always a file that a later kill could break.
      for (int waited = 0; waited < 1000 && !std::filesystem::exists(file); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(file)) << "the file vanished in round " << round;
    const int counter = counterIn(file);
    ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
    EXPECT_GE(counter, last) << "an older file came back in round " << round;
    last = counter;
  }
  EXPECT_GT(last, 0) << "no save ever finished";
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.txt.bad")) << "a save was read as damaged";
}

TEST(SettingsFile, ItsPlaceFollowsTheConfigFolderRules) {
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/kid", "/cfg/fangwick/settings.txt"},
      {nullptr, "/home/kid", "/home/kid/.config/fangwick/settings.txt"},
      {"", "/home/kid", "/home/kid/.config/fangwick/settings.txt"},
      // A relative XDG_CONFIG_HOME is to be ignored.
      {"relative/cfg", "/home/kid", "/home/kid/.config/fangwick/settings.txt"},
  };
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";
  for (const Case& c : cases) {
    if (c.xdg) {
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(fw::defaultSettingsFile(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg) {
    ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
