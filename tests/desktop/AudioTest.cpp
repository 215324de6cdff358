// The mixer engine against SDL's disk audio driver: what the device was given lands in a file
// of 32-bit float stereo samples, so the tests hear what a player would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/backends/sdl/MixerAudioEngine.h"
#include "tests/desktop/Subprocess.h"

namespace {

using namespace std::chrono_literals;

struct Stereo {
  std::vector<int> left, right;
};

int peak(const std::vector<int>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int p = 0;
  for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(int(v[i])));
  return p;
}

class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeToneWav(dir_ / "tone.wav", 0.4, 440));
    ASSERT_TRUE(writeToneWav(dir_ / "short.wav", 0.05, 880));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  std::filesystem::path output() const { return dir_ / "device.raw"; }
  std::unique_ptr<fw::MixerAudioEngine> open() {
    auto audio = std::make_unique<fw::MixerAudioEngine>(
        [this](const std::string& name) { return dir_ / name; });
    EXPECT_TRUE(audio->hasDevice()) << SDL_GetError();
    return audio;
  }
  // Stereo frames written to the device so far.
  std::size_t framesWritten() const {
    std::error_code ec;
    return static_cast<std::size_t>(std::filesystem::file_size(output(), ec)) / 8;
  }
  // In 16-bit units; a float sample past full scale would show as more than 32767.
  Stereo heard() const {
    const std::string raw = readFile(output());
    Stereo s;
    for (std::size_t i = 0; i + 7 < raw.size(); i += 8) {
      auto sample = [&](std::size_t k) {
        float v = 0;
        std::memcpy(&v, raw.data() + k, sizeof v);
        return static_cast<int>(std::lround(v * 32767.0f));
      };
      s.left.push_back(sample(i));
      s.right.push_back(sample(i + 4));
    }
    return s;
  }

  TempDir dir_;
};

// 0.6 of full scale, as the tone is written, lowered by the mix's headroom.
constexpr int kFull = static_cast<int>(19660 * fw::MixerAudioEngine::kHeadroom);

