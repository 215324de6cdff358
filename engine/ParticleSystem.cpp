/*
 * Loads a particle-designer property list into a ParticleConfig and runs the emitter it describes.
 * loadParticleConfig overlays the file's values on the defaults, and ParticleSystem::create builds
 * a system from them, asking the engine for the config when there is one. From then on update
 * turns elapsed time into new particles, then ages and moves the live ones, and draw hands each to
 * the renderer as a sprite. Particles keep world coordinates, so moving the node affects only
 * those emitted later. The particle list is unordered and holds at most maxParticles.
 */
#include "engine/ParticleSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string_view>
#include <unordered_map>

#include "engine/CharConv.h"
#include "engine/Engine.h"
#include "engine/RegularFile.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace fw {

// The steady rate that keeps about maxParticles alive when each lives for lifespan seconds: 100
// particles of 2 seconds need 50 a second. A zero rate tells update to emit nothing. The negated
// comparison also turns away a NaN lifespan.
float ParticleConfig::emissionRate() const {
  if (maxParticles <= 0 || !(lifespan > 0)) return 0;
  return static_cast<float>(maxParticles) / lifespan;
}

namespace {

// A particle file holds a few dozen keys; the game's are a few kilobytes.
constexpr std::size_t kMaxParticleFileBytes = 1 << 20;

// GL_ONE as the destination factor: colours add up (glows, sparks).
constexpr int kBlendOne = 1;

// The four characters XML counts as white space, whatever the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A value's text without the white space round it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text has to be one finite number. Empty text, trailing characters as in
// "12px", and "inf" or "nan" all give nothing, which the loader reports as an unreadable value.
std::optional<float> parseNumber(const char* whole) {
  const std::string_view t = trimmed(whole);
  const char* text = t.data();
  const char* end = t.data() + t.size();
  // The from_chars grammar knows a leading minus but no plus, so a plus is stepped over first.
  if (text != end && *text == '+') ++text;
  float value = 0;
  const auto [ptr, ec] = fromChars(text, end, value);
  // Infinity and NaN parse without error, yet a single one would spread through positions and
  // colours in update, hence the extra test.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

using NumberSlot = std::function<void(ParticleConfig&, float)>;

// Maps each numeric key of the file to the code that stores it. The table is built once, on the
// first call, and shared afterwards. The loader skips a name not found here without a warning, so
// a new field needs an entry here as well as a member in ParticleConfig.
const std::unordered_map<std::string, NumberSlot>& numberKeys() {
  static const std::unordered_map<std::string, NumberSlot> keys = {
      {"maxParticles",
       [](ParticleConfig& c, float v) {
         // Kept in range here; the loader caps it at kMaxParticles and says so.
         c.maxParticles = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1e9f)));
       }},
      {"duration", [](ParticleConfig& c, float v) { c.duration = v; }},
      {"angle", [](ParticleConfig& c, float v) { c.angle = v; }},
      {"angleVariance", [](ParticleConfig& c, float v) { c.angleVariance = v; }},
      {"speed", [](ParticleConfig& c, float v) { c.speed = v; }},
      {"speedVariance", [](ParticleConfig& c, float v) { c.speedVariance = v; }},
      {"gravityx", [](ParticleConfig& c, float v) { c.gravity.x = v; }},
      {"gravityy", [](ParticleConfig& c, float v) { c.gravity.y = v; }},
      {"particleLifespan", [](ParticleConfig& c, float v) { c.lifespan = v; }},
      {"particleLifespanVariance", [](ParticleConfig& c, float v) { c.lifespanVariance = v; }},
      {"startParticleSize", [](ParticleConfig& c, float v) { c.startSize = v; }},
      {"startParticleSizeVariance", [](ParticleConfig& c, float v) { c.startSizeVariance = v; }},
      {"finishParticleSize", [](ParticleConfig& c, float v) { c.finishSize = v; }},
      {"finishParticleSizeVariance", [](ParticleConfig& c, float v) { c.finishSizeVariance = v; }},
      {"startColorRed", [](ParticleConfig& c, float v) { c.startColor.r = v; }},
      {"startColorGreen", [](ParticleConfig& c, float v) { c.startColor.g = v; }},
      {"startColorBlue", [](ParticleConfig& c, float v) { c.startColor.b = v; }},
      {"startColorAlpha", [](ParticleConfig& c, float v) { c.startColor.a = v; }},
      {"startColorVarianceRed", [](ParticleConfig& c, float v) { c.startColorVariance.r = v; }},
      {"startColorVarianceGreen", [](ParticleConfig& c, float v) { c.startColorVariance.g = v; }},
      {"startColorVarianceBlue", [](ParticleConfig& c, float v) { c.startColorVariance.b = v; }},
      {"startColorVarianceAlpha", [](ParticleConfig& c, float v) { c.startColorVariance.a = v; }},
      {"finishColorRed", [](ParticleConfig& c, float v) { c.finishColor.r = v; }},
      {"finishColorGreen", [](ParticleConfig& c, float v) { c.finishColor.g = v; }},
      {"finishColorBlue", [](ParticleConfig& c, float v) { c.finishColor.b = v; }},
      {"finishColorAlpha", [](ParticleConfig& c, float v) { c.finishColor.a = v; }},
      {"finishColorVarianceRed", [](ParticleConfig& c, float v) { c.finishColorVariance.r = v; }},
      {"finishColorVarianceGreen", [](ParticleConfig& c, float v) { c.finishColorVariance.g = v; }},
      {"finishColorVarianceBlue", [](ParticleConfig& c, float v) { c.finishColorVariance.b = v; }},
      {"finishColorVarianceAlpha", [](ParticleConfig& c, float v) { c.finishColorVariance.a = v; }},
      {"sourcePositionVariancex",
       [](ParticleConfig& c, float v) { c.sourcePositionVariance.x = v; }},
      {"sourcePositionVariancey",
       [](ParticleConfig& c, float v) { c.sourcePositionVariance.y = v; }},
      {"rotationStart", [](ParticleConfig& c, float v) { c.rotationStart = v; }},
      {"rotationStartVariance", [](ParticleConfig& c, float v) { c.rotationStartVariance = v; }},
      {"rotationEnd", [](ParticleConfig& c, float v) { c.rotationEnd = v; }},
      {"rotationEndVariance", [](ParticleConfig& c, float v) { c.rotationEndVariance = v; }},
      {"radialAcceleration", [](ParticleConfig& c, float v) { c.radialAcceleration = v; }},
      {"radialAccelVariance", [](ParticleConfig& c, float v) { c.radialAccelVariance = v; }},
      {"tangentialAcceleration", [](ParticleConfig& c, float v) { c.tangentialAcceleration = v; }},
      {"tangentialAccelVariance",
       [](ParticleConfig& c, float v) { c.tangentialAccelVariance = v; }},
      {"blendFuncDestination",
       [](ParticleConfig& c, float v) { c.additive = std::lround(v) == kBlendOne; }},
  };
  return keys;
}

