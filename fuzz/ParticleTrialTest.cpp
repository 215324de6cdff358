// The particle trial the fuzzer runs reads every input as a file of its own, and steps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/ParticleTrial.h"

namespace {

std::string plist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

const std::string kEmits = plist(
    "<key>maxParticles</key><integer>40</integer>"
    "<key>particleLifespan</key><real>1.0</real>"
    "<key>speed</key><real>80</real>"
    "<key>textureFileName</key><string>Particle_Spark.png</string>");
const std::string kEmitsNone = plist("<key>maxParticles</key><integer>0</integer>");
const std::string kBroken = "<plist><dict><key>maxParticles</key><integ";

struct Input {
  const char* what;
  const std::string* bytes;
  bool emits;
};

}  // namespace

TEST(ParticleTrial, EachInputIsReadAfreshAndRuns) {
  fuzzing::ParticleTrial trial(FW_FUZZ_ASSET_DIR);
  // One after the other in one trial: each must give its own result, not the first one's.
  const std::vector<Input> inputs = {
      {"emitting", &kEmits, true},    {"broken", &kBroken, false},
      {"emitting again", &kEmits, true}, {"no particles", &kEmitsNone, false},
      {"empty", nullptr, false},      {"emitting last", &kEmits, true},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.what);
    const std::size_t most = trial.run(in.bytes != nullptr ? *in.bytes : std::string());
    if (in.emits) {
      EXPECT_GT(most, 0u);
      EXPECT_LE(most, 40u);
    } else {
      EXPECT_EQ(most, 0u);
    }
  }
}
