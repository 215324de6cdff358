#pragma once

#include <string>

#include "engine/AudioEngine.h"

namespace fw {

// Plays nothing and remembers the volumes; every effect still gets an id of its own. The
// engine's sound when a backend gives none, and the tests' when sound is beside the point.
class SilentAudio final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string&, bool) override {}
  void setBackgroundMusicVolume(float volume) override { music_ = volume; }
  float getBackgroundMusicVolume() const override { return music_; }
  unsigned int playEffect(const std::string&, bool, float, float, float) override { return ++id_; }
  void stopEffect(unsigned int) override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float volume) override { effects_ = volume; }
  float getEffectsVolume() const override { return effects_; }

 private:
  float music_ = 1;
  float effects_ = 1;
  unsigned int id_ = 0;
};

}  // namespace fw
