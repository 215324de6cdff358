#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace fw::test {

// Records what the engine tells the platform, so tests can read the traces.
class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(std::vector<std::string>& lines) : lines_(lines) {}
  void messageBox(const std::string& message, const std::string& title) override {
    lines_.push_back("messagebox " + title + ": " + message);
  }
  void openUrl(const std::string& url) override { lines_.push_back("openurl " + url); }
  void share(const ShareRequest& r) override { lines_.push_back("share " + r.text); }
  void log(LogPriority, const std::string& tag, const std::string& text) override {
    lines_.push_back("log " + tag + ": " + text);
  }
  void trace(const std::string& line) override { lines_.push_back(line); }

 private:
  std::vector<std::string>& lines_;
};

class NullAudio final : public AudioEngine {
 public:
  void playBackgroundMusic(const std::string&, bool) override {}
  void setBackgroundMusicVolume(float) override {}
  float getBackgroundMusicVolume() const override { return 1; }
  unsigned int playEffect(const std::string&, bool, float, float, float) override { return 1; }
  void stopEffect(unsigned int) override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float) override {}
  float getEffectsVolume() const override { return 1; }
};

// An engine with a running scene; time passes only through frames().
class EngineTest : public ::testing::Test {
 protected:
  explicit EngineTest(std::filesystem::path assets = {})
      : engine_(makeParts(lines_, std::move(assets))) {
    auto s = Scene::create();
    scene_ = s.get();
    director().runWithScene(std::move(s));
  }

  static Engine::Parts makeParts(std::vector<std::string>& lines,
                                 std::filesystem::path assets = {}) {
    Engine::Parts parts;
    parts.audio = std::make_unique<NullAudio>();
    parts.platform = std::make_unique<RecordingPlatform>(lines);
    parts.assetDir = std::move(assets);
    return parts;
  }

  Director& director() { return engine_.director(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.director().tick();
  }
  // Adds a plain node to the running scene.
  Node* addNode(int z = 0) { return scene_->addChild(Node::create(), z); }

  std::vector<std::string> lines_;
  Engine engine_;
  Scene* scene_ = nullptr;
};

}  // namespace fw::test
