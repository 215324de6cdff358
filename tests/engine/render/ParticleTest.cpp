// Particle files: reading every key, defaults, broken files; emission in world space from the
// system's own random generator.
#include <sstream>

#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "tests/engine/render/RenderFixture.h"

namespace fw::render_test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A particle-designer file: <key>k</key> followed by its typed value ("real:2.5").
std::string plist(const Entries& entries) {
  // Keys and values go in unescaped, so an entry holding < or & would make the file malformed XML.
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, typed] : entries) {
    // Only the first colon splits, so a value may hold more of them. An entry without one ("true")
    // gives npos, and substr(0, npos) then takes the whole text as the type.
    const auto colon = typed.find(':');
    const std::string type = typed.substr(0, colon);
    out << "  <key>" << key << "</key>\n";
    // Booleans are written as empty elements and have no value to cut out.
    if (type == "true" || type == "false") {
      out << "  <" << type << "/>\n";
    } else {
      // The colon is required here: with npos, colon + 1 wraps to 0 and the type would be written
      // again as the value.
      out << "  <" << type << ">" << typed.substr(colon + 1) << "</" << type << ">\n";
    }
  }
  out << "</dict>\n</plist>\n";
  return out.str();
}

// The four channels of each colour have different figures, so a reader that swaps two of them is
// caught. The shared generator test also uses this file and relies on its variances being
// non-zero.
const Entries kFullFile = {
    {"configName", "string:Sparkle"},
    {"emitterType", "real:0"},
    {"maxParticles", "real:120"},
    {"duration", "real:0.75"},
    {"angle", "real:45"},
    {"angleVariance", "real:30"},
    {"speed", "real:210"},
    {"speedVariance", "real:40"},
    {"gravityx", "real:-5"},
    {"gravityy", "real:-300"},
    {"particleLifespan", "real:1.25"},
    {"particleLifespanVariance", "real:0.25"},
    {"startParticleSize", "real:32"},
    {"startParticleSizeVariance", "real:4"},
    {"finishParticleSize", "real:8"},
    {"finishParticleSizeVariance", "real:2"},
    {"startColorRed", "real:1"},
    {"startColorGreen", "real:0.8"},
    {"startColorBlue", "real:0.2"},
    {"startColorAlpha", "real:0.9"},
    {"startColorVarianceRed", "real:0.1"},
    {"startColorVarianceGreen", "real:0.2"},
    {"startColorVarianceBlue", "real:0.3"},
    {"startColorVarianceAlpha", "real:0.05"},
    {"finishColorRed", "real:0.5"},
    {"finishColorGreen", "real:0.4"},
    {"finishColorBlue", "real:0.3"},
    {"finishColorAlpha", "real:0"},
    {"finishColorVarianceRed", "real:0.01"},
    {"finishColorVarianceGreen", "real:0.02"},
    {"finishColorVarianceBlue", "real:0.03"},
    {"finishColorVarianceAlpha", "real:0.04"},
    {"sourcePositionVariancex", "real:12"},
    {"sourcePositionVariancey", "real:6"},
    {"rotationStart", "real:10"},
    {"rotationStartVariance", "real:5"},
    {"rotationEnd", "real:350"},
    {"rotationEndVariance", "real:15"},
    {"radialAcceleration", "real:-20"},
    {"radialAccelVariance", "real:3"},
    {"tangentialAcceleration", "real:25"},
    {"tangentialAccelVariance", "real:7"},
    {"textureFileName", "string:star.png"},
    {"blendFuncSource", "integer:770"},
    {"blendFuncDestination", "integer:1"},
    {"yCoordFlipped", "integer:1"},
};

// Adds only the writing of particle files; the temporary folder, the kept log and the engine that
// reads from that folder come from RenderTest.
class ParticleTest : public RenderTest {
 protected:
  // Returns the full path because loadParticleConfig is given a path, while ParticleSystem::create
  // is given the bare name and finds it in the engine's asset folder. Writing a name again
  // replaces the file.
  std::string write(const std::string& name, const Entries& entries) {
    assets_.writeText(name, plist(entries));
    return (assets_.path() / name).string();
  }
};

