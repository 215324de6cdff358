#include "fuzz/ParticleTrial.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fs = std::filesystem;

namespace fuzzing {

namespace {

// A small frame: every drawing path runs, and a frame costs little.
constexpr fw::Size kFrame{192, 256};
constexpr fw::Size kDesign{768, 1024};

}  // namespace

ParticleTrial::ParticleTrial(const fs::path& assetDir, int frames) : frames_(frames) {
  std::string tmpl = (fs::temp_directory_path() / "fw-particle-trial-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) != nullptr) workDir_ = tmpl;
  // Outside the asset folder, by its whole path: the engine's loader takes it as it is.
  file_ = fs::absolute(workDir_.empty() ? fs::temp_directory_path() : workDir_) / "trial.plist";
  fw::HeadlessRunner::Options o;
  o.frame = kFrame;
  o.assetDir = assetDir;
  runner_ = std::make_unique<fw::HeadlessRunner>(o);
  pixels_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kFrame.width),
                                           static_cast<int>(kFrame.height), 32,
                                           SDL_PIXELFORMAT_RGBA32);
  if (pixels_ != nullptr) drawer_ = SDL_CreateSoftwareRenderer(pixels_);
}

ParticleTrial::~ParticleTrial() {
  runner_.reset();
  if (drawer_ != nullptr) SDL_DestroyRenderer(drawer_);
  if (pixels_ != nullptr) SDL_FreeSurface(pixels_);
  std::error_code ec;
  if (!workDir_.empty()) fs::remove_all(workDir_, ec);
}

std::size_t ParticleTrial::run(std::string_view bytes) {
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fw::Engine& engine = runner_->engine();
  // The same name every time: else the engine hands back the first input's reading.
  engine.forgetParticleFiles();
  auto scene = fw::Scene::create();
  fw::ParticleSystem* ps = scene->addChild(fw::ParticleSystem::create(file_.string()));
  ps->setPosition({kDesign.width / 2, kDesign.height / 2});
  fw::Director& director = engine.director();
  director.runWithScene(scene);
  // A scene replacing another runs from the end of the next frame.
  runner_->skip(1);
  std::size_t most = 0;
  for (int i = 0; i < frames_; ++i) {
    runner_->skip(1);
    most = std::max(most, ps->particleCount());
    if (drawer_ != nullptr) {
      fw::Renderer renderer(drawer_, kFrame, kDesign, pixels_);
      director.drawFrame(renderer);
    }
  }
  runner_->takeLog();
  return most;
}

}  // namespace fuzzing
