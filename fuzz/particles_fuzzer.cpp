// A particle file as any bytes, through the engine's loader into a running scene for a few
// frames, stepped and drawn: never an abort, and never more particles than the bound.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ParticleSystem.h"
#include "fuzz/ParticleTrial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The game's pictures, so that the textures the files name are drawn.
  static fuzzing::ParticleTrial trial(FW_FUZZ_ASSET_DIR);
  const std::size_t most = trial.run({reinterpret_cast<const char*>(data), size});
  if (most > static_cast<std::size_t>(fw::kMaxParticles)) std::abort();
  return 0;
}