TEST_F(DiskAudio, EffectsReachTheDeviceWithTheirPanAndGain) {
  struct Case {
    float pan, gain, effectsVolume;
    int left, right;  // expected peaks (0: silent)
  };
  const Case cases[] = {
      {0, 1, 1, kFull, kFull},     {-1, 1, 1, kFull, 0},         {1, 1, 1, 0, kFull},
      {0, 0.5f, 1, kFull / 2, kFull / 2}, {0, 1, 0.5f, kFull / 2, kFull / 2}, {0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    {
      auto audio = open();
      audio->setEffectsVolume(c.effectsVolume);
      audio->playEffect("tone.wav", false, 1, c.pan, c.gain);
      std::this_thread::sleep_for(250ms);
    }
    const Stereo s = heard();
    const std::string what = "pan " + std::to_string(c.pan) + " gain " + std::to_string(c.gain) +
                             " volume " + std::to_string(c.effectsVolume);
    EXPECT_NEAR(peak(s.left), c.left, c.left / 10 + 40) << what;
    EXPECT_NEAR(peak(s.right), c.right, c.right / 10 + 40) << what;
  }
}

TEST_F(DiskAudio, StoppingAnEffectByIdSilencesOnlyThatOne) {
  std::size_t stoppedAt = 0;
  unsigned int left = 0;
  unsigned int right = 0;
  {
    auto audio = open();
    left = audio->playEffect("tone.wav", true, 1, -1, 1);
    right = audio->playEffect("tone.wav", true, 1, 1, 1);
    EXPECT_NE(left, right);
    std::this_thread::sleep_for(150ms);
    audio->stopEffect(left);
    stoppedAt = framesWritten();
    EXPECT_FALSE(audio->isPlaying(left));
    EXPECT_TRUE(audio->isPlaying(right));
    std::this_thread::sleep_for(600ms);  // longer than the tone: the right one loops
    EXPECT_TRUE(audio->isPlaying(right));
  }
  const Stereo s = heard();
  // What was already mixed when stop was called still plays out: allow a few buffers.
  const std::size_t after = stoppedAt + 4 * 1024;
  ASSERT_GT(s.left.size(), after + 44100 / 4) << "the device was not fed";
  EXPECT_GT(peak(s.left, 0, stoppedAt), kFull / 2);
  EXPECT_EQ(peak(s.left, after), 0) << "the stopped effect is still heard";
  EXPECT_GT(peak(s.right, s.right.size() - 44100 / 10), kFull / 2) << "the looping effect stopped";
}

TEST_F(DiskAudio, StopAllEndsLoopsAndEffectsVolumeReachesPlayingSounds) {
  std::size_t quietFrom = 0;
  std::size_t stoppedAt = 0;
  {
    auto audio = open();
    const unsigned int a = audio->playEffect("short.wav", true);
    const unsigned int b = audio->playEffect("short.wav", true);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(audio->isPlaying(a));
    audio->setEffectsVolume(0);
    quietFrom = framesWritten();
    std::this_thread::sleep_for(200ms);
    audio->setEffectsVolume(1);
    std::this_thread::sleep_for(150ms);
    audio->stopAllEffects();
    stoppedAt = framesWritten();
    EXPECT_FALSE(audio->isPlaying(a));
    EXPECT_FALSE(audio->isPlaying(b));
    std::this_thread::sleep_for(200ms);
  }
  const Stereo s = heard();
  const std::size_t slack = 4 * 1024;
  EXPECT_EQ(peak(s.left, quietFrom + slack, quietFrom + slack + 2048), 0) << "volume 0 still heard";
  EXPECT_GT(peak(s.left, stoppedAt - 2048, stoppedAt), 0) << "volume 1 did not come back";
  EXPECT_EQ(peak(s.left, stoppedAt + slack), 0) << "stopAll left something playing";
}

TEST_F(DiskAudio, MusicLoopsAtItsVolume) {
  std::size_t quietFrom = 0;
  {
    auto audio = open();
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    audio->playBackgroundMusic("short.wav", true);
    std::this_thread::sleep_for(400ms);  // eight times the tune's length
    audio->setBackgroundMusicVolume(0);
    quietFrom = framesWritten();
    std::this_thread::sleep_for(200ms);
  }
  const Stereo s = heard();
  ASSERT_GT(quietFrom, 2048u);
  const int looped = peak(s.left, quietFrom - 2048, quietFrom);
  EXPECT_NEAR(looped, kFull / 2, kFull / 8) << "the music did not loop at half volume";
  EXPECT_EQ(peak(s.left, quietFrom + 4 * 1024), 0);
}

TEST_F(DiskAudio, ManyLoudSoundsAtOnceStayBelowFullScale) {
  {
    auto audio = open();
    audio->playBackgroundMusic("tone.wav", true);
    // Eight tones in phase would reach almost five times full scale unlimited.
    for (int i = 0; i < 8; ++i) audio->playEffect("tone.wav", true);
    std::this_thread::sleep_for(300ms);
  }
  const Stereo s = heard();
  ASSERT_GT(s.left.size(), 4096u);
  const int limit = static_cast<int>(fw::MixerAudioEngine::kCeiling * 32767) + 1;
  EXPECT_LE(peak(s.left), limit);
  EXPECT_LE(peak(s.right), limit);
  EXPECT_GT(peak(s.left), limit * 9 / 10) << "the limiter held the sound down too far";
}

// A write the device cannot make (a full disk for this driver; a vanished sound server or an
// unplugged card elsewhere) makes SDL give the device up: its thread lives on and writes
// nothing more. The engine opens it again and the music and the loops go on.
TEST_F(DiskAudio, ALostDeviceIsOpenedAgainAndMusicAndLoopsGoOn) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit normal{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &normal), 0);
  rlimit small = normal;
  small.rlim_cur = 44100 / 4 * 8;  // a quarter of a second
  auto audio = open();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  audio->playBackgroundMusic("short.wav", true);
  const unsigned int loop = audio->playEffect("tone.wav", true, 1, 1, 1);
  std::size_t stuck = 0;
  for (int i = 0; i < 40 && stuck < 3; ++i) {
    const std::size_t before = framesWritten();
    std::this_thread::sleep_for(50ms);
    stuck = framesWritten() == before && before > 0 ? stuck + 1 : 0;
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &normal), 0);
  ASSERT_GE(stuck, 3u) << "the device was never lost";
  const std::size_t lostAt = framesWritten();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(framesWritten(), lostAt) << "a lost device still wrote";

  for (int i = 0; i < 20 && audio->reopenCount() == 0; ++i) {
    audio->update();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(audio->reopenCount(), 1);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(audio->isPlaying(loop));
  audio.reset();
  // The device file starts again from the moment the device was opened again.
  const Stereo s = heard();
  ASSERT_GT(s.left.size(), 44100u / 5) << "nothing was written after the device came back";
  EXPECT_GT(peak(s.left, s.left.size() - 4096), kFull / 2) << "the music did not come back";
  EXPECT_GT(peak(s.right, s.right.size() - 4096), kFull) << "the loop did not come back";
}

