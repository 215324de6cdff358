#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameHooks.h"
#include "app/Globals.h"
#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/backends/headless/HeadlessRunner.h"

// A headless run of the whole game: a fresh engine, the globals at their load values and the
// Java stand-in at its headless defaults.
class GameRun : public ::testing::Test {
 protected:
  // Options for one launch. Each setter returns the object, so they chain: Launch().frame({768,
  // 2000}).seed(2).
  struct Launch {
    fw::Size frameSize{768, 1024};
    std::uint64_t seedValue = 1;
    std::optional<std::filesystem::path> storeFile;
    std::string startScreen = "LoadingScreen";
    std::string adsOption;
    Launch& frame(fw::Size f) {
      frameSize = f;
      return *this;
    }
    Launch& seed(std::uint64_t s) {
      seedValue = s;
      return *this;
    }
    Launch& store(std::filesystem::path p) {
      storeFile = std::move(p);
      return *this;
    }
    Launch& start(std::string s) {
      startScreen = std::move(s);
      return *this;
    }
    Launch& ads(std::string a) {
      adsOption = std::move(a);
      return *this;
    }
  };

  void SetUp() override {
    resetGlobals();
    useHeadlessAdsDefaults();
    setJavaSeam(&desktopJavaSide());
    AppShell::startScreen = "LoadingScreen";
  }
  void TearDown() override {
    runner_.reset();
    setJavaSeam(nullptr);
    useHeadlessAdsDefaults();
    AppShell::startScreen = "LoadingScreen";
  }

  // Only the engine, no start-up: for helpers that need a running scene.
  fw::HeadlessRunner& engineOnly(fw::Size frame = {768, 1024}, std::uint64_t seed = 1) {
    fw::HeadlessRunner::Options o;
    o.frame = frame;
    o.seed = seed;
    o.assetDir = FW_TEST_ASSET_DIR;
    runner_ = std::make_unique<fw::HeadlessRunner>(o);
    return *runner_;
  }

  fw::HeadlessRunner& launch(const Launch& l) {
    // Must precede the launch, because start-up already calls the Java side and asks for the
    // banner. A bad option fails the test, but the launch goes on.
    const std::string adsError = applyAdsOption(l.adsOption);
    EXPECT_EQ(adsError, "");
    AppShell::startScreen = l.startScreen;
    fw::HeadlessRunner::Options o;
    o.frame = l.frameSize;
    o.seed = l.seedValue;
    o.storeFile = l.storeFile;
    o.assetDir = FW_TEST_ASSET_DIR;
    runner_ = std::make_unique<fw::HeadlessRunner>(o);
    EXPECT_TRUE(runner_->launch(app_));
    return *runner_;
  }
  fw::HeadlessRunner& launch() { return launch(Launch{}); }

  fw::HeadlessRunner& runner() { return *runner_; }
  fw::Director& director() { return runner_->engine().director(); }
  fw::Node* root() { return runner_->rootLayer(); }
  std::string sceneName() {
    // "none" means there is no root layer, "?" a layer that has no sceneName value.
    fw::Node* r = root();
    if (r == nullptr) return "none";
    return r->memberValue("sceneName").value_or("?");
  }
  // A missing name is recorded as a failure and returns null without ending the test, so check the
  // result before using it.
  fw::Node* node(const std::string& name) {
    fw::Scene* scene = director().getRunningScene();
    fw::Node* found = scene != nullptr ? scene->findNodeByName(name) : nullptr;
    EXPECT_NE(found, nullptr) << "no node named " << name;
    return found;
  }

  // The log lines since the last take that start with the prefix (the prefix kept).
  std::vector<std::string> takeLog(const std::string& prefix) {
    std::vector<std::string> out;
    // Takes the whole log: lines without the prefix are lost to later takes too.
    for (const std::string& line : runner_->takeLog()) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
  }
  // Calls to the Java side, without the banner polls every screen makes.
  std::vector<std::string> takeJavaCalls() {
    std::vector<std::string> out;
    for (const std::string& line : takeLog("java ")) {
      if (line != "java FacebookAdsActivity.BannerHeight()") out.push_back(line);
    }
    return out;
  }

  // Declared before runner_ and therefore destroyed after it, so the app outlives the runner that
  // launched it.
  AppShell app_;
  std::unique_ptr<fw::HeadlessRunner> runner_;
};