// Each system draws from its own generator; seeding from the engine's count of systems keeps
// runs reproducible (also two runs in one process) without taking anything from the game's
// shared generator.
std::uint64_t nextParticleSeed() {
  // Counts only the systems made while no engine exists; otherwise the engine's own count is used.
  static std::atomic<std::uint64_t> counter{0};
  const std::uint64_t n = Engine::exists() ? Engine::get().countParticleSystem() : counter++;
  // Multiplying by an odd number is one-to-one modulo 2^64, so different counts give different
  // seeds. Adding one keeps the first system's seed from being zero.
  return 0x9E3779B97F4A7C15ull * (n + 1);
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::optional<ParticleConfig> loadParticleConfig(const std::string& path) {
  const FileBytes file = readRegularFile(path, kMaxParticleFileBytes);
  if (!file.read()) {
    logEngine(LogPriority::Warn, "cannot read particle file '" + path + "': " + file.why);
    return std::nullopt;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(file.bytes.data(), file.bytes.size());
  if (!parsed) {
    logEngine(LogPriority::Warn,
              "cannot read particle file '" + path + "': " + parsed.description());
    return std::nullopt;
  }
  // The usual layout has the dict inside a plist element; a file whose root is the dict itself is
  // accepted too.
  pugi::xml_node dict = doc.child("plist").child("dict");
  if (!dict) dict = doc.child("dict");
  if (!dict) {
    logEngine(LogPriority::Warn, "particle file '" + path + "' holds no <dict>");
    return std::nullopt;
  }

  // Starts out with the defaults, so a key that is absent or unreadable leaves its field as
  // declared in ParticleConfig.
  ParticleConfig config;
  std::string badValues;
  // The count as the file writes it, for the message when it is cut.
  std::string askedCount;
  // A dict is a flat run of siblings in which each key is followed by its value. The loop goes
  // from key to key and looks up the value separately; when a key occurs twice, the last readable
  // value wins.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    const std::string name = key.text().get();
    // Only an element can be the value, so nodes of other kinds in between are passed over.
    pugi::xml_node value = key.next_sibling();
    while (value && value.type() != pugi::node_element) value = value.next_sibling();
    // With no element after this key there can be no further key either, so the loop ends.
    if (!value) break;
    const std::string type = value.name();

    if (name == "textureFileName") {
      if (type == "string") config.textureFileName = value.text().get();
      continue;
    }
    const auto slot = numberKeys().find(name);
    if (slot == numberKeys().end()) continue;  // keys of emitters we do not draw
    std::optional<float> number;
    // Numbers are also accepted inside a string element, and booleans count as 1 or 0. A known key
    // with a value of another type leaves the number unset and ends up in badValues.
    if (type == "real" || type == "integer" || type == "string") {
      number = parseNumber(value.text().get());
    } else if (type == "true" || type == "false") {
      number = type == "true" ? 1.0f : 0.0f;
    }
    if (number) {
      slot->second(config, *number);
      // By now the config holds a clamped integer, so the text is kept as well for the warning to
      // quote what the file said. Cutting it at 40 characters keeps an overlong value from
      // flooding the log.
      if (name == "maxParticles") {
        constexpr std::size_t kShown = 40;
        const std::string_view text = trimmed(value.text().get());
        askedCount = text.size() <= kShown ? std::string(text)
                                           : std::string(text.substr(0, kShown)) + "...";
      }
    } else {
      badValues += (badValues.empty() ? "" : ", ") + name;
    }
  }
  if (config.maxParticles > kMaxParticles) {
    logEngine(LogPriority::Warn, "particle file '" + path + "' asks for " + askedCount +
                                     " particles; capped at " + std::to_string(kMaxParticles));
    config.maxParticles = kMaxParticles;
  }
  // Unreadable values keep their defaults; one line says which.
  if (!badValues.empty()) {
    logEngine(LogPriority::Warn,
              "particle file '" + path + "': unreadable value for " + badValues + "; default kept");
  }
  return config;
}

// The config is copied into each system, so systems made from the same file do not share settings.
// A failed load still returns a usable object, never null, and callers need no check.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plist) {
  std::shared_ptr<const ParticleConfig> config;
  if (Engine::exists()) {
    config = Engine::get().particleFile(plist);
  } else if (std::optional<ParticleConfig> read = loadParticleConfig(plist)) {
    config = std::make_shared<const ParticleConfig>(std::move(*read));
  }
  if (!config) {
    // The default config asks for zero particles, which makes its emission rate zero and also
    // silences the constructor's missing-texture warning. Even after resetSystem such a system
    // emits nothing.
    auto empty = std::make_shared<ParticleSystem>(ParticleConfig{}, plist);
    empty->active_ = false;
    return empty;
  }
  return std::make_shared<ParticleSystem>(*config, plist);
}