// A device lost again as soon as it is opened (this driver on a full disk) is opened again
// at once the first time, then after longer and longer waits, and that is said once: no
// flood of messages and reopenings, each with SDL's own lines.
TEST_F(DiskAudio, ADeviceThatKeepsFailingIsTriedLessOftenAndSaidOnce) {
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  testing::internal::CaptureStderr();
  int reopensWhileWaiting = 0;
  int laterReopens = 0;
  bool waited = false;
  {
    auto audio = open();
    audio->playBackgroundMusic("short.wav", true);
    using Clock = std::chrono::steady_clock;
    const auto updateWhile = [&](Clock::duration most, const std::function<bool()>& going) {
      for (const auto start = Clock::now(); Clock::now() - start < most && going();) {
        audio->update();
        std::this_thread::sleep_for(10ms);
      }
    };
    // Lost, opened again at once, lost again: then it waits, closed.
    updateWhile(10s, [&] { return audio->reopenCount() < 1 || audio->hasDevice(); });
    waited = audio->reopenCount() == 1 && !audio->hasDevice();
    // Less than the first wait: no try yet.
    updateWhile(1500ms, [] { return true; });
    reopensWhileWaiting = audio->reopenCount();
    // The waits do end: it is tried again.
    updateWhile(10s, [&] { return audio->reopenCount() < 2; });
    laterReopens = audio->reopenCount();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(waited) << err;
  EXPECT_EQ(reopensWhileWaiting, 1) << err;
  EXPECT_EQ(laterReopens, 2) << err;
  EXPECT_EQ(countOf(err, "the sound device was lost"), 1) << err;
  EXPECT_EQ(countOf(err, "cannot open the sound device"), 0) << err;
}

TEST_F(DiskAudio, WhenEveryChannelIsBusyTheOldestMakesRoom) {
  auto audio = open();
  std::vector<unsigned int> ids;
  for (int i = 0; i < fw::MixerAudioEngine::kChannels + 8; ++i) {
    ids.push_back(audio->playEffect("tone.wav", true, 1, 0, 0.1f));
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(audio->isPlaying(ids[i]), i >= 8) << "effect " << i;
  }
  audio->stopAllEffects();
  const unsigned int after = audio->playEffect("tone.wav", true);
  EXPECT_TRUE(audio->isPlaying(after)) << "no channel came free after stopping everything";
}

TEST_F(DiskAudio, AMissingSoundIsReportedOnceAndStillGetsAnId) {
  testing::internal::CaptureStderr();
  std::vector<unsigned int> ids;
  {
    auto audio = open();
    for (int i = 0; i < 3; ++i) ids.push_back(audio->playEffect("nothing-here.mp3"));
    ids.push_back(audio->playEffect("tone.wav"));
    audio->playBackgroundMusic("no-music.mp3", true);
    audio->stopEffect(ids[0]);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(countOf(err, "missing sound 'nothing-here.mp3'"), 1) << err;
  EXPECT_EQ(countOf(err, "missing music 'no-music.mp3'"), 1) << err;
  EXPECT_EQ(countOf(err, "tone.wav"), 0) << err;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids repeat";
}

TEST(SilentAudio, WithoutADeviceTheGamePlaysSilentlyAndIsToldOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  {
    fw::MixerAudioEngine audio([](const std::string& n) { return std::filesystem::path(n); });
    EXPECT_FALSE(audio.hasDevice());
    const unsigned int a = audio.playEffect("x.mp3", true);
    const unsigned int b = audio.playEffect("x.mp3");
    EXPECT_NE(a, b);
    audio.stopEffect(a);
    audio.stopAllEffects();
    audio.playBackgroundMusic("m.mp3", true);
    audio.setEffectsVolume(0.25f);
    audio.setBackgroundMusicVolume(0.75f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.75f);
    audio.pauseAll();
    audio.resumeAll();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(countOf(err, "no sound device"), 1) << err;
  EXPECT_EQ(countOf(err, "x.mp3"), 0) << "nothing else should be said: " << err;
}

}  // namespace
