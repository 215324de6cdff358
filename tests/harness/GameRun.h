#pragma once

#include <gtest/gtest.h>

#include <memory>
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
#include "tests/harness/GameHarness.h"

// A test that runs the whole game headless, through the one game harness; a fresh harness
// (globals, Java stand-in, start screen) for every test.
class GameRun : public ::testing::Test {
 protected:
  using Launch = gametest::GameStart;

  void SetUp() override { harness_ = std::make_unique<gametest::GameHarness>(); }
  void TearDown() override { harness_.reset(); }

  // Only the engine, no start-up: for helpers that need a running scene.
  fw::HeadlessRunner& engineOnly(fw::Size frame = {768, 1024}, std::uint64_t seed = 1) {
    return harness_->engineOnly(frame, seed);
  }

  fw::HeadlessRunner& launch(const Launch& l) {
    fw::HeadlessRunner& r = harness_->launch(l);
    EXPECT_EQ(harness_->adsError(), "");
    EXPECT_TRUE(harness_->started());
    return r;
  }
  fw::HeadlessRunner& launch() { return launch(Launch{}); }
  // One engine at a time: ends the run before a case starts afresh.
  void stop() { harness_->stop(); }

  fw::HeadlessRunner& runner() { return harness_->runner(); }
  fw::Director& director() { return runner().engine().director(); }
  fw::Node* root() { return harness_->root(); }
  std::string sceneName() { return harness_->sceneName(); }
  fw::Node* node(const std::string& name) {
    fw::Scene* scene = director().getRunningScene();
    fw::Node* found = scene != nullptr ? scene->findNodeByName(name) : nullptr;
    EXPECT_NE(found, nullptr) << "no node named " << name;
    return found;
  }

  // The log lines since the last take that start with the prefix (the prefix kept).
  std::vector<std::string> takeLog(const std::string& prefix) { return harness_->takeLog(prefix); }
  // Calls to the Java side, without the banner polls every screen makes.
  std::vector<std::string> takeJavaCalls() {
    std::vector<std::string> out;
    for (const std::string& line : takeLog("java ")) {
      if (line != "java FacebookAdsActivity.BannerHeight()") out.push_back(line);
    }
    return out;
  }

  AppShell& app() { return harness_->app(); }
  std::unique_ptr<gametest::GameHarness> harness_;
};
