#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace fw {

// Music and effects through SDL2_mixer. Sounds are decoded once and kept. Without a sound
// device everything still answers (ids, volumes) and nothing is heard; that is said once.
// Pitch is not supported by the mixer and is ignored.
//
// The mix is summed in 32-bit float (so the device gets float samples), every sound is
// lowered by kHeadroom and a limiter keeps the sum below kCeiling: music and several effects
// at once never clip, and their levels relative to each other stay as the game sets them.
// A sound device that goes away (unplugged, a sound server restarted, a write error) is
// opened again by update(); the music and the looping effects pick up again. One that keeps
// failing is tried less and less often, and that is said once.
class MixerAudioEngine final : public AudioEngine {
 public:
  static constexpr int kChannels = 32;
  static constexpr float kHeadroom = 0.6f;
  static constexpr float kCeiling = 0.89f;  // -1 dBFS

  // Sound names are resolved through `resolve` (default: the current engine's asset folder).
  using Resolver = std::function<std::filesystem::path(const std::string& name)>;
  explicit MixerAudioEngine(Resolver resolve = {});
  ~MixerAudioEngine() override;
  MixerAudioEngine(const MixerAudioEngine&) = delete;
  MixerAudioEngine& operator=(const MixerAudioEngine&) = delete;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                          float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned int id) override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }

  // The whole program goes quiet while it is in the background, and picks up where it was.
  void pauseAll();
  void resumeAll();

  // Call once a frame on the main thread: opens the device again after it was lost.
  void update();

  bool hasDevice() const { return open_; }
  // How often the device was lost and opened again.
  int reopenCount() const { return reopens_; }
  // Whether the effect with this id is still sounding.
  bool isPlaying(unsigned int id) const;
  // Mixer volume (0..128) and stereo placement (0..255 each side) of an effect's channel.
  static int channelVolume(float gain, float effectsVolume);
  static void panToSides(float pan, int& left, int& right);

 private:
  struct Slot {
    unsigned int id = 0;
    float gain = 1;
    float pan = 0;
    bool loop = false;
    std::string file;
  };
  // Called on the audio thread after the channels are mixed.
  struct Limiter {
    float gain = 1;
    static void process(void* self, unsigned char* stream, int bytes);
  };
  bool openDevice();
  void closeDevice();
  void reopen();
  std::uint64_t retryDelay() const;
  bool startOn(int ch, Mix_Chunk* c, const Slot& slot);
  Mix_Chunk* chunk(const std::string& file);
  Mix_Music* music(const std::string& file);
  std::string soundBytes(const std::string& kind, const std::string& file) const;
  std::filesystem::path resolve(const std::string& file) const;
  int freeChannel();

  Resolver resolve_;
  bool open_ = false;
  // Set by SDL's event watch (on whichever thread reports the loss), read by update().
  std::atomic<bool> lost_{false};
  int reopens_ = 0;
  std::uint64_t retryAt_ = 0;
  std::uint64_t openedAt_ = 0;
  // Losses soon after opening and failed opens in a row; they space out the tries.
  int failures_ = 0;
  bool toldCannotOpen_ = false;
  Limiter limiter_;
  std::string musicFile_;
  bool musicLoop_ = false;
  bool paused_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  unsigned int nextId_ = 0;
  std::vector<Slot> slots_;
  // A null entry remembers a sound that could not be loaded, so it is reported once.
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> musics_;
  // The files of the loaded music, which it plays from.
  std::map<std::string, std::string> musicBytes_;
};

}  // namespace fw
