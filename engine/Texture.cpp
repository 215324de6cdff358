#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Allocation.h"
#include "engine/Engine.h"
#include "engine/RegularFile.h"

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

// Every picture is kept in one format, which drawing into a frame's pixels reads directly.
constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_ARGB8888;

// Magenta and white squares: plainly not art, so a missing file is seen at once.
SDL_Surface* makePlaceholder() {
  constexpr int kSize = TextureCache::kPlaceholderSize;
  constexpr int kCell = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, kPictureFormat);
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

// The kept part of a decoded picture as a surface of its own (the same surface when all is
// kept); null when nothing is kept or it cannot be made.
SDL_Surface* keepOnly(SDL_Surface* whole, const PixelBox& box) {
  if (box.w == whole->w && box.h == whole->h) return whole;
  SDL_Surface* part = nullptr;
  if (box.w > 0 && box.h > 0) {
    part = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, whole->format->format);
    if (part != nullptr) {
      SDL_Rect from{box.x, box.y, box.w, box.h};
      SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
      if (SDL_BlitSurface(whole, &from, part, nullptr) != 0) {
        SDL_FreeSurface(part);
        part = nullptr;
      }
    }
  }
  SDL_FreeSurface(whole);
  return part;
}

// What a picture file's header says: which of the two formats it is and, when the header is
// whole, the picture's size.
struct PictureHeader {
  enum class Kind { Unknown, Png, Jpeg };
  Kind kind = Kind::Unknown;
  bool sized = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The size of a PNG from its first chunk, which must be the header.
void readPngHeader(std::string_view b, PictureHeader& h) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR") return;
  h.width = bigEndian(b, 16, 4);
  h.height = bigEndian(b, 20, 4);
  h.sized = h.width > 0 && h.height > 0;
}

// The size of a JPEG from its frame header (the first SOFn marker), which comes before the
// first scan.
void readJpegHeader(std::string_view b, PictureHeader& h) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return;
    int marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0xD9 || marker == 0xDA) return;  // end of image or a scan: no frame header
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    const std::uint32_t length = bigEndian(b, at, 2);
    if (length < 2) return;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 7 > b.size()) return;
      h.height = bigEndian(b, at + 3, 2);
      h.width = bigEndian(b, at + 5, 2);
      h.sized = h.width > 0 && h.height > 0;
      return;
    }
    at += length;
  }
}

PictureHeader readPictureHeader(std::string_view b) {
  PictureHeader h;
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (b.starts_with(kPngSignature)) {
    h.kind = PictureHeader::Kind::Png;
    readPngHeader(b, h);
  } else if (b.starts_with("\xFF\xD8")) {
    h.kind = PictureHeader::Kind::Jpeg;
    readJpegHeader(b, h);
  }
  return h;
}

// Why a picture of this size is refused; empty when it is within the budget. `said` is
// where the size comes from ("its header says").
std::string overBudget(std::int64_t width, std::int64_t height, const std::string& said) {
  constexpr std::int64_t kSide = TextureCache::kMaxPictureSide;
  constexpr std::int64_t kPixels = TextureCache::kMaxPicturePixels;
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return said + " " + size + ", which no picture has";
  if (width <= kSide && height <= kSide && width * height <= kPixels) return {};
  return said + " " + size + ", more than a picture may have (" + std::to_string(kSide) +
         " a side, " + std::to_string(kPixels >> 20) + " Mpixel)";
}

std::string overBudget(const PictureHeader& h) {
  return overBudget(h.width, h.height, "its header says");
}

// Enough of a file for its header: a PNG's is in its first bytes, a JPEG's follows its
// metadata. A JPEG whose header lies further in is measured when it is decoded.
constexpr std::size_t kHeaderBytes = 64 * 1024;
// No picture within the budget is stored in more.
constexpr std::size_t kMaxPictureFileBytes = std::size_t{TextureCache::kMaxPicturePixels} * 4;

}  // namespace

