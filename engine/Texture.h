#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace fw {

// A decoded picture. The pixels are decoded once; the GPU copy is made on first draw for the
// renderer in use.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  bool placeholder = false;
  SDL_Surface* surface = nullptr;  // owned
  SDL_Texture* gpu = nullptr;      // owned, made for `gpuOwner`
  SDL_Renderer* gpuOwner = nullptr;

  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // The GPU copy for `renderer`, made on first use; null when it cannot be made. Whoever
  // destroys an SDL renderer calls TextureCache::releaseGpu for it first.
  SDL_Texture* gpuFor(SDL_Renderer* renderer);
};

// Pictures by file name, decoded once (PNG and JPG). A missing or undecodable picture gives
// a visible placeholder of fixed size and one log line naming the file.
class TextureCache {
 public:
  static constexpr int kPlaceholderSize = 64;

  explicit TextureCache(std::filesystem::path assetDir);
  std::shared_ptr<Texture> get(const std::string& name);
  bool contains(const std::string& name) const { return cache_.count(name) != 0; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  // Drops GPU copies (the renderer that made them is going away). Covers every texture that
  // has a copy for `owner`, cached here or not.
  void releaseGpu(SDL_Renderer* owner);

 private:
  std::filesystem::path assetDir_;
  std::map<std::string, std::shared_ptr<Texture>> cache_;
};

}  // namespace fw
