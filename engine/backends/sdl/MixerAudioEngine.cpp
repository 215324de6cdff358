#include "engine/backends/sdl/MixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace fw {

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

MixerAudioEngine::MixerAudioEngine(Resolver resolve) : resolve_(std::move(resolve)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logEngine(LogPriority::Warn,
              std::string("no sound device (") + SDL_GetError() + "): the game plays silently");
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    logEngine(LogPriority::Warn,
              std::string("no sound device (") + Mix_GetError() + "): the game plays silently");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  slots_.resize(kChannels);
}

MixerAudioEngine::~MixerAudioEngine() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, c] : chunks_) {
    if (c != nullptr) Mix_FreeChunk(c);
  }
  for (auto& [name, m] : musics_) {
    if (m != nullptr) Mix_FreeMusic(m);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::filesystem::path MixerAudioEngine::resolve(const std::string& file) const {
  if (resolve_) return resolve_(file);
  if (Engine::exists()) return Engine::get().assetPath(file);
  return file;
}

Mix_Chunk* MixerAudioEngine::chunk(const std::string& file) {
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  const std::filesystem::path path = resolve(file);
  Mix_Chunk* c = nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    logEngine(LogPriority::Warn, "missing sound '" + file + "' (" + path.string() + ")");
  } else if ((c = Mix_LoadWAV(path.c_str())) == nullptr) {
    logEngine(LogPriority::Warn, "cannot decode the sound '" + file + "' (" + Mix_GetError() + ")");
  }
  chunks_[file] = c;
  return c;
}

Mix_Music* MixerAudioEngine::music(const std::string& file) {
  if (auto it = musics_.find(file); it != musics_.end()) return it->second;
  const std::filesystem::path path = resolve(file);
  Mix_Music* m = nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    logEngine(LogPriority::Warn, "missing music '" + file + "' (" + path.string() + ")");
  } else if ((m = Mix_LoadMUS(path.c_str())) == nullptr) {
    logEngine(LogPriority::Warn, "cannot decode the music '" + file + "' (" + Mix_GetError() + ")");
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
  // Every channel busy: the sound that has played longest makes room.
  const int oldest = Mix_GroupOldest(-1);
  if (oldest >= 0) Mix_HaltChannel(oldest);
  return oldest;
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
  // Volume and placement are set before the channel starts, so no first buffer sounds wrong.
  Mix_Volume(ch, channelVolume(gain, effectsVolume_));
  int left = 255;
  int right = 255;
  panToSides(pan, left, right);
  Mix_SetPanning(ch, static_cast<Uint8>(left), static_cast<Uint8>(right));
  if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
    logEngine(LogPriority::Warn, "cannot play the sound " + file + " (" + Mix_GetError() + ")");
    return id;
  }
  if (paused_) Mix_Pause(ch);
  slots_[static_cast<std::size_t>(ch)] = {id, gain};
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
  if (!open_ || id == 0) return;
  for (int ch = 0; ch < kChannels; ++ch) {
    Slot& slot = slots_[static_cast<std::size_t>(ch)];
    if (slot.id == id) {
      // A channel that finished may carry a newer effect by now; its id tells.
      Mix_HaltChannel(ch);
      slot.id = 0;
    }
  }
}

void MixerAudioEngine::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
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
