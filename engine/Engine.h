#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Texture.h"
#include "engine/UserDefaults.h"

namespace fw {

struct ParticleConfig;

// Everything the game reaches through the engine, for one run. A backend builds it with its
// own audio, store and platform; exactly one exists at a time and the free functions below
// reach it.
class Engine {
 public:
  struct Parts {
    std::unique_ptr<AudioEngine> audio;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<Platform> platform;
    std::filesystem::path assetDir;
    std::uint64_t seed = 1;
    bool trimPictures = true;  // off: whole pictures, to compare drawing against
    // Off when no frame is drawn unless asked for: pictures then decode only when drawn.
    bool decodePicturesAhead = true;
  };

  explicit Engine(Parts parts);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; calling it when none exists is a programming error.
  static Engine& get();
  static bool exists();

  Director& director() { return *director_; }
  AudioEngine& audio() { return *audio_; }
  UserDefaults& userDefaults() { return *userDefaults_; }
  Platform& platform() { return *platform_; }
  Random& random() { return random_; }
  TextureCache& textures() { return textures_; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  // Particle systems made so far in this run (each seeds its own generator from it).
  std::uint64_t countParticleSystem() { return particleSystems_++; }
  // Full path of an asset file by name.
  std::filesystem::path assetPath(const std::string& name) const { return assetDir_ / name; }
  // A particle file by name, read once; null when it cannot be read (said once, when read).
  std::shared_ptr<const ParticleConfig> particleFile(const std::string& plist);
  // Forgets the particle files read so far: a file changed on disk is read again.
  void forgetParticleFiles() { particleFiles_.clear(); }

 private:
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<UserDefaults> userDefaults_;
  std::unique_ptr<Platform> platform_;
  std::filesystem::path assetDir_;
  Random random_;
  TextureCache textures_;
  std::uint64_t particleSystems_ = 0;
  std::map<std::string, std::shared_ptr<const ParticleConfig>> particleFiles_;
  std::unique_ptr<Director> director_;
};

inline Director& director() { return Engine::get().director(); }
inline AudioEngine& audio() { return Engine::get().audio(); }
inline UserDefaults& userDefaults() { return Engine::get().userDefaults(); }
inline Platform& platform() { return Engine::get().platform(); }
inline Random& random() { return Engine::get().random(); }
inline TextureCache& textures() { return Engine::get().textures(); }

// Engine messages (a missing picture, a broken particle file): one line through the platform log.
void logEngine(LogPriority priority, const std::string& text);

}  // namespace fw
