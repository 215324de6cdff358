// Plays the first patient's treatment with the bot and prints how long frames and the scene's
// building take. A measurement, not a test: run it by hand on a quiet machine.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/GLView.h"
#include "engine/Renderer.h"
#include "tests/patients/harness/Bot.h"
#include "tests/patients/harness/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;

// The cast keeps fractions, so 1500 microseconds come out as 1.5 rather than 1.
double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy: main later looks up the worst frame by its index, so the caller's vector
// must stay in frame order. An even count gives the upper of the two middle values, so {1, 2, 3,
// 4} gives 3, and an empty vector gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 3;
  std::printf(
      "seed  frames  update median/worst ms  draw median/worst ms  frame median/worst ms\n");
  std::vector<double> builds;
  for (int seed = 1; seed <= seeds; ++seed) {
    patienttest::Game g(static_cast<std::uint64_t>(seed));
    fw::Director& d = g.runner().engine().director();
    // The frames are drawn in memory by the software renderer, so the draw figures are processor
    // time and need no window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 768, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    fw::Renderer renderer(sdl, {768, 1024}, {768, 1024}, surface);
    std::vector<double> update, draw, total;
    std::vector<std::string> where;
    patienttest::Bot bot(g, static_cast<std::uint64_t>(seed));
    // The bot advances the game through this callback. Each call adds one entry to all four
    // vectors, so one index means the same frame in each of them.
    bot.stepFrame = [&] {
      const auto t0 = Clock::now();
      d.tick();
      const auto t1 = Clock::now();
      d.drawFrame(renderer);
      const auto t2 = Clock::now();
      // The bookkeeping starts after t2, so building the label string is in none of the three
      // figures. The label names the scene and step as the tick left them.
      update.push_back(ms(t1 - t0));
      where.push_back(
          g.sceneName() +
          (g.view() ? " step " + std::to_string(patienttest::stateOf(*g.view(), "step")) : ""));
      draw.push_back(ms(t2 - t1));
      total.push_back(ms(t2 - t0));
    };
    const bool ok = bot.playToEnd();
    std::printf("%4d  %6zu  %8.3f / %8.3f      %8.3f / %8.3f     %8.3f / %8.3f  %s\n", seed,
                total.size(), median(update), *std::max_element(update.begin(), update.end()),
                median(draw), *std::max_element(draw.begin(), draw.end()), median(total),
                *std::max_element(total.begin(), total.end()), ok ? "" : bot.problem().c_str());

    const auto worst = std::max_element(update.begin(), update.end()) - update.begin();
    std::printf("      worst update in frame %td (%s)\n", worst, where[static_cast<std::size_t>(worst)].c_str());
    // Building the scene anew (pictures already decoded, as on a replay).
    for (int i = 0; i < 20; ++i) {
      // Twenty builds are added for each seed, so the default three seeds give 60 samples for the
      // closing line.
      const auto t0 = Clock::now();
      auto scene = View1::createScene();
      builds.push_back(ms(Clock::now() - t0));
    }
    // The textures belong to this SDL renderer and must be released while it still exists. The
    // surface goes last, because the renderer draws into it.
    g.runner().engine().textures().releaseGpu(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  std::printf("scene build (View1::createScene, warm): median %.3f ms, worst %.3f ms\n",
              median(builds), *std::max_element(builds.begin(), builds.end()));

  // The first build in a fresh engine also decodes every picture.
  fw::HeadlessRunner::Options options;
  options.assetDir = patienttest::assetDir();
  // The games of the loop are gone by now, and this runner brings its own engine, so the build
  // below is timed once only: a second one would find the pictures decoded.
  fw::HeadlessRunner cold(options);
  const auto t0 = Clock::now();
  auto scene = View1::createScene();
  std::printf("scene build (cold, decoding pictures): %.3f ms\n", ms(Clock::now() - t0));
  return 0;
}
