#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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

#include "engine/PictureShape.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace fw {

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
  // Inside this box (in the whole picture's pixels, within `kept`) the picture hides what is
  // under it, even smoothly scaled; empty when no such part is worth it.
  PixelBox solid;
  // No pixel of it is see-through: it draws without blending.
  bool opaque = false;
  bool placeholder = false;
  SDL_Surface* surface = nullptr;  // owned, the `kept` pixels only
  // Which decoding `surface` holds: a frame that kept the pixels a picture made can tell
  // they are still the same ones.
  unsigned long long pixelsVersion = 0;
  SDL_Texture* gpu = nullptr;      // owned, made for `gpuOwner`
  SDL_Renderer* gpuOwner = nullptr;
  bool gpuRefused = false;  // the renderer could not make a copy (too big, out of memory)

  Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // Waits for pixels still being decoded and takes them in; `kept`, `opaque` and `surface`
  // are read after this. The size is known from the file's header from the start.
  Texture& settle();
  std::future<std::unique_ptr<Decoded>> decoding;
  void take(Decoded d);
  // The file it is decoded from: when first drawn, if nothing decoded it ahead (`undecoded`),
  // and again for another renderer once its pixels have gone to the GPU.
  std::filesystem::path source;
  bool trimSource = true;
  bool undecoded = false;
  // Once copied to the GPU the pixels go (`surface` is null); another renderer's copy decodes
  // them again from `source`.
  bool keepPixels = true;
  bool pixelsOnGpuOnly = false;
  // Bytes of pixels held, in memory and on the GPU.
  std::size_t bytesHeld() const;
  // Lets the pixels and every GPU copy go; the size, kept box and look stay known, and the
  // pixels are decoded again from `source` when next asked for or drawn. False (nothing
  // changes) for a picture that cannot be decoded again (a placeholder, one without a file).
  bool release();
  bool released = false;  // let go by release() and not decoded again since
  // The frame that last drew it (see drawings()): a picture on show is not let go.
  unsigned long long drawnIn = 0;
  // Frames drawn so far; the director counts one as it begins drawing each.
  static unsigned long long drawings();
  static void countDrawing();
  // When it was last asked for (the cache's count), for releasing the longest unused first.
  unsigned long long lastAsked = 0;
  // Being decoded by the platform's PictureDecoder, which answers in its own time: a draw
  // before that does not wait for it.
  bool decodedOutside = false;
  bool triedHere = false;

  // The GPU copy for `renderer`, made on first use; null when it cannot be made. Whoever
  // destroys an SDL renderer calls TextureCache::releaseGpu for it first.
  SDL_Texture* gpuFor(SDL_Renderer* renderer);
  // Makes, or goes on making, the copy for `renderer` until it is whole or `until` (if given)
  // has passed; true when it is whole. A copy is made a band of rows at a time.
  using Clock = std::chrono::steady_clock;
  bool copyTo(SDL_Renderer* renderer, const Clock::time_point* until);
  int gpuRows = 0;  // rows of `kept` in `gpu` so far
  // Pixels not kept after upload, while `gpu` is made from them (`surface` is null then): the
  // rows already copied are given back to the system as they go (`rowsGivenBack` of them).
  SDL_Surface* copying = nullptr;
  int rowsGivenBack = 0;
  // Destroys a copy not yet whole, with the pixels it was being made from.
  void dropHalfCopy();
};

// A PNG or JPEG file decoded as it is, within the cache's pixel budget; null with `problem`
// saying why when it cannot be. The caller frees the surface.
SDL_Surface* loadPicture(const std::filesystem::path& path, std::string& problem);

// Pictures held ready: for a screen about to be built, or what a scene shows late in its life.
using PictureSet = std::vector<std::shared_ptr<Texture>>;

// Decodes pictures away from the game's thread where the platform offers it (the browser's own
// decoders). `size` gives a picture's size before its file is there: it may still be on its
// way, and is then not missing. `start` begins decoding (`trim`: its clear border goes, for
// a decoder that measures the picture's shape); the answer comes later, on the game's thread,
// through TextureCache::outsideShape ... decodedOutside or failedOutside with the same ticket.
// False from `start`: the picture is decoded here as usual.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  virtual bool size(const std::string& name, int& width, int& height) = 0;
  virtual bool start(unsigned ticket, const std::string& name, bool trim) = 0;
};

