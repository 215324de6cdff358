/*
 * Builds the one engine of a run from the parts a backend supplies, filling gaps with defaults,
 * and publishes it through a file-wide pointer that get() and exists() read. The constructor sets
 * that pointer last, and the destructor clears it only after the director has gone, so scene
 * destructors can still reach sound, store and platform. Particle files are read on first request
 * and then served from a map.
 */
#include "engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/ParticleSystem.h"
#include "engine/ProgramName.h"
#include "engine/SilentAudio.h"

namespace fw {

namespace {

Engine* current = nullptr;

// A platform for engines a backend left it out of (tools, tests): messages go to stderr.
class StderrPlatform final : public Platform {
 public:
  void messageBox(const std::string& message, const std::string& title) override {
    std::cerr << title << ": " << message << '\n';
  }
  void openUrl(const std::string&) override {}
  void share(const ShareRequest&) override {}
  void log(LogPriority, const std::string& tag, const std::string& text) override {
    std::cerr << tag << ": " << text << '\n';
  }
};

[[noreturn]] void noEngine() {
  std::fprintf(stderr,
               "%s: the engine was used while none exists (before start-up or after shutdown)\n",
               programName());
  std::abort();
}

}  // namespace

const char* programName() { return FW_PROGRAM_NAME; }
const char* programTitle() { return FW_PROGRAM_TITLE; }

// Members are initialised in the order the class declares them. assetDir_ must stay ahead of
// textures_, which is built from the member because parts.assetDir has been moved from by then.
Engine::Engine(Parts parts)
    : audio_(parts.audio ? std::move(parts.audio) : std::make_unique<SilentAudio>()),
      userDefaults_(parts.userDefaults ? std::move(parts.userDefaults)
                                       : std::make_unique<UserDefaults>()),
      platform_(parts.platform ? std::move(parts.platform) : std::make_unique<StderrPlatform>()),
      assetDir_(std::move(parts.assetDir)),
      random_(parts.seed),
      textures_(assetDir_),
      director_(std::make_unique<Director>()) {
  textures_.setTrimming(parts.trimPictures);
  textures_.setDecodingAhead(parts.decodePicturesAhead);
  // The director calls this at the end of a frame, after emptying its graveyard, so the replaced
  // scene's deferred release has already happened.
  director_->onSceneFreed([this] { textures_.releaseUnused(); });
  if (current != nullptr) {
    std::fprintf(stderr, "%s: a second engine was created while one exists\n", programName());
    std::abort();
  }
  current = this;
}

Engine::~Engine() {
  // The scenes go first, while sound, store and platform are still there for their destructors.
  director_.reset();
  current = nullptr;
}

std::shared_ptr<const ParticleConfig> Engine::particleFile(const std::string& plist) {
  if (auto it = particleFiles_.find(plist); it != particleFiles_.end()) return it->second;
  const auto started = std::chrono::steady_clock::now();
  std::shared_ptr<const ParticleConfig> config;
  if (std::optional<ParticleConfig> read = loadParticleConfig(assetPath(plist).string())) {
    config = std::make_shared<const ParticleConfig>(std::move(*read));
  }
  textures_.addLoadMs(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  // A failed read is stored too, as null, so the file is not tried again until
  // forgetParticleFiles().
  particleFiles_.emplace(plist, config);
  return config;
}

Engine& Engine::get() {
  if (current == nullptr) noEngine();
  return *current;
}

bool Engine::exists() {
  return current != nullptr;
}

void logEngine(LogPriority priority, const std::string& text) {
  // Without an engine platform() would abort, so early and late messages go straight to stderr.
  if (Engine::exists()) {
    platform().log(priority, programName(), text);
  } else {
    std::cerr << programName() << ": " << text << '\n';
  }
}

}  // namespace fw