TEST_F(ParticleTest, ReadsEveryKeyOfAFullFile) {
  const auto config = loadParticleConfig(write("full.plist", kFullFile));
  // A fatal check, since the next line dereferences the optional.
  ASSERT_TRUE(config.has_value());
  const ParticleConfig& c = *config;
  EXPECT_EQ(c.maxParticles, 120);
  EXPECT_FLOAT_EQ(c.duration, 0.75f);
  EXPECT_FLOAT_EQ(c.angle, 45);
  EXPECT_FLOAT_EQ(c.angleVariance, 30);
  EXPECT_FLOAT_EQ(c.speed, 210);
  EXPECT_FLOAT_EQ(c.speedVariance, 40);
  EXPECT_EQ(c.gravity, (Vec2{-5, -300}));
  EXPECT_FLOAT_EQ(c.lifespan, 1.25f);
  EXPECT_FLOAT_EQ(c.lifespanVariance, 0.25f);
  EXPECT_FLOAT_EQ(c.startSize, 32);
  EXPECT_FLOAT_EQ(c.startSizeVariance, 4);
  EXPECT_FLOAT_EQ(c.finishSize, 8);
  EXPECT_FLOAT_EQ(c.finishSizeVariance, 2);
  // Turns a colour into a vector, which gtest can compare and print whole. The comparison is
  // exact: the loader must arrive at the very float that the literal gives.
  const auto rgba = [](Color4F k) { return std::vector<float>{k.r, k.g, k.b, k.a}; };
  EXPECT_EQ(rgba(c.startColor), (std::vector<float>{1, 0.8f, 0.2f, 0.9f}));
  EXPECT_EQ(rgba(c.startColorVariance), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.05f}));
  EXPECT_EQ(rgba(c.finishColor), (std::vector<float>{0.5f, 0.4f, 0.3f, 0}));
  EXPECT_EQ(rgba(c.finishColorVariance), (std::vector<float>{0.01f, 0.02f, 0.03f, 0.04f}));
  EXPECT_EQ(c.sourcePositionVariance, (Vec2{12, 6}));
  EXPECT_FLOAT_EQ(c.rotationStart, 10);
  EXPECT_FLOAT_EQ(c.rotationStartVariance, 5);
  EXPECT_FLOAT_EQ(c.rotationEnd, 350);
  EXPECT_FLOAT_EQ(c.rotationEndVariance, 15);
  EXPECT_FLOAT_EQ(c.radialAcceleration, -20);
  EXPECT_FLOAT_EQ(c.radialAccelVariance, 3);
  EXPECT_FLOAT_EQ(c.tangentialAcceleration, 25);
  EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 7);
  EXPECT_EQ(c.textureFileName, "star.png");
  // Follows from the file's blendFuncDestination of 1; the next test has 771 there and expects
  // false.
  EXPECT_TRUE(c.additive);
  // The rate is the full count over the mean lifespan, leaving the variance out: 120 / 1.25 = 96 a
  // second.
  EXPECT_FLOAT_EQ(c.emissionRate(), 120 / 1.25f);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ParticleTest, MissingKeysKeepTheirDefaults) {
  // The count is typed integer here and real in the full file; both must be read.
  const auto config =
      loadParticleConfig(write("few.plist", {{"maxParticles", "integer:40"},
                                             {"speed", "real:99"},
                                             {"textureFileName", "string:dot.png"},
                                             {"blendFuncDestination", "integer:771"}}));
  ASSERT_TRUE(config.has_value());
  // Compared with a default-built config, not with figures, so changing a default does not break
  // this test.
  const ParticleConfig defaults;
  EXPECT_EQ(config->maxParticles, 40);
  EXPECT_FLOAT_EQ(config->speed, 99);
  EXPECT_FALSE(config->additive);
  EXPECT_FLOAT_EQ(config->duration, defaults.duration);
  EXPECT_FLOAT_EQ(config->angle, defaults.angle);
  EXPECT_FLOAT_EQ(config->lifespan, defaults.lifespan);
  EXPECT_FLOAT_EQ(config->startSize, defaults.startSize);
  EXPECT_FLOAT_EQ(config->finishSize, defaults.finishSize);
  EXPECT_EQ(config->gravity, defaults.gravity);
  EXPECT_FLOAT_EQ(config->startColor.a, defaults.startColor.a);
  EXPECT_FLOAT_EQ(config->finishColorVariance.r, defaults.finishColorVariance.r);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ParticleTest, UnreadableValueKeepsItsDefaultAndIsReportedOnce) {
  // "fast" has no number at all, while "1e" begins like one: a parser that stops at the first bad
  // character would wrongly accept it as 1. The good value after them must still be read.
  const auto config = loadParticleConfig(write(
      "odd.plist", {{"speed", "real:fast"}, {"angle", "real:1e"}, {"maxParticles", "real:5"}}));
  ASSERT_TRUE(config.has_value());
  EXPECT_FLOAT_EQ(config->speed, ParticleConfig{}.speed);
  EXPECT_FLOAT_EQ(config->angle, ParticleConfig{}.angle);
  EXPECT_EQ(config->maxParticles, 5);
  // Two values are bad but the file gets a single line, and the total below shows that nothing
  // else was logged.
  ASSERT_EQ(logLinesNaming("odd.plist"), 1);
  EXPECT_EQ(log_.size(), 1u);
}

