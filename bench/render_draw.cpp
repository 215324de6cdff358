// One 768 x 1024 frame of 200 sprites drawn offscreen by SDL's software renderer, the way the
// headless shot and the tests draw: clear, scene, fade, overlay, flush.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

constexpr int kSprites = 200;
constexpr int kPictures = 8;

// Pictures of game-like sizes with soft, partly transparent edges, so blending is exercised.
void writePictures(const std::filesystem::path& dir) {
  for (int i = 0; i < kPictures; ++i) {
    const int w = 48 + 24 * i;
    const int h = 64 + 16 * i;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const float dx = (x - w / 2.0f) / (w / 2.0f);
        const float dy = (y - h / 2.0f) / (h / 2.0f);
        const float d = dx * dx + dy * dy;
        const auto a = static_cast<Uint8>(d >= 1 ? 0 : 255 * (1 - d * d));
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, static_cast<Uint8>(40 * i),
                                                 static_cast<Uint8>(255 - 30 * i), 180, a);
      }
    }
    IMG_SavePNG(s, (dir / ("pic" + std::to_string(i) + ".png")).c_str());
    SDL_FreeSurface(s);
  }
}

void BM_DrawFrame200Sprites(benchmark::State& state) {
  const bool mixed = state.range(0) != 0;
  const auto dir =
      std::filesystem::temp_directory_path() / ("fw-bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  writePictures(dir);
  {
    fw::Engine::Parts parts;
    parts.assetDir = dir;
    fw::Engine engine(std::move(parts));

    auto scene = fw::Scene::create();
    fw::Random layout(42);
    for (int i = 0; i < kSprites; ++i) {
      auto s = fw::Sprite::create("pic" + std::to_string(i % kPictures) + ".png");
      s->setPosition(layout.randReal(0, 768), layout.randReal(0, 1024));
      // Mixed: a quarter turned, a quarter scaled, a quarter faded, as a treatment scene shows.
      // Plain: upright and opaque, the renderer's fast path throughout.
      if (mixed && i % 4 == 1) s->setRotation(layout.randReal(0, 360));
      if (mixed && i % 4 == 2) s->setScale(layout.randReal(0.5f, 1.5f));
      if (mixed && i % 4 == 3) s->setOpacity(static_cast<std::uint8_t>(layout.randInt(60, 250)));
      s->setFlippedY(mixed && i % 7 == 0);
      scene->addChild(std::move(s), i % 5);
    }
    fw::director().runWithScene(scene);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    fw::Renderer renderer(sdl, {768, 1024}, {768, 1024});
    // The first frame uploads the pictures; measure steady frames.
    fw::director().drawFrame(renderer);
    SDL_RenderFlush(sdl);
    for (auto _ : state) {
      fw::director().drawFrame(renderer);
      SDL_RenderFlush(sdl);
      benchmark::DoNotOptimize(surface->pixels);
    }
    state.counters["sprites"] = kSprites;
    fw::textures().releaseGpu(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_DrawFrame200Sprites)
    ->ArgName("mixed")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
