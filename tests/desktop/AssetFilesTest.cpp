// Every kind of asset the game reads by name, with something other than a file in its place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/backends/sdl/MixerAudioEngine.h"
#include "engine/backends/sdl/PopupText.h"
#include "tests/desktop/Subprocess.h"

namespace {

namespace fs = std::filesystem;

// An engine reading assets from `dir`, its messages on stderr.
fw::Engine::Parts partsFor(const fs::path& dir) {
  fw::Engine::Parts parts;
  parts.assetDir = dir;
  return parts;
}

// A FIFO where an asset should be is said once, by name, and never opened to wait for a
// writer (a window would freeze and ignore its close button). Each read runs in a child with
// a deadline, so a read that blocks fails here instead of hanging the run.
TEST(AssetFiles, AFifoInAnAssetsPlaceIsReportedAndNeverWaitedFor) {
  struct Case {
    const char* kind;
    const char* name;
    std::function<void(const fs::path& dir, const std::string& name)> read;
  };
  const Case cases[] = {
      {"picture", "tooth.png",
       [](const fs::path& dir, const std::string& name) {
         fw::Engine engine(partsFor(dir));
         fw::textures().get(name)->settle();
       }},
      {"particle file", "sparkle.plist",
       [](const fs::path& dir, const std::string& name) {
         fw::Engine engine(partsFor(dir));
         fw::Engine::get().particleFile(name);
       }},
      {"sound", "chime.wav",
       [](const fs::path& dir, const std::string& name) {
         setenv("SDL_AUDIODRIVER", "dummy", 1);
         fw::MixerAudioEngine audio([&dir](const std::string& n) { return dir / n; });
         audio.playEffect(name);
       }},
      {"music", "tune.mp3",
       [](const fs::path& dir, const std::string& name) {
         setenv("SDL_AUDIODRIVER", "dummy", 1);
         fw::MixerAudioEngine audio([&dir](const std::string& n) { return dir / n; });
         audio.playBackgroundMusic(name, true);
       }},
      {"font", "Rounded.ttf",
       [](const fs::path& dir, const std::string& name) {
         fw::PopupText text({dir / name});
         text.rounded();
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0600), 0);
    const ProgramResult r = runInChild([&] { c.read(dir.path(), c.name); }, 30);
    EXPECT_FALSE(r.timedOut) << c.kind << ": reading it waited for a writer";
    EXPECT_EQ(r.exitCode, 0) << c.kind << ": " << r.err;
    EXPECT_EQ(countOf(r.err, "it is a FIFO, not a file"), 1) << c.kind << ": " << r.err;
    EXPECT_NE(r.err.find(c.name), std::string::npos) << c.kind << ": " << r.err;
  }
}

}  // namespace
