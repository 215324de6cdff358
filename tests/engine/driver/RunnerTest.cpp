// The headless runner and the driver used from C++: the harness the engine and game tests
// build on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/Engine.h"
#include "engine/FrameStats.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Format.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace fs = std::filesystem;

namespace {

// What one script run left behind. In these tests the code is 0 when the script went through, 1
// when an expect did not hold and 2 when the script was refused or a line could not be carried
// out.
struct ScriptResult {
  int code;
  std::string out;
  std::string err;
};

// Runs a script from memory under the name "t.fws", which is why the expected messages start with
// it. The caller owns the runner, so a test can call this several times and go on from the state
// the last script left.
ScriptResult runText(fw::HeadlessRunner& runner, const std::string& text,
                     const fw::DriverHooks& hooks = {}) {
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  const int code = fw::runScript(runner, in, "t.fws", out, err, hooks);
  return {code, out.str(), err.str()};
}

// A running screen like the game's: a root layer under the tall-screen squeeze.
struct Screen {
  // Plain pointers into the running scene, which does not belong to this struct. The tests build
  // their runner before a Screen, since the constructor hands its scene to the director.
  fw::Layer* layer = nullptr;
  fw::Sprite* ball = nullptr;

  Screen() {
    auto scene = fw::Scene::create();
    layer = scene->addChild(fw::Layer::create());
    // Together these three lines map a layer point to y = 100 + 0.8 * y and leave x as it is. The
    // anchor at the bottom makes the squeeze pull towards the lower edge.
    layer->setScale(1.0f, 0.8f);
    layer->setAnchorPoint({0.5f, 0.0f});
    layer->setPosition(0, 100);
    auto ball = fw::Sprite::create();
    ball->setName("ball");
    ball->setTag(5);
    ball->setPosition(100, 200);
    this->ball = layer->addChild(ball);
    // A later child of the scene is not the root layer.
    scene->addChild(fw::Layer::create());
    fw::director().runWithScene(scene);
  }
};

// Only builds a path and creates nothing, so a caller that writes there also removes the file. The
// process id keeps parallel test runs apart.
std::string tempPath(const std::string& name) {
  return (fs::temp_directory_path() / ("fw-runner-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

}  // namespace

TEST(HeadlessRunner, LayerPointsGoThroughTheRootLayer) {
  fw::HeadlessRunner runner;
  Screen screen;
  EXPECT_EQ(runner.rootLayer(), screen.layer);
  // Each pair is a point in the layer and the world point expected for it. For y = 1024 that is
  // 100 + 0.8 * 1024 = 919.2, and for y = 200 it is 260.
  const fw::Vec2 cases[][2] = {
      {{0, 0}, {0, 100}}, {{768, 1024}, {768, 919.2f}}, {{100, 200}, {100, 260}}};
  for (const auto& c : cases) {
    const fw::Vec2 w = runner.layerToWorld(c[0]);
    EXPECT_NEAR(w.x, c[1].x, 1e-3);
    EXPECT_NEAR(w.y, c[1].y, 1e-3);
  }
}

TEST(HeadlessRunner, RecordsSoundsAndPlatformCallsAsLines) {
  fw::HeadlessRunner runner;
  fw::audio().playBackgroundMusic("a.mp3", true);
  const unsigned first = fw::audio().playEffect("b.mp3");
  // The three numbers after the loop flag do not show up in the recorded line, which has just the
  // file, the loop flag and the id.
  const unsigned second = fw::audio().playEffect("c.mp3", true, 1.5f, 0.2f, 0.7f);
  fw::audio().stopEffect(first);
  fw::audio().stopAllEffects();
  fw::audio().setBackgroundMusicVolume(0.3333f);
  fw::audio().setEffectsVolume(1);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  // The getter gives back the volume as set, while the recorded line rounds it to 0.333.
  EXPECT_FLOAT_EQ(fw::audio().getBackgroundMusicVolume(), 0.3333f);
  const std::vector<std::string> sounds = {"music a.mp3 loop=1",
                                           "effect b.mp3 loop=0 id=1",
                                           "effect c.mp3 loop=1 id=2",
                                           "stop 1",
                                           "stopall",
                                           "musicvolume 0.333",
                                           "effectsvolume 1"};
  // Taking the lines also clears them, which the next check relies on. Sounds and platform calls
  // are kept in two separate lists.
  EXPECT_EQ(runner.takeSounds(), sounds);
  EXPECT_TRUE(runner.sounds().empty());

  const fw::LogPriority priorities[] = {fw::LogPriority::Verbose, fw::LogPriority::Debug,
                                        fw::LogPriority::Info, fw::LogPriority::Warn,
                                        fw::LogPriority::Error};
  for (fw::LogPriority p : priorities) fw::platform().log(p, "tag", "text");
  // A line break inside a message is written as a backslash and an n, so one call stays one line
  // of the log.
  fw::platform().log(fw::LogPriority::Debug, "tag", "two\nlines");
  fw::platform().openUrl("https://example.org/a?b=c");
  fw::platform().share({"T", "Ti", "i.png", "L"});
  fw::platform().messageBox("Message", "Title");
  fw::platform().trace("java UnityAdsJNI.isReady()");
  const std::vector<std::string> log = {"android V tag: text",
                                        "android D tag: text",
                                        "android I tag: text",
                                        "android W tag: text",
                                        "android E tag: text",
                                        "android D tag: two\\nlines",
                                        "openurl https://example.org/a?b=c",
                                        "share text=T title=Ti image=i.png link=L",
                                        "messagebox Title: Message",
                                        "java UnityAdsJNI.isReady()"};
  EXPECT_EQ(runner.takeLog(), log);
  EXPECT_TRUE(runner.log().empty());
}

TEST(HeadlessRunner, NoTimePassesWhileStoppedOrAfterTheEnd) {
  fw::HeadlessRunner runner;
  Screen screen;
  fw::Director& d = fw::director();
  runner.wait(0.5);
  // Half a second at 60 frames a second is 30 frames.
  EXPECT_EQ(d.getFrameCount(), 30u);
  // Without an application the runner stops and starts the frame loop itself.
  runner.background();
  // Frames asked for while stopped are dropped, not saved up: after foreground the count goes on
  // from 30 and reaches 31.
  runner.frames(100);
  EXPECT_EQ(d.getFrameCount(), 30u);
  runner.foreground();
  runner.wait(0.01);  // rounds to 1 frame
  EXPECT_EQ(d.getFrameCount(), 31u);
  d.end();
  // After the director has ended, this call has to return without stepping, not wait for frames
  // that will not come.
  runner.frames(10);
  EXPECT_EQ(d.getFrameCount(), 31u);
}

TEST(HeadlessRunner, ShotDrawsTheFrameAtTheFrameSize) {
  fw::HeadlessRunner::Options options;
  // Half the design size of 768 x 1024 each way, so the drawn rectangle of 384 x 512 covers 192 x
  // 256 pixels of the picture.
  options.frame = {384, 512};
  fw::HeadlessRunner runner(options);
  auto scene = fw::Scene::create();
  auto layer = scene->addChild(fw::Layer::create());
  // Red over the design area's bottom-left quarter; exact fit halves it into the frame.
  auto rect = fw::DrawNode::create();
  rect->drawSolidRect({0, 0}, {384, 512}, {1, 0, 0, 1});
  layer->addChild(rect);
  fw::director().runWithScene(scene);
  runner.frames(1);

  const std::string file = tempPath("shot.png");
  ASSERT_TRUE(runner.shot(file));
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Converting to RGBA32 fixes the byte order to red, green, blue, alpha whatever format the file
  // was loaded in, which the pixel reader below depends on.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 384);
  EXPECT_EQ(png->h, 512);
  auto pixel = [&](int x, int y) {
    // Rows are stepped by the pitch, not by width times 4, because a surface may pad its rows.
    const auto* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Pixel rows run top down: the red quarter is bottom-left.
  EXPECT_EQ(pixel(20, 500), (std::array<int, 3>{255, 0, 0}));
  // Close to the inner corner of the red area, which takes columns 0 to 191 and rows 256 to 511.
  EXPECT_EQ(pixel(170, 270), (std::array<int, 3>{255, 0, 0}));
  EXPECT_NE(pixel(300, 20), (std::array<int, 3>{255, 0, 0}));
  // Row 200 lies just above the red area. In a picture saved upside down the red would fill rows 0
  // to 255 and this check would fail.
  EXPECT_NE(pixel(20, 200), (std::array<int, 3>{255, 0, 0}));
  SDL_FreeSurface(png);
  fs::remove(file);

  // A folder that does not exist is reported by the return value and is not created on the way.
  EXPECT_FALSE(runner.shot(tempPath("no-such-folder") + "/shot.png"));
}

namespace {

// A figures file: its numbers by key, and the keys in the order written (the renderer's
// name left out).
struct Figures {
  std::map<std::string, double> values;
  std::vector<std::string> keys;
};

// Reads one key=number pair per line and passes over lines without an equals sign. The renderer's
// line has to be skipped because std::stod throws on text that is no number.
Figures readFigures(const std::string& file) {
  Figures out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos || line.substr(0, eq) == "renderer") continue;
    out.keys.push_back(line.substr(0, eq));
    out.values[out.keys.back()] = std::stod(line.substr(eq + 1));
  }
  return out;
}

}  // namespace

// With frame figures asked for, every frame is drawn and its costs are kept: the blended area
// of the pictures drawn, the picture bytes held, the time spent decoding.
TEST(HeadlessRunner, FrameFiguresCountEveryDrawnFrame) {
  const fs::path assets = tempPath("stats-assets");
  fs::create_directories(assets);
  // 200 x 100 with an opaque 40 x 30 box: trimmed to 44 x 34 with the clear rim.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  // Clears the whole picture first, so that everything outside the box is transparent and can be
  // trimmed away.
  SDL_FillRect(s, nullptr, 0);
  // The kept area adds 2 clear pixels on every side of this box: 40 + 4 = 44 wide and 30 + 4 = 34
  // high.
  SDL_Rect box{50, 20, 40, 30};
  SDL_FillRect(s, &box, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(s, (assets / "box.png").c_str()), 0);
  SDL_FreeSurface(s);

  fw::HeadlessRunner::Options options;
  options.frame = {768, 1024};
  options.assetDir = assets;
  // The figures have to be asked for before the runner is built, as they are part of its options.
  options.frameStats = true;
  fw::HeadlessRunner runner(options);
  auto scene = fw::Scene::create();
  auto layer = scene->addChild(fw::Layer::create());
  layer->addChild(fw::Sprite::create("box.png"))->setPosition(300, 300);
  fw::director().runWithScene(scene);
  runner.frames(12);

  const std::string file = tempPath("stats.txt");
  ASSERT_TRUE(runner.writeFrameStats(file));
  std::map<std::string, double> figures = readFigures(file).values;
  fs::remove(file);
  fs::remove_all(assets);
  // Looked up with count first, because the square brackets used further down would quietly add a
  // missing key with the value 0.
  for (const char* key : {"frames", "cpu_ms_median", "cpu_ms_p99", "cpu_ms_worst", "peak_rss_kb",
                          "frames_over_16_7ms", "blended_screens_median", "blended_screens_max",
                          "texture_bytes", "texture_bytes_peak", "load_ms_worst_frame",
                          "first_frame_ms", "wall_ms_median", "wall_ms_worst",
                          "frames_over_16_7ms_wall"}) {
    EXPECT_EQ(figures.count(key), 1u) << key;
  }
  EXPECT_EQ(figures["frames"], 12);
  // Only the kept box is drawn, blended.
  EXPECT_NEAR(figures["blended_screens_max"], 44.0 * 34 / (768 * 1024), 1e-4);
  // Four bytes a pixel for the trimmed picture make 5984 bytes. The untrimmed 200 x 100 picture
  // would take 80000.
  EXPECT_EQ(figures["texture_bytes"], 44 * 34 * 4);
  EXPECT_EQ(figures["texture_bytes_peak"], 44 * 34 * 4);
  EXPECT_GT(figures["peak_rss_kb"], 0);
}

namespace {

// A screen's name as the game gives it, for the figures kept per screen.
class NamedLayer : public fw::Layer {
 public:
  explicit NamedLayer(std::string name) : name_(std::move(name)) {}
  // Answers the one member that names the screen and passes every other name on to the base class.
  std::optional<std::string> memberValue(const std::string& member) const override {
    if (member == "sceneName") return name_;
    return fw::Layer::memberValue(member);
  }

 private:
  std::string name_;
};

}  // namespace

// The figures file also says, per screen, how many frames it ran and the most picture bytes
// held meanwhile; the frames of a fade count apart, under the screen faded into.
TEST(HeadlessRunner, FrameFiguresAreKeptPerScreen) {
  const fs::path assets = tempPath("scene-stats-assets");
  fs::create_directories(assets);
  // Opaque to their edges, so kept whole: 40 x 30 and 100 x 50.
  for (const auto& [name, w, h] : {std::tuple{"small.png", 40, 30}, std::tuple{"big.png", 100, 50}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (assets / name).c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Four bytes a pixel: 4800 for the small picture and 20000 for the big one. They are doubles to
  // compare directly with the numbers read from the file.
  constexpr double kSmall = 40 * 30 * 4;
  constexpr double kBig = 100 * 50 * 4;

  fw::HeadlessRunner::Options options;
  options.frame = {768, 1024};
  options.assetDir = assets;
  options.frameStats = true;
  fw::HeadlessRunner runner(options);
  // Builds a scene whose first child is the named layer. That makes it the root layer, the one
  // whose sceneName the figures are filed under.
  auto screen = [](const char* name, const char* picture) {
    auto scene = fw::Scene::create();
    auto layer = scene->addChild(std::make_shared<NamedLayer>(name));
    layer->addChild(fw::Sprite::create(picture))->setPosition(300, 300);
    return scene;
  };
  fw::director().runWithScene(screen("First", "small.png"));
  runner.frames(5);
  // A fade of 0.5 seconds takes 30 of the 60 frames that follow, so the other 30 count for the
  // second screen alone.
  fw::director().replaceScene(screen("Second", "big.png"), 0.5f);
  runner.frames(60);
  ASSERT_FALSE(fw::director().isInTransition());

  const std::string file = tempPath("scene-stats.txt");
  ASSERT_TRUE(runner.writeFrameStats(file));
  const Figures read = readFigures(file);
  std::map<std::string, double> figures = read.values;
  std::vector<std::string> screens;
  for (const std::string& key : read.keys) {
    // A key ending in ".frames", 7 characters long, marks one screen's group. The length is tested
    // first because key.size() - 7 would wrap round for a shorter key and compare would throw. The
    // total under "frames" is too short to match.
    if (key.size() > 7 && key.compare(key.size() - 7, 7, ".frames") == 0) {
      screens.push_back(key.substr(0, key.size() - 7));
    }
  }
  fs::remove(file);
  fs::remove_all(assets);
  EXPECT_EQ(screens, (std::vector<std::string>{"scene.First", "fade.Second", "scene.Second"}));
  EXPECT_EQ(figures["scene.First.frames"], 5);
  EXPECT_EQ(figures["fade.Second.frames"], 30);
  // The groups add up to the total, so no frame is counted twice or left out.
  EXPECT_EQ(figures["scene.First.frames"] + figures["fade.Second.frames"] +
                figures["scene.Second.frames"],
            figures["frames"]);
  EXPECT_EQ(figures["scene.First.texture_bytes_max"], kSmall);
  // Both screens are drawn while the fade runs.
  EXPECT_EQ(figures["fade.Second.texture_bytes_max"], kSmall + kBig);
  // Only a lower bound, so the test does not depend on when the first screen's picture is let go.
  EXPECT_GE(figures["scene.Second.texture_bytes_max"], kBig);
  EXPECT_EQ(figures["texture_bytes_peak"], kSmall + kBig);
  for (const std::string& s : screens) {
    EXPECT_EQ(figures.count(s + ".load_ms_worst"), 1u) << s;
    EXPECT_EQ(figures.count(s + ".cpu_ms_worst"), 1u) << s;
  }
}

// Each frame over a 60 Hz frame's time by the wall clock is listed under its screen with
// where its time went; each screen says how many it had and its longest.
TEST(FrameStats, FramesOverTheBudgetAreListedWithTheirParts) {
  // Filled by hand, without a runner, so the times are exact and do not depend on the machine.
  fw::FrameStats stats;
  struct Row {
    const char* scene;
    bool fading;
    double wallMs;
    int steps;
  };
  // The second and fourth rows are over the budget. 16.7 ms is on the limit and does not count as
  // over, which keeps the fade's number at 0.
  const Row rows[] = {{"Main", false, 9, 1}, {"Main", false, 23.5, 3}, {"View1", true, 16.7, 1},
                      {"View1", false, 40, 1}, {"View1", false, 12, 1}};
  for (const Row& r : rows) {
    fw::FrameStats::Frame f;
    f.scene = r.scene;
    f.fading = r.fading;
    f.wallMs = r.wallMs;
    f.steps = r.steps;
    // Half the wall time gives each row its own draw figure, so a value listed under the wrong
    // frame would show: 23.5 gives 11.75.
    f.drawMs = r.wallMs / 2;
    stats.add(f);
  }
  const std::string file = tempPath("slow-stats.txt");
  ASSERT_TRUE(stats.write(file, 0, 0));
  const Figures read = readFigures(file);
  fs::remove(file);
  std::vector<std::string> slow;
  for (const std::string& key : read.keys) {
    if (key.rfind("slow.", 0) == 0 && key.size() > 8 && key.compare(key.size() - 8, 8, ".wall_ms") == 0) {
      slow.push_back(key);
    }
  }
  // The number in a key is the frame's place among all frames added, from 1, not its place within
  // its screen: View1's slow frame is the fourth row, hence 4.
  EXPECT_EQ(slow, (std::vector<std::string>{"slow.scene.Main.2.wall_ms", "slow.scene.View1.4.wall_ms"}));
  std::map<std::string, double> figures = read.values;
  EXPECT_EQ(figures["slow.scene.Main.2.steps"], 3);
  EXPECT_EQ(figures["slow.scene.Main.2.draw_ms"], 23.5 / 2);
  EXPECT_EQ(figures["slow.scene.View1.4.wall_ms"], 40);
  EXPECT_EQ(figures["scene.Main.frames_over_16_7ms_wall"], 1);
  EXPECT_EQ(figures["fade.View1.frames_over_16_7ms_wall"], 0);
  EXPECT_EQ(figures["scene.View1.frames_over_16_7ms_wall"], 1);
  EXPECT_EQ(figures["scene.View1.wall_ms_worst"], 40);
  EXPECT_EQ(figures["frames_over_16_7ms_wall"], 2);
}

TEST(Driver, FormatsNumbersPlainly) {
  // At most three decimals, with trailing zeros dropped. So 0.1 + 0.2 prints as 0.3, the float
  // 819.2f loses its stray digits, a tiny negative number becomes "0" without a sign, and large
  // numbers are not written with an exponent.
  const std::pair<double, const char*> cases[] = {
      {2.0, "2"},         {-1.5, "-1.5"},           {1.23456, "1.235"},
      {0.1 + 0.2, "0.3"}, {-0.0001, "0"},           {819.2f, "819.2"},
      {100, "100"},       {-1234567.0, "-1234567"}, {0.0005, "0.001"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(fw::formatNumber(value), text) << value;
}

TEST(Driver, RuntimeErrorsNameTheLineAndStop) {
  struct Case {
    const char* script;
    int code;
    const char* err;
  };
  // Code 2 stands for a line that cannot be carried out, code 1 for an expect that does not hold.
  // Every script prints the ball before the failing line and again after it, so a single line of
  // output proves that the run stopped there.
  const Case cases[] = {
      {"print ball x\nprint #99\nprint ball\n", 2, "t.fws:2: no node with tag 99\n"},
      {"print ball x\nprint %nothing.png\nprint ball\n", 2,
       "t.fws:2: no node showing 'nothing.png'\n"},
      {"print ball x\nprint $step\nprint ball\n", 2, "t.fws:2: no member or global named 'step'\n"},
      {"print ball x\nexpect nobody x 1\nprint ball\n", 2, "t.fws:2: no node named 'nobody'\n"},
      // Numbers agree within 0.01.
      {"print ball x\nexpect / y 100.01\nexpect / y 100.02\nprint ball\n", 1,
       "t.fws:3: expect / y: expected 100.02, got 100\n"},
      {"print ball x\nexpect ball box -1,-1,0\nprint ball\n", 1,
       "t.fws:2: expect ball box: expected -1,-1,0, got 100,200,0,0\n"},
      {"print ball x\nexpect ball picture a.png\nprint ball\n", 1,
       "t.fws:2: expect ball picture: expected a.png, got -\n"},
  };
  // A new runner and screen for each case, so a stopped script leaves nothing behind for the next
  // one.
  for (const Case& c : cases) {
    fw::HeadlessRunner runner;
    Screen screen;
    const ScriptResult r = runText(runner, c.script);
    EXPECT_EQ(r.code, c.code) << c.script;
    EXPECT_EQ(r.out, "ball x=100\n") << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

// A script is checked whole, then read again as it runs: a line that changed in between stops
// the run there, and a stream that cannot go back to its start runs nothing.
TEST(Driver, AScriptIsReadAgainAsItRuns) {
  fw::HeadlessRunner runner;
  Screen screen;
  std::istringstream changed("print ball x\njump\nprint ball\n");
  std::ostringstream out;
  std::ostringstream err;
  // runCheckedScript skips the check of the whole script, so the unknown command gets as far as
  // the run, as if it had changed after the check. Given to runScript, it would be refused before
  // the first print.
  EXPECT_EQ(fw::runCheckedScript(runner, changed, "t.fws", out, err), 2);
  EXPECT_EQ(out.str(), "ball x=100\n");
  EXPECT_EQ(err.str(), "t.fws:2: unknown command 'jump' (the script changed while it ran)\n");

  // A pipe's bytes, once: no going back.
  struct OnceBuf : std::streambuf {
    // Seeking is not overridden, and the base class's version reports failure, so the stream
    // cannot be rewound. text_ is set before the body runs, so the read pointers point into the
    // member and not into the parameter.
    explicit OnceBuf(std::string text) : text_(std::move(text)) {
      setg(text_.data(), text_.data(), text_.data() + text_.size());
    }
    std::string text_;
  };
  OnceBuf once("print ball x\n");
  std::istream pipe(&once);
  std::ostringstream out2;
  std::ostringstream err2;
  // The check has used up the text and the stream cannot go back, so even the valid print does not
  // run.
  EXPECT_EQ(fw::runScript(runner, pipe, "t.fws", out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_EQ(err2.str(), "t.fws: cannot be read again from its start\n");
}

TEST(Driver, AdsWithoutTheGamesStandInIsABadScript) {
  fw::HeadlessRunner runner;
  Screen screen;
  // Without an ads hook the command is refused in the check ahead of the run, so the print on the
  // line before it gives no output.
  const ScriptResult r = runText(runner, "print ball x\nads grant\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "t.fws:2: ads: not available\n");

  std::vector<std::string> got;
  fw::DriverHooks hooks;
  // adsKeys holds the words the ads command accepts. The hook then gets the words after "ads" as
  // they were written, and the empty string it returns stands for success.
  hooks.adsKeys = {"unity-rewarded"};
  hooks.ads = [&](const std::vector<std::string>& words) {
    got = words;
    return std::string();
  };
  EXPECT_EQ(runText(runner, "ads unity-rewarded 1\n", hooks).code, 0);
  EXPECT_EQ(got, (std::vector<std::string>{"unity-rewarded", "1"}));
}

TEST(Driver, MembersComeFromTheScreenBeforeTheGlobals) {
  // Returning nothing for an unknown name is what lets the search go on to the globals, as for
  // MUSIC. "step" exists in both places with different values, 3 here and 1 as a global, so the
  // output shows which one was used.
  struct Counter : fw::Layer {
    std::optional<std::string> memberValue(const std::string& name) const override {
      if (name == "step") return "3";
      if (name == "sceneName") return "View2";
      return std::nullopt;
    }
  };
  fw::HeadlessRunner runner;
  auto scene = fw::Scene::create();
  scene->addChild(std::make_shared<Counter>());
  fw::director().runWithScene(scene);
  fw::DriverHooks hooks;
  hooks.globalValue = [](const std::string& name) -> std::optional<std::string> {
    if (name == "step" || name == "MUSIC") return "1";
    return std::nullopt;
  };
  const ScriptResult r =
      runText(runner, "print $step\nprint $MUSIC\nscene\nexpect $step 3\n", hooks);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "step=3\nMUSIC=1\nscene=View2\n");
}

TEST(Driver, SceneNamesTheRootLayersClassAndTheFade) {
  fw::HeadlessRunner runner;
  EXPECT_EQ(runText(runner, "scene\n").out, "scene=none\n");
  Screen screen;
  // This layer has no sceneName member to offer, so the class name is printed instead.
  EXPECT_EQ(runText(runner, "scene\n").out, "scene=fw::Layer\n");
  auto next = fw::Scene::create();
  next->addChild(fw::Layer::create())->setName("next");
  // One second of fade is 60 frames. The script looks at the screen after 1 of them, and its "wait
  // 1" adds 60 more, which is past the end, so the last scene line has no transition mark.
  fw::director().replaceScene(next, 1.0f);
  const ScriptResult r =
      runText(runner, "frames 1\nscene\nprint next x\nprint / x y\nwait 1\nscene\n");
  EXPECT_EQ(r.code, 0) << r.err;
  // During the fade the incoming screen is the one the selectors and points see.
  EXPECT_EQ(r.out, "scene=fw::Layer transition=1\nnext x=0\n/ x=0 y=0\nscene=fw::Layer\n");
}
