#pragma once

#include <string>

namespace fw {

// Background music and sound effects.
class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float getBackgroundMusicVolume() const = 0;
  // Returns an id unique for the run, to stop this effect by.
  virtual unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                  float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(unsigned int id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float getEffectsVolume() const = 0;
};

}  // namespace fw
