// What spare time costs a frame while pictures go to the GPU: the game's pictures (the folder
// given, or build/assets), decoded ahead, copied by TextureCache::prepareGpu with the window's
// 2 ms budget a call, as a window does after each frame, until all are on the GPU; with their
// pixels let go once copied, as a window does. Prints the longest call (wall time, and the
// thread's own CPU time, which a loaded machine does not stretch), the most bytes held twice (a
// picture's pixels beside its copy) after any call, and the slowest picture a call copied alone
// (CPU time).
//
//   DISPLAY=... SDL_RENDER_DRIVER=opengl build/bench/picture_copies [ASSETS] [--runs N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FrameStats.h"
#include "engine/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Figures {
  double longestCallMs = 0;
  double medianCallMs = 0;
  double longestCallCpuMs = 0;
  int calls = 0;
  double heldTwiceMiB = 0;
  double slowestPictureMs = 0;  // CPU time of a call that copied it alone
  std::string slowestPicture;
  double slowestPictureMiB = 0;
};

Figures copyAll(SDL_Renderer* renderer, const std::filesystem::path& assets,
                const std::vector<std::string>& names) {
  Figures f;
  fw::TextureCache cache(assets);
  cache.setPixelsKeptAfterUpload(false);
  const fw::PictureSet set = cache.ahead(names);
  std::size_t pixels = 0;
  for (const auto& t : set) {
    t->settle();
    pixels += static_cast<std::size_t>(t->kept.w) * static_cast<std::size_t>(t->kept.h) * 4;
  }
  std::vector<double> calls;
  const auto allCopied = [&] {
    return std::all_of(set.begin(), set.end(),
                       [](const auto& t) { return t->gpu != nullptr || t->gpuRefused; });
  };
  while (!allCopied() && calls.size() < 100000) {
    std::vector<bool> before;
    for (const auto& t : set) before.push_back(t->gpu != nullptr);
    const auto start = Clock::now();
    const double cpu = fw::FrameStats::threadCpuMs();
    cache.prepareGpu(renderer, 2.0);
    calls.push_back(msSince(start));
    const double cpuMs = fw::FrameStats::threadCpuMs() - cpu;
    f.longestCallCpuMs = std::max(f.longestCallCpuMs, cpuMs);
    // A call that finished just one picture took that picture's time.
    int finished = 0;
    std::size_t which = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
      if (!before[i] && set[i]->gpu != nullptr) {
        ++finished;
        which = i;
      }
    }
    if (finished == 1 && cpuMs > f.slowestPictureMs) {
      f.slowestPictureMs = cpuMs;
      f.slowestPicture = set[which]->name;
      f.slowestPictureMiB = static_cast<double>(set[which]->kept.w) * set[which]->kept.h * 4 /
                            (1024.0 * 1024.0);
    }
    const double twice = static_cast<double>(cache.bytesHeld()) - static_cast<double>(pixels);
    f.heldTwiceMiB = std::max(f.heldTwiceMiB, twice / (1024.0 * 1024.0));
  }
  cache.releaseGpu(renderer);
  f.calls = static_cast<int>(calls.size());
  if (!calls.empty()) {
    f.longestCallMs = *std::max_element(calls.begin(), calls.end());
    std::nth_element(calls.begin(), calls.begin() + static_cast<long>(calls.size() / 2), calls.end());
    f.medianCallMs = calls[calls.size() / 2];
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path assets = "build/assets";
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      assets = a;
    }
  }
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(assets, ec)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".png" || ext == ".jpg") names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "picture_copies: no pictures in %s\n", assets.string().c_str());
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "picture_copies: %s\n", SDL_GetError());
    return 2;
  }
  SDL_Window* window = SDL_CreateWindow("picture copies", 0, 0, 768, 1024, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer =
      window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) {
    std::fprintf(stderr, "picture_copies: no renderer: %s\n", SDL_GetError());
    return 2;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  std::printf("renderer=%s pictures=%zu runs=%d\n", info.name, names.size(), runs);
  for (int r = 0; r < runs; ++r) {
    const Figures f = copyAll(renderer, assets, names);
    std::printf("longest_call_ms=%.2f longest_call_cpu_ms=%.2f median_call_ms=%.2f calls=%d "
                "held_twice_mib=%.2f slowest_picture_cpu_ms=%.2f (%s, %.2f MiB)\n",
                f.longestCallMs, f.longestCallCpuMs, f.medianCallMs, f.calls, f.heldTwiceMiB,
                f.slowestPictureMs, f.slowestPicture.c_str(), f.slowestPictureMiB);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
