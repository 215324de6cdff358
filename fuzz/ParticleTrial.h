#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;

namespace fw {
class HeadlessRunner;
}

namespace fuzzing {

// Particle files as given bytes, each read afresh through the engine's loader (what it read
// before is forgotten, so every input is a file of its own) and run in a scene for a few
// frames, each of them stepped and drawn. Pictures the files name come from `assetDir`.
class ParticleTrial {
 public:
  explicit ParticleTrial(const std::filesystem::path& assetDir, int frames = 8);
  ~ParticleTrial();
  ParticleTrial(const ParticleTrial&) = delete;
  ParticleTrial& operator=(const ParticleTrial&) = delete;

  // The most particles alive after any of the frames.
  std::size_t run(std::string_view bytes);

 private:
  std::filesystem::path workDir_;
  std::filesystem::path file_;
  std::unique_ptr<fw::HeadlessRunner> runner_;
  int frames_;
  SDL_Surface* pixels_ = nullptr;
  SDL_Renderer* drawer_ = nullptr;
};

}  // namespace fuzzing
