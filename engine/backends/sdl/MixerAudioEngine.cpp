#include "engine/backends/sdl/MixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/RegularFile.h"

namespace fw {

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
// A device that could not be opened again, or was lost again soon after it was, is tried
// again after this, twice as long each time up to the longest.
constexpr std::uint64_t kRetryMillis = 2000;
constexpr std::uint64_t kMaxRetryMillis = 32000;
// A device lost this soon after it was opened counts as failing still.
constexpr std::uint64_t kSteadyMillis = 10000;
// A sound file is read whole; the game's longest, the music, is well under a megabyte.
constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;
// The limiter lets go over about a tenth of a second.
constexpr float kRelease = 1.0f / (0.1f * kRate);

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

int watchDevice(void* lost, SDL_Event* e) {
  if (e->type == SDL_AUDIODEVICEREMOVED && e->adevice.iscapture == 0) {
    static_cast<std::atomic<bool>*>(lost)->store(true);
  }
  return 0;
}

template <class Sound>
void releaseLoaded(std::map<std::string, Sound*>& cache, void (*release)(Sound*)) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second == nullptr) {
      ++it;
    } else {
      release(it->second);
      it = cache.erase(it);
    }
  }
}

}  // namespace

void MixerAudioEngine::Limiter::process(void* self, unsigned char* stream, int bytes) {
  auto& limiter = *static_cast<Limiter*>(self);
  auto* s = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  float gain = limiter.gain;
  for (int i = 0; i < frames; ++i) {
    float& l = s[2 * i];
    float& r = s[2 * i + 1];
    l *= kHeadroom;
    r *= kHeadroom;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // Down at once on a peak, so no sample passes the ceiling; back up smoothly after it.
    const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
    gain = wanted < gain ? wanted : gain + (wanted - gain) * kRelease;
    l *= gain;
    r *= gain;
  }
  limiter.gain = std::isfinite(gain) ? gain : 1.0f;
}

MixerAudioEngine::MixerAudioEngine(Resolver resolve) : resolve_(std::move(resolve)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    logEngine(LogPriority::Warn,
              std::string("no sound device (") + SDL_GetError() + "): the game plays silently");
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (!openDevice()) {
    logEngine(LogPriority::Warn,
              std::string("no sound device (") + Mix_GetError() + "): the game plays silently");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    return;
  }
  slots_.resize(kChannels);
  SDL_AddEventWatch(watchDevice, &lost_);
}

MixerAudioEngine::~MixerAudioEngine() {
  if (slots_.empty()) return;  // never opened
  SDL_DelEventWatch(watchDevice, &lost_);
  closeDevice();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
}

bool MixerAudioEngine::openDevice() {
  // Float samples: the channels add up without clipping and the limiter sees the true sum.
  // SDL converts for a device that wants another format or channel count.
  if (Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, kBufferFrames, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels != 2) {
    Mix_CloseAudio();
    SDL_SetError("the device offers no 32-bit float stereo");
    return false;
  }
  open_ = true;
  openedAt_ = SDL_GetTicks64();
  Mix_AllocateChannels(kChannels);
  limiter_.gain = 1;
  Mix_SetPostMix(&Limiter::process, &limiter_);
  Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
  return true;
}

// Sounds are decoded for the device they were loaded with, so they go with it.
void MixerAudioEngine::closeDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_SetPostMix(nullptr, nullptr);
  // The names that failed stay known, so they are not reported again.
  releaseLoaded(chunks_, Mix_FreeChunk);
  releaseLoaded(musics_, Mix_FreeMusic);
  musicBytes_.clear();
  Mix_CloseAudio();
  open_ = false;
}

void MixerAudioEngine::update() {
  if (slots_.empty()) return;
  const std::uint64_t now = SDL_GetTicks64();
  if (lost_.exchange(false)) {
    // A device that played a while before it went is a new trouble; one lost again soon
    // after it was opened (a full disk, a sound server that keeps failing) is the same one.
    if (now - openedAt_ >= kSteadyMillis) {
      failures_ = 0;
      toldCannotOpen_ = false;
    }
    if (failures_++ == 0) {
      logEngine(LogPriority::Warn, "the sound device was lost; opening it again");
      retryAt_ = 0;
      reopen();
    } else {
      // Tried again later and later, as a device that cannot be opened is, and not said
      // again; what should be sounding is kept for then.
      closeDevice();
      retryAt_ = now + retryDelay();
    }
  } else if (!open_ && retryAt_ != 0 && now >= retryAt_) {
    reopen();
  }
}

