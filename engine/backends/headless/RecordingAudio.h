#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/driver/Format.h"

namespace fw {

// Every call becomes a line of the `sounds` log and nothing is played: "music FILE loop=1",
// "musicvolume V", "effect FILE loop=0 id=N", "stop N", "stopall", "effectsvolume V".
class RecordingAudio final : public AudioEngine {
 public:
  using Sink = std::function<void(std::string line)>;

  explicit RecordingAudio(Sink sink) : sink_(std::move(sink)) {}
  // Appends to `lines`, which must outlive the audio engine.
  explicit RecordingAudio(std::vector<std::string>& lines)
      : sink_([&lines](std::string line) { lines.push_back(std::move(line)); }) {}

  void playBackgroundMusic(const std::string& file, bool loop) override {
    sink_("music " + file + " loop=" + (loop ? "1" : "0"));
  }
  void setBackgroundMusicVolume(float volume) override {
    musicVolume_ = volume;
    sink_("musicvolume " + formatNumber(volume));
  }
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  unsigned int playEffect(const std::string& file, bool loop, float, float, float) override {
    const unsigned int id = nextId_++;
    sink_("effect " + file + " loop=" + (loop ? "1" : "0") + " id=" + std::to_string(id));
    return id;
  }
  void stopEffect(unsigned int id) override { sink_("stop " + std::to_string(id)); }
  void stopAllEffects() override { sink_("stopall"); }
  void setEffectsVolume(float volume) override {
    effectsVolume_ = volume;
    sink_("effectsvolume " + formatNumber(volume));
  }
  float getEffectsVolume() const override { return effectsVolume_; }

 private:
  Sink sink_;
  unsigned int nextId_ = 1;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
};

}  // namespace fw
