// What the game's code asks for by name exists in the generated tree, and loads the way the
// game loads it: pictures through the engine's texture cache, particle files through its
// particle loader. The sounds' decoding is checked beside the manifest in asset_files_test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "engine/backends/headless/HeadlessRunner.h"
#include "tests/harness/GameHarness.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = FW_ASSET_DIR;
const fs::path kSources = FW_SOURCE_DIR;

std::set<std::string> manifestNames() {
  std::set<std::string> names;
  std::ifstream in(kSources / "assets" / "manifest.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    names.insert(line.substr(0, line.find('\t')));
  }
  return names;
}

// Every quoted asset name in the game's sources: plain names and printf formats
// ("V1_Tool%d.png", "Zavaz_MouthTeeth%s%i.png").
std::set<std::string> namesInGameCode() {
  const std::regex quoted(R"re("([A-Za-z0-9_%]+\.(png|jpg|mp3|plist))")re");
  std::set<std::string> names;
  for (const char* folder : {"app", "screens", "helpers", "patients", "bridges"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSources / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), quoted), end; it != end; ++it) {
        names.insert((*it)[1].str());
      }
    }
  }
  return names;
}

// A printf format as a pattern over file names: %d and %i are numbers, %s a word.
std::regex formatPattern(const std::string& format) {
  std::string re;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char k = format[++i];
      re += (k == 's') ? "[A-Za-z0-9]+" : "[0-9]+";
    } else if (c == '.') {
      re += "\\.";
    } else {
      re += c;
    }
  }
  return std::regex(re);
}

TEST(GameAssets, EveryNameTheCodeLoadsIsGenerated) {
  const std::set<std::string> listed = manifestNames();
  const std::set<std::string> used = namesInGameCode();
  ASSERT_GT(used.size(), 100u) << "the scan of the game's code found too little";
  for (const std::string& name : used) {
    if (name.find('%') == std::string::npos) {
      EXPECT_TRUE(listed.count(name)) << name << " is not in the manifest";
      EXPECT_TRUE(fs::exists(kAssets / name)) << name << " was not generated";
      continue;
    }
    const std::regex pattern = formatPattern(name);
    bool any = false;
    for (const std::string& n : listed) any = any || std::regex_match(n, pattern);
    EXPECT_TRUE(any) << "no generated file fits the format " << name;
  }
}

TEST(GameAssets, EveryPictureAndParticleFileLoadsThroughTheEngine) {
  fw::HeadlessRunner::Options options;
  options.assetDir = kAssets;
  fw::HeadlessRunner runner(options);
  int pictures = 0;
  for (const std::string& name : manifestNames()) {
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".png" || ext == ".jpg") {
      auto texture = fw::textures().get(name);
      EXPECT_FALSE(texture->placeholder) << name;
      EXPECT_GT(texture->width, 0) << name;
      ++pictures;
    } else if (ext == ".plist") {
      const auto config = fw::loadParticleConfig((kAssets / name).string());
      ASSERT_TRUE(config.has_value()) << name;
      EXPECT_GT(config->maxParticles, 0) << name;
      EXPECT_FALSE(fw::textures().get(config->textureFileName)->placeholder) << name;
    }
  }
  EXPECT_GT(pictures, 200);
  EXPECT_TRUE(runner.takeLog().empty()) << "the engine complained about an asset";
}

// Building every screen that exists loads its pictures up front; none may fall back to the
// placeholder.
TEST(GameAssets, ScreensBuildWithoutAPlaceholder) {
  for (const char* screen : {"LoadingScreen", "MainScreen", "View1"}) {
    gametest::GameHarness game;
    fw::HeadlessRunner& runner = game.launch(gametest::GameStart().start(screen));
    ASSERT_TRUE(game.started()) << screen;
    runner.frames(2);
    for (const std::string& line : runner.takeLog()) {
      EXPECT_EQ(line.find("placeholder"), std::string::npos) << screen << ": " << line;
    }
  }
}

}  // namespace
