#pragma once

#include <cstddef>
#include <filesystem>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include <memory>
#include <string>
#include <utility>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace fw {

// Where a picture's kept pixels lie in the whole picture, in pixels from its top-left corner.
struct PixelBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A decoded picture. `width` and `height` are the whole picture's, as the file has it; only
// `kept` of it is stored (the opaque part with a clear rim, when trimmed). The pixels are
// decoded once; the GPU copy is made on first draw for the renderer in use.
struct Texture {
  // The decoded pixels, made by a worker thread while the game goes on.
  struct Decoded;

  std::string name;
  int width = 0;
  int height = 0;
  PixelBox kept;
  // No pixel of it is see-through: it draws without blending.
  bool opaque = false;
  bool placeholder = false;
  SDL_Surface* surface = nullptr;  // owned, the `kept` pixels only
  SDL_Texture* gpu = nullptr;      // owned, made for `gpuOwner`
  SDL_Renderer* gpuOwner = nullptr;

  Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // Waits for pixels still being decoded and takes them in; `kept`, `opaque` and `surface`
  // are read after this. The size is known from the file's header from the start.
  Texture& settle();
  std::future<std::unique_ptr<Decoded>> decoding;
  void take(Decoded d);

  // The GPU copy for `renderer`, made on first use; null when it cannot be made. Whoever
  // destroys an SDL renderer calls TextureCache::releaseGpu for it first.
  SDL_Texture* gpuFor(SDL_Renderer* renderer);
};

// Pictures by file name, decoded once (PNG and JPG). A missing or undecodable picture gives
// a visible placeholder of fixed size and one log line naming the file. Pictures are trimmed
// to their opaque box as they are decoded: the clear border costs memory and fill, and draws
// nothing.
class TextureCache {
 public:
  static constexpr int kPlaceholderSize = 64;

  explicit TextureCache(std::filesystem::path assetDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // Off keeps whole pictures (to compare against); applies to pictures decoded from then on.
  void setTrimming(bool on) { trim_ = on; }
  bool trimming() const { return trim_; }
  std::shared_ptr<Texture> get(const std::string& name);
  bool contains(const std::string& name) const { return cache_.count(name) != 0; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  // Drops GPU copies (the renderer that made them is going away). Covers every texture that
  // has a copy for `owner`, cached here or not.
  void releaseGpu(SDL_Renderer* owner);

  // Bytes of decoded pixels held now (pictures still decoding count when done) and at most
  // so far, as last counted.
  std::size_t bytesHeld();
  std::size_t bytesPeak() const { return peakBytes_; }
  // Time spent decoding pictures and reading asset files since the last take, in ms.
  void addLoadMs(double ms) { loadMs_ += ms; }
  double takeLoadMs() { return std::exchange(loadMs_, 0.0); }

 private:
  std::filesystem::path assetDir_;
  std::map<std::string, std::shared_ptr<Texture>> cache_;
  bool trim_ = true;
  std::size_t peakBytes_ = 0;
  // Decoding threads and their jobs.
  void decodeLater(std::function<void()> job);
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  double loadMs_ = 0;
};

}  // namespace fw