std::uint64_t MixerAudioEngine::retryDelay() const {
  // The first failure is the loss that was opened again at once.
  const int doublings = std::clamp(failures_ - 2, 0, 8);
  return std::min(kRetryMillis << doublings, kMaxRetryMillis);
}

void MixerAudioEngine::reopen() {
  const std::vector<Slot> before = slots_;
  closeDevice();
  for (Slot& slot : slots_) slot = {};
  if (!openDevice()) {
    if (!toldCannotOpen_) {
      toldCannotOpen_ = true;
      logEngine(LogPriority::Warn, std::string("cannot open the sound device again (") +
                                       Mix_GetError() + "): trying again now and then");
    }
    ++failures_;
    retryAt_ = SDL_GetTicks64() + retryDelay();
    // Keep what should be sounding, for the next try.
    slots_ = before;
    return;
  }
  retryAt_ = 0;
  ++reopens_;
  if (!musicFile_.empty()) playBackgroundMusic(musicFile_, musicLoop_);
  // Looping effects carry on under their ids; a one-shot effect that was cut off is over.
  for (std::size_t ch = 0; ch < before.size(); ++ch) {
    const Slot& slot = before[ch];
    if (slot.id == 0 || !slot.loop) continue;
    if (Mix_Chunk* c = chunk(slot.file)) startOn(static_cast<int>(ch), c, slot);
  }
}

std::filesystem::path MixerAudioEngine::resolve(const std::string& file) const {
  if (resolve_) return resolve_(file);
  if (Engine::exists()) return Engine::get().assetPath(file);
  return file;
}

// The bytes of a sound file; empty after saying why there are none.
std::string MixerAudioEngine::soundBytes(const std::string& kind, const std::string& file) const {
  const std::filesystem::path path = resolve(file);
  FileBytes read = readRegularFile(path, kMaxSoundFileBytes);
  if (read.status == FileBytes::Status::Missing) {
    logEngine(LogPriority::Warn, "missing " + kind + " '" + file + "' (" + path.string() + ")");
  } else if (!read.read()) {
    logEngine(LogPriority::Warn,
              "cannot read the " + kind + " '" + file + "' (" + path.string() + "): " + read.why);
  } else if (read.bytes.empty()) {
    logEngine(LogPriority::Warn, "cannot decode the " + kind + " '" + file + "' (it is empty)");
  }
  return read.read() ? std::move(read.bytes) : std::string();
}

Mix_Chunk* MixerAudioEngine::chunk(const std::string& file) {
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (const std::string bytes = soundBytes("sound", file); !bytes.empty()) {
    // Decoded whole: the bytes can go once it is made.
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (c == nullptr) {
      logEngine(LogPriority::Warn,
                "cannot decode the sound '" + file + "' (" + Mix_GetError() + ")");
    }
  }
  chunks_[file] = c;
  return c;
}

Mix_Music* MixerAudioEngine::music(const std::string& file) {
  if (auto it = musics_.find(file); it != musics_.end()) return it->second;
  Mix_Music* m = nullptr;
  if (std::string bytes = soundBytes("music", file); !bytes.empty()) {
    // Music is decoded as it plays, from bytes kept as long as it is.
    const std::string& kept = musicBytes_[file] = std::move(bytes);
    m = Mix_LoadMUS_RW(SDL_RWFromConstMem(kept.data(), static_cast<int>(kept.size())), 1);
    if (m == nullptr) {
      logEngine(LogPriority::Warn,
                "cannot decode the music '" + file + "' (" + Mix_GetError() + ")");
      musicBytes_.erase(file);
    }
  }
  musics_[file] = m;
  return m;
}

int MixerAudioEngine::channelVolume(float gain, float effectsVolume) {
  return static_cast<int>(std::lround(clamp01(gain) * clamp01(effectsVolume) * MIX_MAX_VOLUME));
}