// Pictures by file name, decoded once (PNG and JPG). A missing or undecodable picture gives
// a visible placeholder of fixed size and one log line naming the file; so does one whose
// header asks for more pixels than kMaxPictureSide a side or kMaxPicturePixels in all, before
// anything is decoded. Pictures are trimmed
// to their opaque box as they are decoded: the clear border costs memory and fill, and draws
// nothing.
class TextureCache {
 public:
  static constexpr int kPlaceholderSize = 64;
  // Well above the game's largest picture (2000 x 1024), well below what a header may claim.
  static constexpr std::uint32_t kMaxPictureSide = 8192;
  static constexpr std::uint32_t kMaxPicturePixels = std::uint32_t{32} << 20;

  explicit TextureCache(std::filesystem::path assetDir);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  // Off keeps whole pictures (to compare against); applies to pictures decoded from then on.
  void setTrimming(bool on) { trim_ = on; }
  bool trimming() const { return trim_; }
  // Decoding starts when a picture is asked for (on), or only when it is first drawn (off:
  // nothing draws, so pixels would be decoded for nobody).
  void setDecodingAhead(bool on) { decodeAhead_ = on; }
  // Off: pictures asked for from then on let their pixels go once they are on the GPU (a
  // window draws only through its renderer's copies).
  void setPixelsKeptAfterUpload(bool on) { keepPixels_ = on; }
  std::shared_ptr<Texture> get(const std::string& name);
  // While one lives, pictures asked for are only sized, not decoded: a screen that builds all
  // its nodes at once then says itself what to decode ahead (asking again, or ahead()), and
  // the rest is decoded when first drawn.
  class SizingOnly {
   public:
    explicit SizingOnly(TextureCache& cache) : cache_(cache) { ++cache_.sizingOnly_; }
    ~SizingOnly() { --cache_.sizingOnly_; }
    SizingOnly(const SizingOnly&) = delete;
    SizingOnly& operator=(const SizingOnly&) = delete;

   private:
    TextureCache& cache_;
  };
  // Asks for a picture to be drawn soon: as get(), and one only sized so far or let go is
  // decoded now (as get() decodes a picture it has not seen, decoding ahead as set).
  std::shared_ptr<Texture> getAhead(const std::string& name);
  // Asks for every named picture now (getAhead), so that it is decoded before it is drawn; the
  // set keeps them while its owner needs them.
  PictureSet ahead(const std::vector<std::string>& names);
  // Forgets pictures that only the cache still holds, the longest unused first, until no more
  // than keepBytes() of pixels are held; pictures in use are never released. The engine does
  // this whenever a scene has gone.
  void releaseUnused();
  // The same within `keepBytes` instead of keepBytes().
  void releaseUnused(std::size_t keepBytes);
  void setKeepBytes(std::size_t bytes) { keepBytes_ = bytes; }
  std::size_t keepBytes() const { return keepBytes_; }
  // The names of the pictures held now, sorted.
  std::vector<std::string> names() const;
  // Each picture the cache knows, by name: what it holds now and who else holds it.
  struct Held {
    std::string name;
    std::size_t bytes = 0;  // pixels held (what is still decoding counts at its whole size)
    const char* state = "";  // "decoded", "decoding", "released", "undecoded" or "placeholder"
    long users = 0;  // holders besides the cache (sprites, picture sets)
    bool shown = false;  // drawn in the latest frame
  };
  std::vector<Held> held();
  // Lets the pixels of the named pictures go (see Texture::release) whoever holds them, but
  // for those drawn in the latest frame; each is decoded again when next asked for or drawn.
  // Names the cache does not know are skipped.
  void release(const std::vector<std::string>& names);
  // Off: release() lets nothing go (to compare against).
  void setReleasing(bool on) { releasing_ = on; }
  // Pictures let go by release() so far, and decoded again after that.
  long picturesLetGo() const { return letGo_; }
  long decodedAgain() const { return decodedAgain_; }
  void countDecodedAgain() { ++decodedAgain_; }
  bool contains(const std::string& name) const { return cache_.count(name) != 0; }
  const std::filesystem::path& assetDir() const { return assetDir_; }
  // Drops GPU copies (the renderer that made them is going away). Covers every texture that
  // has a copy for `owner`, cached here or not.
  void releaseGpu(SDL_Renderer* owner);
  // Makes copies for `renderer` of decoded pictures that have none yet, in the order they were
  // asked for, for about `budgetMs`: a picture asked for ahead then does not wait for its copy
  // in the frame that first draws it. A picture is copied whole when the copies timed so far
  // say it fits in the time left, else it waits for the next call; one too big for any call
  // is copied a band of rows a call.
  void prepareGpu(SDL_Renderer* renderer, double budgetMs);
  // What prepareGpu's timing says a copy costs now, ms a byte (0: nothing timed yet).
  double copyMsPerByte() const { return copyMsPerByte_; }

