#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace fw {

namespace {

struct GpuCopy {
  SDL_Renderer* owner;
  SDL_Texture* gpu;
};

// Every texture with a GPU copy, with the copies it keeps for renderers other than the one it
// drew for last. Then a renderer going away can take back every copy it made, including those
// of textures no cache knows (a sprite may outlive its cache), and drawing with two renderers
// in turn (a window and an offscreen shot) neither leaks nor re-uploads.
struct GpuRegistry {
  std::mutex mutex;
  std::unordered_map<Texture*, std::vector<GpuCopy>> spares;
};

GpuRegistry& gpuRegistry() {
  static GpuRegistry registry;
  return registry;
}

// Magenta and white squares: plainly not art, so a missing file is seen at once.
SDL_Surface* makePlaceholder() {
  constexpr int kSize = TextureCache::kPlaceholderSize;
  constexpr int kCell = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (s == nullptr) return nullptr;
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
  for (int y = 0; y < kSize; y += kCell) {
    for (int x = 0; x < kSize; x += kCell) {
      SDL_Rect cell{x, y, kCell, kCell};
      SDL_FillRect(s, &cell, ((x / kCell + y / kCell) % 2 == 0) ? magenta : white);
    }
  }
  return s;
}

}  // namespace

Texture::~Texture() {
  {
    GpuRegistry& reg = gpuRegistry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.spares.find(this); it != reg.spares.end()) {
      for (const GpuCopy& c : it->second) SDL_DestroyTexture(c.gpu);
      reg.spares.erase(it);
    }
  }
  if (gpu != nullptr) SDL_DestroyTexture(gpu);
  if (surface != nullptr) SDL_FreeSurface(surface);
}

SDL_Texture* Texture::gpuFor(SDL_Renderer* renderer) {
  if (gpu != nullptr && gpuOwner == renderer) return gpu;
  if (surface == nullptr || renderer == nullptr) return nullptr;
  GpuRegistry& reg = gpuRegistry();
  std::lock_guard lock(reg.mutex);
  std::vector<GpuCopy>& spares = reg.spares[this];
  if (gpu != nullptr) spares.push_back({gpuOwner, gpu});
  gpu = nullptr;
  gpuOwner = nullptr;
  for (auto it = spares.begin(); it != spares.end(); ++it) {
    if (it->owner == renderer) {
      gpu = it->gpu;
      gpuOwner = renderer;
      spares.erase(it);
      return gpu;
    }
  }
  gpu = SDL_CreateTextureFromSurface(renderer, surface);
  if (gpu == nullptr) {
    if (spares.empty()) reg.spares.erase(this);
    return nullptr;
  }
  gpuOwner = renderer;
  SDL_SetTextureScaleMode(gpu, SDL_ScaleModeLinear);
  return gpu;
}

TextureCache::TextureCache(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;

  auto texture = std::make_shared<Texture>();
  texture->name = name;
  const std::filesystem::path path = assetDir_ / name;
  std::error_code ec;
  SDL_Surface* loaded = nullptr;
  std::string problem;
  if (name.empty() || !std::filesystem::is_regular_file(path, ec)) {
    problem = "missing picture '" + name + "' (" + path.string() + ")";
  } else {
    loaded = IMG_Load(path.string().c_str());
    if (loaded == nullptr) {
      problem = "cannot decode picture '" + name + "' (" + path.string() + "): " + IMG_GetError();
    }
  }

  if (loaded != nullptr) {
    texture->surface = loaded;
    texture->width = loaded->w;
    texture->height = loaded->h;
  } else {
    // Cached like a real picture, so the file is reported once however often it is asked for.
    logEngine(LogPriority::Warn, problem + "; showing a placeholder");
    texture->placeholder = true;
    texture->surface = makePlaceholder();
    texture->width = kPlaceholderSize;
    texture->height = kPlaceholderSize;
  }
  cache_.emplace(name, texture);
  return texture;
}

void TextureCache::releaseGpu(SDL_Renderer* owner) {
  GpuRegistry& reg = gpuRegistry();
  std::lock_guard lock(reg.mutex);
  for (auto it = reg.spares.begin(); it != reg.spares.end();) {
    Texture* t = it->first;
    if (t->gpu != nullptr && t->gpuOwner == owner) {
      SDL_DestroyTexture(t->gpu);
      t->gpu = nullptr;
      t->gpuOwner = nullptr;
    }
    std::vector<GpuCopy>& spares = it->second;
    std::erase_if(spares, [owner](const GpuCopy& c) {
      if (c.owner != owner) return false;
      SDL_DestroyTexture(c.gpu);
      return true;
    });
    it = (t->gpu == nullptr && spares.empty()) ? reg.spares.erase(it) : std::next(it);
  }
}

}  // namespace fw