struct Texture::Decoded {
  SDL_Surface* surface = nullptr;  // owned until taken
  int width = 0;
  int height = 0;
  PixelBox kept;
  PixelBox solid;
  bool opaque = false;
  std::string problem;  // not empty: the picture could not be decoded

  Decoded() = default;
  Decoded(Decoded&& o) noexcept
      : surface(std::exchange(o.surface, nullptr)), width(o.width), height(o.height),
        kept(o.kept), solid(o.solid), opaque(o.opaque), problem(std::move(o.problem)) {}
  Decoded& operator=(Decoded&&) = delete;
  ~Decoded() {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
};

namespace {

// Reads and decodes a picture file into a surface, refusing one whose header asks for more
// pixels than the budget before any are decoded; null with `problem` set when it cannot.
SDL_Surface* loadPictureFile(const std::filesystem::path& path, std::string& problem) {
  const FileBytes file = readRegularFile(path, kMaxPictureFileBytes);
  if (!file.read()) {
    problem = file.why;
    return nullptr;
  }
  const PictureHeader header = readPictureHeader(file.bytes);
  if (header.kind == PictureHeader::Kind::Unknown) {
    problem = "it is neither a PNG nor a JPEG picture";
    return nullptr;
  }
  if (!header.sized) {
    problem = "its header is cut short or damaged";
    return nullptr;
  }
  if (problem = overBudget(header); !problem.empty()) return nullptr;
  const char* type = header.kind == PictureHeader::Kind::Png ? "PNG" : "JPG";
  SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
  SDL_Surface* loaded = rw == nullptr ? nullptr : IMG_LoadTyped_RW(rw, 1, type);
  if (loaded == nullptr) problem = IMG_GetError();
  return loaded;
}

// Converts and trims one decoded picture (owned); safe on any thread (it logs nothing).
Texture::Decoded finishPicture(SDL_Surface* loaded, const std::string& name, bool trim) {
  Texture::Decoded d;
  if (loaded->format->format != kPictureFormat) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, kPictureFormat, 0);
    SDL_FreeSurface(loaded);
    loaded = converted;
    if (loaded == nullptr) {
      d.problem = "cannot convert picture '" + name + "': " + std::string(SDL_GetError());
      return d;
    }
  }
  d.width = loaded->w;
  d.height = loaded->h;
  const PictureShape shape = shapeOf(static_cast<const std::uint32_t*>(loaded->pixels), loaded->w,
                                     loaded->h, loaded->pitch / 4, trim);
  d.kept = shape.kept;
  d.surface = keepOnly(loaded, d.kept);
  if (d.surface == nullptr) d.kept = {};
  d.opaque = d.surface != nullptr && shape.opaque;
  if (d.surface != nullptr) d.solid = shape.solid;
  return d;
}

// Decodes, converts and trims one picture; safe on any thread (it logs nothing).
Texture::Decoded decodePicture(const std::filesystem::path& path, const std::string& name,
                               bool trim) {
  std::string why;
  SDL_Surface* loaded = loadPictureFile(path, why);
  if (loaded == nullptr) {
    Texture::Decoded d;
    d.problem = "cannot decode picture '" + name + "' (" + path.string() + "): " + why;
    return d;
  }
  return finishPicture(loaded, name, trim);
}

}  // namespace

SDL_Surface* loadPicture(const std::filesystem::path& path, std::string& problem) {
  return loadPictureFile(path, problem);
}

Texture::Texture() = default;

namespace {
std::atomic<unsigned long long> framesDrawn{0};
}  // namespace

unsigned long long Texture::drawings() {
  return framesDrawn.load(std::memory_order_relaxed);
}

void Texture::countDrawing() {
  framesDrawn.fetch_add(1, std::memory_order_relaxed);
}

