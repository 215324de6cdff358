// A particle file as any bytes, through the engine's loader into a running scene for a few
// frames: never an abort, and never more particles than the bound.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fs = std::filesystem;

namespace {

fw::HeadlessRunner& runner() {
  static std::unique_ptr<fw::HeadlessRunner> r = [] {
    std::string tmpl = (fs::temp_directory_path() / "fw-fuzz-particles-XXXXXX").string();
    fw::HeadlessRunner::Options o;
    o.assetDir = ::mkdtemp(tmpl.data());
    return std::make_unique<fw::HeadlessRunner>(o);
  }();
  return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fw::HeadlessRunner& r = runner();
  const fs::path file = r.engine().assetPath("fuzz.plist");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto scene = fw::Scene::create();
  fw::ParticleSystem* ps = scene->addChild(fw::ParticleSystem::create("fuzz.plist"));
  r.engine().director().runWithScene(scene);
  for (int i = 0; i < 8; ++i) {
    r.frames(1);
    if (ps->particleCount() > static_cast<std::size_t>(fw::kMaxParticles)) std::abort();
  }
  r.takeLog();
  return 0;
}