  // The platform's decoder, from then on (null: none); it must outlive the cache's use of it.
  void setPictureDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
  // Its answers, in three steps. The size it was decoded at (it must be the one the picture
  // was given, which is within the budget) and, when the decoder measured it, its shape (with
  // the same code as here, for this picture's trimming); false when no picture waits for
  // `ticket` or the answer does not fit (it is then answered as failed, with why). Then where
  // the pixels go: the kept box's with a shape, else the whole picture's; 4 bytes a pixel in
  // the pictures' own order (blue, green, red, alpha in memory, not premultiplied), rows from
  // the top with nothing between them; null when there is nothing to write. Then that they are
  // all there. Or, at any point, why the picture could not be decoded.
  bool outsideShape(unsigned ticket, int width, int height, const PictureShape* shape);
  unsigned char* outsidePixels(unsigned ticket);
  void decodedOutside(unsigned ticket);
  void failedOutside(unsigned ticket, const std::string& why);
  // Whether any picture is still out with the platform's decoder.
  bool waitingOutside() const { return !outside_.empty(); }

  // Bytes of decoded pixels held now (pictures still decoding count when done) and at most
  // so far, as last counted.
  std::size_t bytesHeld();
  std::size_t bytesPeak() const { return peakBytes_; }
  // Time spent decoding pictures and reading asset files since the last take, in ms.
  void addLoadMs(double ms) { loadMs_ += ms; }
  double takeLoadMs() { return std::exchange(loadMs_, 0.0); }
  // Pictures decoded when first drawn, nothing having asked for them ahead, since the last take.
  void noteDecodedWhenDrawn(const std::string& name) { decodedWhenDrawn_.push_back(name); }
  std::vector<std::string> takeDecodedWhenDrawn() { return std::exchange(decodedWhenDrawn_, {}); }

 private:
  std::filesystem::path assetDir_;
  std::map<std::string, std::shared_ptr<Texture>> cache_;
  bool trim_ = true;
  bool decodeAhead_ = true;
  bool keepPixels_ = true;
  int sizingOnly_ = 0;
  bool releasing_ = true;
  long letGo_ = 0;
  long decodedAgain_ = 0;
  // Unused pictures are kept within this, so that going back and forth between two screens
  // does not decode their pictures each time.
  std::size_t keepBytes_ = std::size_t{24} << 20;
  unsigned long long asked_ = 0;
  std::size_t peakBytes_ = 0;
  // How long copying pictures to the GPU took lately, ms a byte (0: none timed yet); copies of
  // fewer bytes than this, which cost their calls more than their bytes, are not timed.
  double copyMsPerByte_ = 0;
  static constexpr double kCopyBytesMeasured = 256.0 * 1024;
  // Starts decoding a picture whose size is known, the way the cache is set to.
  void startDecoding(Texture& texture, bool outside);
  // Decoding threads and their jobs.
  void decodeLater(std::function<void()> job);
  std::mutex jobsMutex_;
  std::condition_variable jobsReady_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  double loadMs_ = 0;
  std::vector<std::string> decodedWhenDrawn_;
  PictureDecoder* decoder_ = nullptr;
  struct Outside;
  bool decodeOutside(Texture& texture);
  std::map<unsigned, std::shared_ptr<Outside>> outside_;
  unsigned nextTicket_ = 0;
};

}  // namespace fw