Texture& Texture::settle() {
  if (!decoding.valid() && !undecoded) return *this;
  const auto started = std::chrono::steady_clock::now();
  if (decodedOutside && decoding.valid() &&
      decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // Drawn before the platform's decoder answered: decoded here once if this program can
    // read it, else drawn once the answer is in (its file may still be on its way).
    if (triedHere) return *this;
    triedHere = true;
    Decoded d = decodePicture(source, name, trimSource);
    if (!d.problem.empty()) return *this;
    decoding = {};
    take(std::move(d));
  } else if (decoding.valid()) {
    std::unique_ptr<Decoded> d = decoding.get();
    take(std::move(*d));
  } else {
    undecoded = false;
    take(decodePicture(source, name, trimSource));
    if (Engine::exists()) Engine::get().textures().noteDecodedWhenDrawn(name);
  }
  // Waiting for pixels, or decoding them here, is loading in this frame.
  if (Engine::exists()) {
    Engine::get().textures().addLoadMs(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count());
  }
  return *this;
}

void Texture::take(Decoded d) {
  // Never the same for two decodings, whatever their addresses.
  static std::atomic<unsigned long long> decodings{0};
  pixelsVersion = ++decodings;
  if (released && Engine::exists()) Engine::get().textures().countDecodedAgain();
  released = false;
  if (!d.problem.empty()) {
    // Cached like a real picture, so the file is reported once however often it is asked for.
    logEngine(LogPriority::Warn, d.problem + "; showing a placeholder");
    placeholder = true;
    surface = makePlaceholder();
    if (width == 0 || height == 0) {
      width = TextureCache::kPlaceholderSize;
      height = TextureCache::kPlaceholderSize;
    }
    kept = {0, 0, TextureCache::kPlaceholderSize, TextureCache::kPlaceholderSize};
    opaque = true;
    return;
  }
  width = d.width;
  height = d.height;
  kept = d.kept;
  solid = d.solid;
  opaque = d.opaque;
  surface = std::exchange(d.surface, nullptr);
}

namespace {

// Destroys every GPU copy of a texture, for whichever renderer it was made.
void dropGpuCopies(Texture& t) {
  {
    GpuRegistry& reg = gpuRegistry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.spares.find(&t); it != reg.spares.end()) {
      for (const GpuCopy& c : it->second) SDL_DestroyTexture(c.gpu);
      reg.spares.erase(it);
    }
  }
  t.dropHalfCopy();
  if (t.gpu != nullptr) SDL_DestroyTexture(t.gpu);
  t.gpu = nullptr;
  t.gpuOwner = nullptr;
  t.gpuRows = 0;
}

}  // namespace

Texture::~Texture() {
  dropGpuCopies(*this);
  if (surface != nullptr) SDL_FreeSurface(surface);
}

bool Texture::release() {
  if (placeholder || source.empty()) return false;
  // Never decoded (only sized), or let go already: nothing to let go.
  if (undecoded && surface == nullptr && gpu == nullptr && !decoding.valid()) return true;
  // A decoding under way finishes for nobody: its pixels are not taken.
  decoding = {};
  decodedOutside = false;
  triedHere = false;
  dropGpuCopies(*this);
  if (surface != nullptr) SDL_FreeSurface(surface);
  surface = nullptr;
  pixelsOnGpuOnly = false;
  undecoded = true;
  released = true;
  return true;
}

std::size_t Texture::bytesHeld() const {
  const std::size_t row = static_cast<std::size_t>(kept.w) * 4;
  const std::size_t rows = static_cast<std::size_t>(kept.h);
  std::size_t bytes = surface != nullptr ? row * rows : 0;
  // Pixels being copied: what is on the GPU was given back, if it could be.
  if (copying != nullptr) bytes += row * (rows - static_cast<std::size_t>(rowsGivenBack));
  // A copy counts whole from the moment it is made: a driver sets all of it aside then.
  if (gpu != nullptr) bytes += row * rows;
  return bytes;
}

SDL_Texture* Texture::gpuFor(SDL_Renderer* renderer) {
  if (gpu != nullptr && gpuOwner == renderer && gpuRows == kept.h) return gpu;
  return copyTo(renderer, nullptr) ? gpu : nullptr;
}