struct BrokenFile {
  // Serves as the file name and as the gtest case name, so it must be unique and hold only
  // letters, digits and underscores.
  const char* label;
  const char* text;  // null: no such file
};
// gtest finds this by argument lookup, so it has to stay in the namespace of BrokenFile. Without
// it a failure would print the struct's raw bytes.
void PrintTo(const BrokenFile& c, std::ostream* os) {
  *os << c.label;
}

class BrokenParticleFile : public ParticleTest, public ::testing::WithParamInterface<BrokenFile> {};

// Loads the file twice, first directly and then through a system in a running scene, and clears
// the log between so that each load is counted by itself.
TEST_P(BrokenParticleFile, GivesAnEmptySystemAndOneLogLine) {
  const std::string name = std::string(GetParam().label) + ".plist";
  // For the null case nothing is written, which differs from the "empty" case, where a file of no
  // length exists.
  if (GetParam().text != nullptr) assets_.writeText(name, GetParam().text);

  EXPECT_FALSE(loadParticleConfig((assets_.path() / name).string()).has_value());
  EXPECT_EQ(logLinesNaming(name), 1);
  log_.clear();

  auto scene = Scene::create();
  ParticleSystem* ps = scene->addChild(ParticleSystem::create(name), 100);
  director().runWithScene(scene);
  // Two seconds of frames: a system that tried its file again on each update would add log lines
  // here.
  for (int i = 0; i < 120; ++i) director().tick();
  EXPECT_EQ(logLinesNaming(name), 1);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 0u);
  // The name is kept even though the load failed.
  EXPECT_EQ(ps->pictureName(), name);
  EXPECT_EQ(ps->getParent(), scene.get());
  // A restart must not bring a system without a config to life.
  ps->resetSystem();
  for (int i = 0; i < 60; ++i) director().tick();
  EXPECT_EQ(ps->particleCount(), 0u);
}