// The texture can only be fetched with an engine present. Without one texture_ stays null: update
// still simulates and draw does nothing.
ParticleSystem::ParticleSystem(ParticleConfig config, std::string fileName)
    : config_(std::move(config)), fileName_(std::move(fileName)), random_(nextParticleSeed()) {
  if (Engine::exists()) {
    if (!config_.textureFileName.empty()) {
      texture_ = textures().get(config_.textureFileName);
    } else if (config_.maxParticles > 0) {
      logEngine(LogPriority::Warn, "particle file '" + fileName_ + "' names no texture");
    }
  }
  // The loader has capped the count already, but a config may also be passed straight to this
  // constructor. Raising a negative count to zero matters too, as the cast below would turn it
  // into a huge size.
  config_.maxParticles = std::clamp(config_.maxParticles, 0, kMaxParticles);
  particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
}

// Starts the emission over and drops the live particles at once. The random generator is not
// reseeded, so a second run goes on with new draws instead of repeating the first.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

// Creates one particle, with each property drawn around its configured value, and stores the
// change per second that update applies. The order of the draws decides which number goes to which
// property, so moving these lines changes what a given seed produces. Inside braces the language
// evaluates from left to right, which fixes the order there too.
void ParticleSystem::emitOne() {
  // Scales a draw from -1 to 1 by the variance: a variance of 5 and a draw of -0.4 give -2. A
  // number is drawn even when the variance is zero.
  const auto spread = [this](float variance) { return variance * random_.randReal(-1, 1); };
  const Vec2 origin = nodeToWorldTransform().apply({0, 0});

  Particle p;
  p.timeToLive = config_.lifespan + spread(config_.lifespanVariance);
  // The rates below divide by the lifetime, so a particle with none is dropped here. The caller
  // still charges an interval for it.
  if (!(p.timeToLive > 0)) return;
  p.pos = {origin.x + spread(config_.sourcePositionVariance.x),
           origin.y + spread(config_.sourcePositionVariance.y)};
  // The emitter's own position, without the spread, because update measures the radial direction
  // from this point.
  p.startPos = origin;

  // Angles count counter-clockwise from +x with y up: 90 shoots upwards.
  const float angle =
      (config_.angle + spread(config_.angleVariance)) * std::numbers::pi_v<float> / 180.0f;
  const float speed = config_.speed + spread(config_.speedVariance);
  // An angle of 90 and a speed of 100 give about (0, 100). A negative speed shoots the opposite
  // way.
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

  p.size = std::max(0.0f, config_.startSize + spread(config_.startSizeVariance));
  // A finish size of -1 means "as at the start" in these files.
  const float endSize =
      config_.finishSize == -1
          ? p.size
          : std::max(0.0f, config_.finishSize + spread(config_.finishSizeVariance));
  // Change per second, for a straight line from start to end: from size 10 to 0 in 2 seconds is
  // -5.
  p.deltaSize = (endSize - p.size) / p.timeToLive;

  const Color4F& sc = config_.startColor;
  const Color4F& sv = config_.startColorVariance;
  const Color4F& fc = config_.finishColor;
  const Color4F& fv = config_.finishColorVariance;
  p.color = {clamp01(sc.r + spread(sv.r)), clamp01(sc.g + spread(sv.g)),
             clamp01(sc.b + spread(sv.b)), clamp01(sc.a + spread(sv.a))};
  // The end colour is clamped before the rates are taken, so the fade lasts the whole lifetime
  // instead of hitting a limit early.
  const Color4F end{clamp01(fc.r + spread(fv.r)), clamp01(fc.g + spread(fv.g)),
                    clamp01(fc.b + spread(fv.b)), clamp01(fc.a + spread(fv.a))};
  p.deltaColor = {(end.r - p.color.r) / p.timeToLive, (end.g - p.color.g) / p.timeToLive,
                  (end.b - p.color.b) / p.timeToLive, (end.a - p.color.a) / p.timeToLive};

  // Rotation is not wrapped, so a wide gap between start and end shows as several turns.
  p.rotation = config_.rotationStart + spread(config_.rotationStartVariance);
  const float endRotation = config_.rotationEnd + spread(config_.rotationEndVariance);
  p.deltaRotation = (endRotation - p.rotation) / p.timeToLive;

  p.radialAccel = config_.radialAcceleration + spread(config_.radialAccelVariance);
  p.tangentialAccel = config_.tangentialAcceleration + spread(config_.tangentialAccelVariance);
  particles_.push_back(p);
}