void MixerAudioEngine::panToSides(float pan, int& left, int& right) {
  pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
  // The far side fades out; the near side stays at full strength.
  left = static_cast<int>(std::lround(255.0f * (pan > 0 ? 1.0f - pan : 1.0f)));
  right = static_cast<int>(std::lround(255.0f * (pan < 0 ? 1.0f + pan : 1.0f)));
}

void MixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  musicFile_ = file;
  musicLoop_ = loop;
  if (!open_) return;
  Mix_Music* m = music(file);
  if (m == nullptr) return;
  Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
    logEngine(LogPriority::Warn, "cannot play the music " + file + " (" + Mix_GetError() + ")");
    return;
  }
  if (paused_) Mix_PauseMusic();
}

void MixerAudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clamp01(volume);
  if (open_) Mix_VolumeMusic(static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
}

int MixerAudioEngine::freeChannel() {
  for (int ch = 0; ch < kChannels; ++ch) {
    if (Mix_Playing(ch) == 0) return ch;
  }
  // Every channel busy: the sound that has played longest (the smallest id: ids only grow)
  // makes room. The mixer's own oldest is by milliseconds and takes the last of a tie.
  int oldest = 0;
  for (int ch = 1; ch < kChannels; ++ch) {
    if (slots_[static_cast<std::size_t>(ch)].id < slots_[static_cast<std::size_t>(oldest)].id) {
      oldest = ch;
    }
  }
  Mix_HaltChannel(oldest);
  return oldest;
}

bool MixerAudioEngine::startOn(int ch, Mix_Chunk* c, const Slot& slot) {
  // Volume and placement are set before the channel starts, so no first buffer sounds wrong.
  Mix_Volume(ch, channelVolume(slot.gain, effectsVolume_));
  int left = 255;
  int right = 255;
  panToSides(slot.pan, left, right);
  Mix_SetPanning(ch, static_cast<Uint8>(left), static_cast<Uint8>(right));
  if (Mix_PlayChannel(ch, c, slot.loop ? -1 : 0) < 0) {
    logEngine(LogPriority::Warn, "cannot play the sound " + slot.file + " (" + Mix_GetError() + ")");
    return false;
  }
  if (paused_) Mix_Pause(ch);
  slots_[static_cast<std::size_t>(ch)] = slot;
  return true;
}

unsigned int MixerAudioEngine::playEffect(const std::string& file, bool loop, float pitch,
                                          float pan, float gain) {
  (void)pitch;
  const unsigned int id = ++nextId_;
  if (!open_) return id;
  Mix_Chunk* c = chunk(file);
  if (c == nullptr) return id;
  const int ch = freeChannel();
  if (ch < 0) return id;
  startOn(ch, c, Slot{id, gain, pan, loop, file});
  return id;
}

bool MixerAudioEngine::isPlaying(unsigned int id) const {
  if (!open_ || id == 0) return false;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (slots_[static_cast<std::size_t>(ch)].id == id) return Mix_Playing(ch) != 0;
  }
  return false;
}

void MixerAudioEngine::stopEffect(unsigned int id) {
  if (id == 0) return;
  for (int ch = 0; ch < static_cast<int>(slots_.size()); ++ch) {
    Slot& slot = slots_[static_cast<std::size_t>(ch)];
    if (slot.id == id) {
      // A channel that finished may carry a newer effect by now; its id tells.
      if (open_) Mix_HaltChannel(ch);
      slot.id = 0;
    }
  }
}

void MixerAudioEngine::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
  for (Slot& slot : slots_) slot.id = 0;
}

void MixerAudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clamp01(volume);
  if (!open_) return;
  for (int ch = 0; ch < kChannels; ++ch) {
    const Slot& slot = slots_[static_cast<std::size_t>(ch)];
    if (slot.id != 0) Mix_Volume(ch, channelVolume(slot.gain, effectsVolume_));
  }
}

void MixerAudioEngine::pauseAll() {
  if (paused_) return;
  paused_ = true;
  if (!open_) return;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void MixerAudioEngine::resumeAll() {
  if (!paused_) return;
  paused_ = false;
  if (!open_) return;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

}  // namespace fw