// The cases fail at different depths: no file, no content, no XML, XML that ends inside a value, a
// plist without a dict, and a dict under the wrong root. In "cutShort" the 1 already read must not
// count as a value.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenParticleFile,
    ::testing::Values(BrokenFile{"missing", nullptr}, BrokenFile{"empty", ""},
                      BrokenFile{"notXml", "maxParticles = 10\n"},
                      BrokenFile{"cutShort", "<plist><dict><key>maxParticles</key><real>1"},
                      BrokenFile{"noDict", "<plist version=\"1.0\"><array/></plist>"},
                      BrokenFile{"otherRoot", "<html><dict><key>a</key></dict></html>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ParticleTest, MissingTextureShowsThePlaceholder) {
  write("lost.plist", {{"maxParticles", "real:10"}, {"textureFileName", "string:gone.png"}});
  auto ps = ParticleSystem::create("lost.plist");
  EXPECT_TRUE(ps->isActive());
  // Nothing has been drawn yet, so creating the system is what loads its texture. The placeholder
  // is kept under the missing file's name.
  ASSERT_TRUE(textures().contains("gone.png"));
  EXPECT_TRUE(textures().get("gone.png")->placeholder);
  EXPECT_EQ(logLinesNaming("gone.png"), 1);
  EXPECT_EQ(log_.size(), 1u);
  // A second system of the same file adds no line.
  auto again = ParticleSystem::create("lost.plist");
  EXPECT_EQ(log_.size(), 1u);
}

// Ten a second (10 particles over a 1 s lifespan) for half a second, then idle in the tree.
TEST_F(ParticleTest, EmitsWhileActiveThenStaysIdleInTheTree) {
  assets_.writeSolidPng("dot.png", 8, 8, kWhite);
  write("burst.plist", {{"maxParticles", "real:10"},
                        {"duration", "real:0.5"},
                        {"particleLifespan", "real:1"},
                        {"speed", "real:0"},
                        {"textureFileName", "string:dot.png"}});
  auto scene = Scene::create();
  ParticleSystem* ps = scene->addChild(ParticleSystem::create("burst.plist"));
  EXPECT_EQ(ps->particleCount(), 0u);  // not updated before it is in the running scene
  director().runWithScene(scene);

  for (int i = 0; i < 15; ++i) director().tick();  // 0.25 s
  // 0.25 s at ten a second is 2.5, so a count of 2 or 3 passes.
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 2.5, 1.0);
  EXPECT_TRUE(ps->isActive());
  // 31 frames in all, 0.517 s, so the 0.5 s duration is over whatever way the frame times round.
  for (int i = 0; i < 16; ++i) director().tick();  // just past 0.5 s
  EXPECT_FALSE(ps->isActive());
  const std::size_t emitted = ps->particleCount();
  // Ten a second for 0.5 s makes 5, with one either way for rounding at the ends.
  EXPECT_GE(emitted, 4u);
  EXPECT_LE(emitted, 6u);
  // 61 frames, about 1.02 s. The first particle comes out after about 0.1 s and lives 1 s, so it
  // is still there.
  for (int i = 0; i < 30; ++i) director().tick();
  EXPECT_EQ(ps->particleCount(), emitted);  // none emitted after the end, none expired yet
  // 121 frames, about 2.02 s; the last particle came out by about 0.5 s and is gone by about 1.5
  // s.
  for (int i = 0; i < 60; ++i) director().tick();
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_EQ(ps->getParent(), scene.get());
  EXPECT_EQ(ps->pictureName(), "burst.plist");
  // Idle in the tree it keeps no room for particles (a screen that starts one at every tap
  // grew without end), and it can start again.
  director().tick();
  EXPECT_EQ(ps->particleBytes(), 0u);
  ps->resetSystem();
  for (int i = 0; i < 15; ++i) director().tick();
  EXPECT_GT(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, ForeverSystemKeepsAFullPool) {
  write("forever.plist", {{"maxParticles", "real:20"},
                          {"duration", "real:-1"},
                          {"particleLifespan", "real:0.5"},
                          {"particleLifespanVariance", "real:0.2"}});
  auto ps = ParticleSystem::create("forever.plist");
  // Steps the system by hand, with no scene or director. Ten seconds is about twenty mean
  // lifespans, long enough for the count to settle.
  for (int i = 0; i < 600; ++i) ps->update(1.0f / 60);
  EXPECT_TRUE(ps->isActive());
  // The rate is 20 / 0.5 = 40 a second and lives run from 0.3 to 0.7 s, so the count wavers below
  // the pool size; half the pool is the floor.
  EXPECT_GT(ps->particleCount(), 10u);
  EXPECT_LE(ps->particleCount(), 20u);
  ps->stopSystem();
  // Stopping ends only the emission. One second outlasts the longest life of 0.7 s, so the
  // particles already out are gone by then.
  for (int i = 0; i < 60; ++i) ps->update(1.0f / 60);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticleTest, ParticlesNeverDrawFromTheSharedGenerator) {
  write("busy.plist", kFullFile);
  assets_.writeSolidPng("star.png", 8, 8, kWhite);
  // A copy of the generator's state, not a reference; it stays where it was while the engine's own
  // may move on.
  const Random before = random();
  auto scene = Scene::create();
  ParticleSystem* ps = scene->addChild(ParticleSystem::create("busy.plist"));
  director().runWithScene(scene);
  for (int i = 0; i < 120; ++i) director().tick();
  // Guards against a test that proves nothing. Emission ends at 0.75 s and lives run from 1 to 1.5
  // s, so at 2 s only late, long-lived particles are left; other timings in kFullFile may need
  // another frame count.
  ASSERT_GT(ps->particleCount(), 0u);
  Random expected = before;
  // One draw by the particles would shift the shared sequence, and these numbers would no longer
  // match.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(random().next(), expected.next());
}

// One red particle of size 20 that keeps still: emitted after its 1 s interval, lives 5 s.
Entries oneStillParticle(Entries extra) {
  Entries e = {{"maxParticles", "real:1"},
               {"particleLifespan", "real:1"},
               {"speed", "real:0"},
               {"startParticleSize", "real:20"},
               {"finishParticleSize", "real:-1"},
               {"startColorRed", "real:1"},
               {"startColorGreen", "real:0"},
               {"startColorBlue", "real:0"},
               {"startColorAlpha", "real:1"},
               {"finishColorRed", "real:1"},
               {"finishColorGreen", "real:0"},
               {"finishColorBlue", "real:0"},
               {"finishColorAlpha", "real:1"},
               {"textureFileName", "string:dot.png"}};
  // Extras go last, so a key given again stands twice in the file. The flight test relies on the
  // later value winning.
  e.insert(e.end(), extra.begin(), extra.end());
  return e;
}

// Steps until the first particle is out; the frame it came out in counts as one step.
void stepUntilEmitted(ParticleSystem& ps) {
  // The bound ends the loop if nothing ever comes out. 200 steps are 3.33 s, enough for the
  // longest interval used here, 3 s; a longer lifespan needs more steps.
  for (int i = 0; i < 200 && ps.particleCount() == 0; ++i) ps.update(1.0f / 60);
  // In a helper a fatal check returns only from the helper, so the calling test goes on. ASSERT
  // also requires the function to return void.
  ASSERT_EQ(ps.particleCount(), 1u);
}

// Emitted at the emitter's world point; once out, a particle stays where it is in the world.
TEST_F(ParticleTest, ParticlesLiveInWorldSpace) {
  assets_.writeSolidPng("dot.png", 8, 8, kWhite);
  write("still.plist", oneStillParticle({}));
  auto root = Node::create();
  Node* holder = root->addChild(Node::create());
  holder->setPosition(100, 100);
  ParticleSystem* ps = holder->addChild(ParticleSystem::create("still.plist"));
  ps->setPosition(50, 50);
  stepUntilEmitted(*ps);

  // The frame is as large as the design, so one design unit is one pixel.
  Offscreen frame(768, 1024);
  frame.draw(*root);
  EXPECT_EQ(frame.at({150, 150}), kRed);
  // 15 from the centre, beyond the half size of 10.
  EXPECT_EQ(frame.at({165, 150}), kBlack);
  // A square that reaches into one more row and column covers 21 x 21 = 441 pixels, 41 over, which
  // the tolerance of 42 allows.
  EXPECT_NEAR(frame.count(kRed), 20 * 20, 42);

  // Moves the emitter's world point to (450, 450) after emission; the particle must be drawn at
  // the old point and not at the new one.
  holder->setPosition(400, 400);
  frame.draw(*root);
  EXPECT_EQ(frame.at({150, 150}), kRed);
  EXPECT_EQ(frame.at({450, 450}), kBlack);

  // A finish size of -1 keeps the start size for the whole life.
  for (int i = 0; i < 30; ++i) ps->update(1.0f / 60);
  // About half of its 1 s life has passed, so a size shrinking towards -1 would show clearly in
  // the count below.
  ASSERT_EQ(ps->particleCount(), 1u);
  frame.draw(*root);
  EXPECT_NEAR(frame.count(kRed), 20 * 20, 42);

  // The node's own opacity fades its particles.
  ps->setOpacity(0);
  // Drawn again without an update, so the opacity must take effect when drawing.
  frame.draw(*root);
  EXPECT_EQ(frame.countNot(kBlack), 0);
}

// Thrown straight up at 100/s under gravity 400/s^2: y = 500 + 100 t - 200 t^2.
TEST_F(ParticleTest, GravityBendsTheFlight) {
  assets_.writeSolidPng("dot.png", 8, 8, kWhite);
  // The lifespan also sets the interval: one particle over 3 s comes out after 3 s, within the 200
  // steps of stepUntilEmitted.
  write("throw.plist", oneStillParticle({{"speed", "real:100"},
                                         {"angle", "real:90"},
                                         {"gravityy", "real:-400"},
                                         {"particleLifespan", "real:3"},
                                         {"startParticleSize", "real:10"}}));
  auto root = Node::create();
  ParticleSystem* ps = root->addChild(ParticleSystem::create("throw.plist"));
  ps->setPosition(300, 500);
  stepUntilEmitted(*ps);
  Offscreen frame(768, 1024);

  // The expected height is that of stepping with speed changed before position: 500 + 100 x 16/60
  // - 400/3600 x 136 = 511.6, where 136 is 1 + 2 + ... + 16. The formula above gives 512.4.
  for (int i = 0; i < 15; ++i) ps->update(1.0f / 60);  // t = 16/60: about 511.6
  frame.draw(*root);
  EXPECT_EQ(frame.at({300, 511}), kRed);
  // The square reaches 5 either way, so its lower edge, near 506.6, has left the starting point.
  EXPECT_EQ(frame.at({300, 500}), kBlack);

  for (int i = 0; i < 45; ++i) ps->update(1.0f / 60);  // t = 61/60: about 391.6
  frame.draw(*root);
  EXPECT_EQ(frame.at({300, 392}), kRed);
  EXPECT_EQ(frame.at({300, 500}), kBlack);
  // Above the square's upper edge, near 396.6, so the particle is neither stretched nor leaves a
  // trail.
  EXPECT_EQ(frame.at({300, 405}), kBlack);
}

// A file may ask for any count or rate; what one system holds and what one frame emits stay
// bounded, with one line naming the file when its count was cut.
TEST_F(ParticleTest, HugeCountsAndRatesAreCapped) {
  struct Case {
    const char* name;
    // A std::string because the long figure below is put together at run time.
    std::string maxParticles;
    const char* lifespan;
    const char* asked;  // the count the message says was asked for; null: not capped
  };
  // 16777217 is 2^24 + 1, which a float rounds to 16777216, so the message must quote the file's
  // text. The long figure has 48 characters, of which 40 are kept before the dots. 10000 over
  // 0.001 s asks for ten million a second, yet neither rate case logs a line.
  const Case cases[] = {
      {"billion.plist", "real:1e9", "real:1", "1e9"},
      {"beyondInt.plist", "integer:2147483648000", "real:1", "2147483648000"},
      {"floatMax.plist", "real:3.4e38", "real:0.5", "3.4e38"},
      // Not a float exactly: the file's own figure is given.
      {"oddCount.plist", "integer:16777217", "real:1", "16777217"},
      {"spaced.plist", "integer:  20001 ", "real:1", "20001"},
      // A figure too long for a message line is cut.
      {"longFigure.plist", "real:1" + std::string(30, '0') + "." + std::string(16, '0'), "real:1",
       "1000000000000000000000000000000.00000000..."},
      // An endless rate: a tiny lifespan over the largest count.
      {"endlessRate.plist", "real:10000", "real:1e-30", nullptr},
      {"atTheBound.plist", "real:10000", "real:0.001", nullptr},
  };
  assets_.writeSolidPng("dot.png", 8, 8, kWhite);
  for (const Case& c : cases) {
    // One engine and one log serve all the cases, so the lines of the case before must go first.
    log_.clear();
    write(c.name, {{"maxParticles", c.maxParticles},
                   {"duration", "real:-1"},
                   {"particleLifespan", c.lifespan},
                   {"textureFileName", "string:dot.png"}});
    auto scene = Scene::create();
    ParticleSystem* ps = scene->addChild(ParticleSystem::create(c.name));
    EXPECT_LE(ps->config().maxParticles, kMaxParticles) << c.name;
    EXPECT_EQ(logLinesNaming(c.name), c.asked != nullptr ? 1 : 0) << c.name;
    // The count above is a non-fatal check, so an empty log gets this far and log_[0] must not be
    // read from it.
    if (c.asked != nullptr && !log_.empty()) {
      EXPECT_NE(log_[0].find(std::string("asks for ") + c.asked + " particles; capped at " +
                             std::to_string(kMaxParticles)),
                std::string::npos)
          << log_[0];
    }
    director().runWithScene(scene);
    director().tick();
    // After a single frame the count is what that frame emitted, so this tests the bound per
    // frame; the loop below tests the bound on the whole pool.
    EXPECT_LE(ps->particleCount(), static_cast<std::size_t>(kMaxEmittedPerFrame)) << c.name;
    for (int i = 0; i < 30; ++i) {
      director().tick();
      ASSERT_LE(ps->particleCount(), static_cast<std::size_t>(kMaxParticles)) << c.name;
    }
    // Still the same count after 31 frames: the cut is reported at creation and not again on
    // updates.
    EXPECT_EQ(log_.size(), c.asked != nullptr ? 1u : 0u) << c.name;
  }
}

}  // namespace
}  // namespace fw::render_test
