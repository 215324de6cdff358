#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Random.h"

namespace fw {

struct Texture;

// What a particle-designer ".plist" file describes (the gravity emitter subset we use).
struct ParticleConfig {
  int maxParticles = 0;
  float duration = -1;  // seconds; -1 emits forever
  float angle = 90, angleVariance = 0;
  float speed = 0, speedVariance = 0;
  Vec2 gravity;
  float lifespan = 1, lifespanVariance = 0;
  float startSize = 10, startSizeVariance = 0;
  float finishSize = 10, finishSizeVariance = 0;
  Color4F startColor, startColorVariance{0, 0, 0, 0};
  Color4F finishColor, finishColorVariance{0, 0, 0, 0};
  Vec2 sourcePositionVariance;
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  float radialAcceleration = 0, radialAccelVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelVariance = 0;
  std::string textureFileName;
  bool additive = false;  // blend function one/one
  float emissionRate() const;
};

// Bounds on what a particle file may ask for. The game's own files use at most 220 particles
// and emit a few a frame; anything past these is a broken file, not an effect.
inline constexpr int kMaxParticles = 10000;
inline constexpr int kMaxEmittedPerFrame = 1000;

// Reads a particle file; a count above kMaxParticles is capped with one log line naming the
// file. Returns nothing (and logs one line naming the file) when it cannot be read or is not a
// particle description.
std::optional<ParticleConfig> loadParticleConfig(const std::string& path);

// Emits and draws particles in world space. It draws from its own random generator so that
// particles never change the game's random draws. A finished system stays in the tree idle.
class ParticleSystem : public Node {
 public:
  // A broken or missing file gives an empty system that never emits (and one log line).
  static std::shared_ptr<ParticleSystem> create(const std::string& plist);
  explicit ParticleSystem(ParticleConfig config, std::string fileName);

  const ParticleConfig& config() const { return config_; }
  const std::string& fileName() const { return fileName_; }
  // Still emitting (its duration has not run out).
  bool isActive() const { return active_; }
  std::size_t particleCount() const { return particles_.size(); }
  // Bytes held for particles (none once the system has finished and its last one is gone).
  std::size_t particleBytes() const { return particles_.capacity() * sizeof(Particle); }
  void stopSystem() { active_ = false; }
  void resetSystem();

  std::string pictureName() const override { return fileName_; }
  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer& renderer, const Affine& toWorld) override;

 private:
  struct Particle {
    Vec2 pos;  // world coordinates
    Vec2 velocity;
    Vec2 startPos;
    float timeToLive = 0;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    Color4F color, deltaColor;
    float radialAccel = 0, tangentialAccel = 0;
  };
  void emitOne();

  ParticleConfig config_;
  std::string fileName_;
  std::shared_ptr<Texture> texture_;
  std::vector<Particle> particles_;
  Random random_;
  bool active_ = true;
  float elapsed_ = 0;
  float emitCounter_ = 0;
};

}  // namespace fw