void Texture::dropHalfCopy() {
  if (gpu != nullptr && gpuRows < kept.h) {
    SDL_DestroyTexture(gpu);
    gpu = nullptr;
    gpuOwner = nullptr;
    gpuRows = 0;
  }
  // Pixels being copied are of no use to anything else: some of them may be gone.
  if (copying != nullptr) SDL_FreeSurface(copying);
  copying = nullptr;
  rowsGivenBack = 0;
}

bool Texture::copyTo(SDL_Renderer* renderer, const Clock::time_point* until) {
  if (gpu != nullptr && gpuOwner == renderer && gpuRows == kept.h) return true;
  settle();
  if (renderer == nullptr) return false;
  GpuRegistry& reg = gpuRegistry();
  if (gpuOwner != renderer) {
    // Its copy for this renderer, kept while another drew it, is taken back; one half made
    // for another goes.
    std::lock_guard lock(reg.mutex);
    dropHalfCopy();
    std::vector<GpuCopy>& spares = reg.spares[this];
    const auto mine = std::find_if(spares.begin(), spares.end(),
                                   [renderer](const GpuCopy& c) { return c.owner == renderer; });
    if (mine != spares.end()) {
      SDL_Texture* back = mine->gpu;
      spares.erase(mine);
      if (gpu != nullptr) spares.push_back({gpuOwner, gpu});
      gpu = back;
      gpuOwner = renderer;
      gpuRows = kept.h;
      return true;
    }
  }
  const auto started = Clock::now();
  const auto spent = [&started] {
    if (Engine::exists()) {
      Engine::get().textures().addLoadMs(
          std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    }
  };
  if (surface == nullptr && copying == nullptr && pixelsOnGpuOnly) {
    // Wanted by another renderer than the one that has them: decoded again.
    pixelsOnGpuOnly = false;
    take(decodePicture(source, name, trimSource));
  }
  if (surface == nullptr && copying == nullptr) {
    spent();
    return false;
  }
  if (gpu == nullptr || gpuOwner != renderer) {
    std::lock_guard lock(reg.mutex);
    SDL_Surface* from = surface;
    SDL_Texture* made = SDL_CreateTexture(renderer, from->format->format,
                                          SDL_TEXTUREACCESS_STATIC, from->w, from->h);
    int rows = 0;
    if (made == nullptr) {
      // A renderer without this format converts the whole picture at once.
      made = SDL_CreateTextureFromSurface(renderer, from);
      rows = kept.h;
    }
    if (made == nullptr) {
      gpuRefused = true;
      spent();
      return false;
    }
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    // Listed, so that a renderer going away finds its copy; a whole one for another is kept.
    std::vector<GpuCopy>& spares = reg.spares[this];
    if (gpu != nullptr) spares.push_back({gpuOwner, gpu});
    gpu = made;
    gpuOwner = renderer;
    gpuRows = rows;
    if (gpuRows < kept.h && !keepPixels && !placeholder && !source.empty()) {
      // Its pixels go once copied: from now on only this copy reads them, and gives back the
      // rows it has made, so the picture is not held twice while it is made. To anything
      // else it is on the GPU only (and decoded again if wanted elsewhere).
      copying = std::exchange(surface, nullptr);
      pixelsOnGpuOnly = true;
    }
  }
  SDL_Surface* from = copying != nullptr ? copying : surface;
  // Rows go up a band at a time, so that a big picture can be copied across several frames.
  constexpr int kRowsAtOnce = 32;
  while (gpuRows < from->h) {
    const int n = std::min(kRowsAtOnce, from->h - gpuRows);
    const SDL_Rect band{0, gpuRows, from->w, n};
    const auto* rows = static_cast<const Uint8*>(from->pixels) +
                       static_cast<std::ptrdiff_t>(gpuRows) * from->pitch;
    if (SDL_UpdateTexture(gpu, &band, rows, from->pitch) != 0) break;
    gpuRows += n;
    if (until != nullptr && Clock::now() >= *until) break;
  }
  if (copying != nullptr &&
      giveBackPages(copying->pixels, static_cast<std::size_t>(gpuRows) *
                                         static_cast<std::size_t>(copying->pitch))) {
    rowsGivenBack = gpuRows;
  }
  spent();
  if (gpuRows < kept.h) return false;
  if (copying != nullptr) dropHalfCopy();  // the copy is whole: only the pixels go
  if (!keepPixels && !placeholder && !source.empty() && surface != nullptr) {
    SDL_FreeSurface(surface);
    surface = nullptr;
    pixelsOnGpuOnly = true;
  }
  return true;
}

// A picture out with the platform's decoder.
struct TextureCache::Outside {
  std::promise<std::unique_ptr<Texture::Decoded>> promise;
  std::string name;
  bool trim = true;
  // As the picture was sized when asked for; the answer must be of this size.
  int width = 0;
  int height = 0;
  SDL_Surface* pixels = nullptr;  // owned: where the answer's pixels go
  // The answer's shape, when its decoder measured it.
  bool shaped = false;
  PictureShape shape;

  Outside() = default;
  Outside(const Outside&) = delete;
  Outside& operator=(const Outside&) = delete;
  ~Outside() {
    if (pixels != nullptr) SDL_FreeSurface(pixels);
  }
};

TextureCache::TextureCache(std::filesystem::path assetDir) : assetDir_(std::move(assetDir)) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // No threads in this build: pictures decode when asked for.
  const unsigned cores = 0;
#else
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#endif
  for (unsigned i = 0; i < std::min(4u, cores); ++i) {
    workers_.emplace_back([this] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock lock(jobsMutex_);
          jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
          if (jobs_.empty()) break;
          job = std::move(jobs_.front());
          jobs_.pop_front();
        }
        job();
      }
      // SDL keeps per-thread data (its error text) for threads it did not start; free it here.
      SDL_TLSCleanup();
    });
  }
}