// Emission comes before movement, so a particle born in this call is already aged and moved by the
// full dt.
void ParticleSystem::update(float dt) {
  if (active_) {
    const float rate = config_.emissionRate();
    if (rate > 0) {
      const float interval = 1.0f / rate;
      // Holds time not yet spent on particles, in seconds. With 100 particles of 2 seconds the
      // interval is 0.02, so a dt of 0.05 emits two and carries about 0.01 over to the next call.
      emitCounter_ += dt;
      const auto cap = static_cast<std::size_t>(config_.maxParticles);
      int emitted = 0;
      while (emitCounter_ >= interval && particles_.size() < cap && emitted < kMaxEmittedPerFrame) {
        emitOne();
        emitCounter_ -= interval;
        ++emitted;
      }
      // A full system, or one that used up this frame's share, does not save up a burst.
      if (particles_.size() >= cap || emitted == kMaxEmittedPerFrame) {
        // One interval may stay saved, so a freed place is filled promptly, but a longer backlog
        // is dropped.
        emitCounter_ = std::min(emitCounter_, interval);
      }
    }
    elapsed_ += dt;
    // A negative duration never ends the emission; a duration of zero ends it after the first
    // update. Particles already in flight live on either way.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
  }

  // A finished system stays in the tree idle, but keeps no room for particles: a screen that
  // starts one at every tap would otherwise grow by a system's worth each time.
  if (!active_ && particles_.empty()) {
    // Removing elements leaves a vector's capacity as it was, and shrink_to_fit is only a request.
    // Swapping with an empty temporary hands the memory back.
    if (particles_.capacity() > 0) std::vector<Particle>().swap(particles_);
    return;
  }
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, which avoids shifting the rest. The index stays put
      // because the particle moved here has not been aged yet in this call.
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    Vec2 radial;
    const Vec2 offset = p.pos - p.startPos;
    // A particle still at its start point has no direction, and dividing by its zero length would
    // give NaN.
    if (const float len = offset.length(); len > 0) radial = offset * (1.0f / len);
    // Tangential acceleration turns the radial direction a quarter turn counter-clockwise.
    const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
    // For a particle straight to the right of its start, a radial value of 10 and a tangential one
    // of 5 give (10, 5), plus gravity.
    const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
    // The velocity is updated first, and the position then moves with the new velocity; swapping
    // the two lines would change every path.
    p.velocity += accel * dt;
    p.pos += p.velocity * dt;
    // Rounding errors add up over many steps, so size and colours are held in range at each one.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    ++i;
  }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& toWorld) {
  if (!texture_ || particles_.empty()) return;
  // Particles live in world space; only the size follows the scale of the node's parents.
  const float scale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
  const float opacity = static_cast<float>(getOpacity()) / 255.0f;
  for (const Particle& p : particles_) {
    // Fades a copy, so the node's opacity does not build up in the particle's own colour from
    // frame to frame.
    Color4F c = p.color;
    c.a *= opacity;
    renderer.drawSprite(*texture_, p.pos, p.size * scale, p.rotation, c, config_.additive);
  }
}

}  // namespace fw