TextureCache::~TextureCache() {
  // A picture still out with the platform's decoder gets no pixels now (its texture may
  // outlive the cache).
  for (auto& [ticket, job] : outside_) {
    Texture::Decoded d;
    d.problem = "'" + job->name + "' was not decoded before the pictures went";
    job->promise.set_value(std::make_unique<Texture::Decoded>(std::move(d)));
  }
  {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
  }
  jobsReady_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TextureCache::decodeLater(std::function<void()> job) {
  {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(std::move(job));
  }
  jobsReady_.notify_one();
}

std::size_t TextureCache::bytesHeld() {
  std::size_t bytes = 0;
  for (auto& [name, t] : cache_) {
    if (t->undecoded) continue;
    if (t->decoding.valid() &&
        t->decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      continue;
    }
    t->settle();
    bytes += t->bytesHeld();
  }
  peakBytes_ = std::max(peakBytes_, bytes);
  return bytes;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) {
    it->second->lastAsked = ++asked_;
    return it->second;
  }

  const auto started = std::chrono::steady_clock::now();
  auto texture = std::make_shared<Texture>();
  texture->name = name;
  texture->lastAsked = ++asked_;
  texture->keepPixels = keepPixels_;
  const std::filesystem::path path = assetDir_ / name;
  // A picture the platform's decoder knows is sized by it: its file may still be on its way,
  // and be of a kind only the platform reads.
  int w = 0, h = 0;
  const bool outside = decoder_ != nullptr && !name.empty() && decoder_->size(name, w, h);
  const FileBytes head = name.empty() || outside ? FileBytes{FileBytes::Status::Missing, {}, {}}
                                                 : readRegularFile(path, kHeaderBytes);
  PictureHeader header = readPictureHeader(head.bytes);
  std::string budget;
  if (outside) {
    // Whatever the platform says is checked as a header's size is: it may come from a
    // damaged index.
    budget = overBudget(w, h, "its size is given as");
    header.sized = true;
    header.width = budget.empty() ? static_cast<std::uint32_t>(w) : 0;
    header.height = budget.empty() ? static_cast<std::uint32_t>(h) : 0;
  } else if (header.sized) {
    budget = overBudget(header);
  }
  Texture::Decoded refused;
  if (!outside && head.status == FileBytes::Status::Missing) {
    refused.problem = "missing picture '" + name + "' (" + path.string() + ")";
  } else if (!outside && !head.read() && head.status != FileBytes::Status::TooLarge) {
    refused.problem = "cannot read picture '" + name + "' (" + path.string() + "): " + head.why;
  } else if (!budget.empty()) {
    // Refused from the header alone: decoding would take the memory it asks for first.
    refused.problem = "cannot decode picture '" + name + "' (" + path.string() + "): " + budget;
  }
  if (!refused.problem.empty()) {
    texture->take(std::move(refused));
  } else if (header.sized) {
    // The size is what layout needs now; the pixels follow from a worker, or when first drawn.
    texture->width = static_cast<int>(header.width);
    texture->height = static_cast<int>(header.height);
    texture->source = path;
    texture->trimSource = trim_;
    startDecoding(*texture, outside);
  } else {
    texture->take(decodePicture(path, name, trim_));
  }
  cache_.emplace(name, texture);
  addLoadMs(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
  return texture;
}

void TextureCache::startDecoding(Texture& texture, bool outside) {
  if (sizingOnly_ > 0) {
    texture.undecoded = true;
    return;
  }
  if (outside && decodeAhead_ && decodeOutside(texture)) return;
  if (decodeAhead_ && !workers_.empty()) {
    auto promise = std::make_shared<std::promise<std::unique_ptr<Texture::Decoded>>>();
    texture.decoding = promise->get_future();
    decodeLater([promise, path = texture.source, name = texture.name, trim = texture.trimSource] {
      promise->set_value(std::make_unique<Texture::Decoded>(decodePicture(path, name, trim)));
    });
  } else if (decodeAhead_) {
    texture.take(decodePicture(texture.source, texture.name, texture.trimSource));
  } else {
    texture.undecoded = true;
  }
}

bool TextureCache::decodeOutside(Texture& texture) {
  const unsigned ticket = ++nextTicket_;
  auto job = std::make_shared<Outside>();
  job->name = texture.name;
  job->trim = texture.trimSource;
  job->width = texture.width;
  job->height = texture.height;
  if (!decoder_->start(ticket, texture.name, texture.trimSource)) return false;
  texture.decoding = job->promise.get_future();
  texture.decodedOutside = true;
  outside_.emplace(ticket, std::move(job));
  return true;
}

bool TextureCache::outsideShape(unsigned ticket, int width, int height, const PictureShape* shape) {
  const auto it = outside_.find(ticket);
  if (it == outside_.end()) return false;
  Outside& job = *it->second;
  // Only the size it was asked at, which is within the budget: a damaged or changed file
  // never makes room for more.
  if (width != job.width || height != job.height) {
    failedOutside(ticket, "it was decoded at " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels, not the " +
                              std::to_string(job.width) + " x " + std::to_string(job.height) +
                              " it was sized at");
    return false;
  }
  if (shape != nullptr && !fitsPicture(*shape, width, height)) {
    failedOutside(ticket, "its decoder's answer does not fit the picture");
    return false;
  }
  if (job.pixels != nullptr) SDL_FreeSurface(job.pixels);
  job.pixels = nullptr;
  job.shaped = shape != nullptr;
  if (job.shaped) job.shape = *shape;
  // Room for what is kept: the whole picture when this program trims it itself.
  const PixelBox room = job.shaped ? job.shape.kept : PixelBox{0, 0, width, height};
  if (room.w == 0) return true;
  job.pixels = SDL_CreateRGBSurfaceWithFormat(0, room.w, room.h, 32, kPictureFormat);
  if (job.pixels == nullptr || job.pixels->pitch != room.w * 4) {
    failedOutside(ticket, "no room for its pixels: " + std::string(SDL_GetError()));
    return false;
  }
  return true;
}

unsigned char* TextureCache::outsidePixels(unsigned ticket) {
  const auto it = outside_.find(ticket);
  if (it == outside_.end() || it->second->pixels == nullptr) return nullptr;
  return static_cast<unsigned char*>(it->second->pixels->pixels);
}

void TextureCache::decodedOutside(unsigned ticket) {
  const auto it = outside_.find(ticket);
  if (it == outside_.end()) return;
  const std::shared_ptr<Outside> job = it->second;
  if (job->pixels == nullptr && !(job->shaped && job->shape.kept.w == 0)) {
    failedOutside(ticket, "its pixels never came");
    return;
  }
  outside_.erase(it);
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<Texture::Decoded> d;
  if (job->shaped) {
    // Measured by the decoder with the same code as here: taken as it is.
    d = std::make_unique<Texture::Decoded>();
    d->width = job->width;
    d->height = job->height;
    d->surface = std::exchange(job->pixels, nullptr);
    d->kept = d->surface != nullptr ? job->shape.kept : PixelBox{};
    d->solid = d->surface != nullptr ? job->shape.solid : PixelBox{};
    d->opaque = d->surface != nullptr && job->shape.opaque;
  } else {
    // In the pictures' own format: trimmed and measured as a decoded file is.
    d = std::make_unique<Texture::Decoded>(
        finishPicture(std::exchange(job->pixels, nullptr), job->name, job->trim));
  }
  job->promise.set_value(std::move(d));
  addLoadMs(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
}

void TextureCache::failedOutside(unsigned ticket, const std::string& why) {
  const auto it = outside_.find(ticket);
  if (it == outside_.end()) return;
  Texture::Decoded d;
  d.problem = "cannot decode picture '" + it->second->name + "': " + why;
  it->second->promise.set_value(std::make_unique<Texture::Decoded>(std::move(d)));
  outside_.erase(it);
}

std::shared_ptr<Texture> TextureCache::getAhead(const std::string& name) {
  std::shared_ptr<Texture> t = get(name);
  // Only sized so far, or let go: decoded now.
  if (t->undecoded && decodeAhead_ && sizingOnly_ == 0) {
    t->undecoded = false;
    int w = 0, h = 0;
    startDecoding(*t, decoder_ != nullptr && decoder_->size(name, w, h));
  }
  return t;
}

PictureSet TextureCache::ahead(const std::vector<std::string>& names) {
  PictureSet set;
  set.reserve(names.size());
  for (const std::string& name : names) set.push_back(getAhead(name));
  return set;
}

std::vector<std::string> TextureCache::names() const {
  std::vector<std::string> out;
  out.reserve(cache_.size());
  for (const auto& [name, t] : cache_) out.push_back(name);
  return out;
}

std::vector<TextureCache::Held> TextureCache::held() {
  bytesHeld();  // takes in what the workers have finished
  std::vector<Held> out;
  out.reserve(cache_.size());
  for (const auto& [name, t] : cache_) {
    Held h{name, t->bytesHeld(), "decoded", t.use_count() - 1,
           t->drawnIn != 0 && t->drawnIn == Texture::drawings()};
    if (t->placeholder) {
      h.state = "placeholder";
    } else if (t->decoding.valid()) {
      h.state = "decoding";
      h.bytes = static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4;
    } else if (t->undecoded) {
      h.state = t->released ? "released" : "undecoded";
    }
    out.push_back(std::move(h));
  }
  return out;
}

void TextureCache::release(const std::vector<std::string>& names) {
  if (!releasing_) return;
  bool freed = false;
  for (const std::string& name : names) {
    const auto it = cache_.find(name);
    if (it == cache_.end()) continue;
    Texture& t = *it->second;
    // On show in the latest frame: it goes once it is not.
    if (t.drawnIn != 0 && t.drawnIn == Texture::drawings()) continue;
    const bool holding = !t.undecoded || t.surface != nullptr || t.gpu != nullptr;
    if (t.release() && holding) {
      ++letGo_;
      freed = true;
    }
  }
  if (freed) giveBackFreedMemory();
}

void TextureCache::releaseUnused() {
  releaseUnused(keepBytes_);
}

void TextureCache::releaseUnused(std::size_t keepBytes) {
  bytesHeld();  // takes in what the workers have finished
  // Pixels still being decoded count at their whole size; pictures not decoded cost nothing.
  const auto bytesOf = [](const Texture& t) -> std::size_t {
    if (t.decoding.valid()) {
      return static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
    }
    return t.bytesHeld();
  };
  std::size_t held = 0;
  std::vector<std::pair<unsigned long long, std::string>> unused;
  for (const auto& [name, t] : cache_) {
    held += bytesOf(*t);
    // Placeholders stay: they are small, and a missing file is reported once.
    if (t.use_count() == 1 && !t->placeholder) unused.emplace_back(t->lastAsked, name);
  }
  std::sort(unused.begin(), unused.end());
  bool freed = false;
  for (const auto& [asked, name] : unused) {
    if (held <= keepBytes) break;
    const auto it = cache_.find(name);
    held -= bytesOf(*it->second);
    cache_.erase(it);
    freed = true;
  }
  if (freed) giveBackFreedMemory();
}

void TextureCache::prepareGpu(SDL_Renderer* renderer, double budgetMs) {
  if (renderer == nullptr) return;
  const auto until = Texture::Clock::now() +
                     std::chrono::duration_cast<Texture::Clock::duration>(
                         std::chrono::duration<double, std::milli>(budgetMs));
  std::vector<Texture*> waiting;
  for (const auto& [name, t] : cache_) {
    const bool done = t->gpu != nullptr && t->gpuRows == t->kept.h;
    if (done || t->gpuRefused || t->undecoded) continue;
    if (t->decoding.valid() &&
        t->decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      continue;
    }
    waiting.push_back(t.get());
  }
  // In the order they were asked for, which is the order they are needed in.
  std::sort(waiting.begin(), waiting.end(),
            [](const Texture* a, const Texture* b) { return a->lastAsked < b->lastAsked; });
  const auto ms = [](Texture::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  for (Texture* t : waiting) {
    const auto now = Texture::Clock::now();
    if (now >= until) break;
    const int rowsBefore = t->gpuOwner == renderer ? t->gpuRows : 0;
    const double row = static_cast<double>(t->kept.w) * 4;
    const double expected = row * (t->kept.h - rowsBefore) * copyMsPerByte_;
    // What the copies so far say fits in the time left is copied whole: its pixels and its
    // copy are then never both held once a frame is done. What would fit in a frame's time
    // but not in what is left waits for the next frame, where it goes first. What is too big
    // for any frame goes a band at a time (its copied rows given back as they go), so that no
    // frame waits for it; so does everything until a copy has been timed.
    const bool whole = copyMsPerByte_ > 0 && expected <= ms(until - now);
    if (!whole && copyMsPerByte_ > 0 && expected <= budgetMs) break;
    t->copyTo(renderer, whole ? nullptr : &until);
    const double copied = row * ((t->gpuOwner == renderer ? t->gpuRows : 0) - rowsBefore);
    if (copied >= kCopyBytesMeasured) {
      // The slowest lately: a frame that just went by is what the next one can expect.
      copyMsPerByte_ = std::max(ms(Texture::Clock::now() - now) / copied, copyMsPerByte_ * 0.75);
    }
  }
}

void TextureCache::releaseGpu(SDL_Renderer* owner) {
  GpuRegistry& reg = gpuRegistry();
  std::lock_guard lock(reg.mutex);
  for (auto it = reg.spares.begin(); it != reg.spares.end();) {
    Texture* t = it->first;
    if (t->gpu != nullptr && t->gpuOwner == owner) {
      t->dropHalfCopy();
      if (t->gpu != nullptr) SDL_DestroyTexture(t->gpu);
      t->gpu = nullptr;
      t->gpuOwner = nullptr;
      t->gpuRows = 0;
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
