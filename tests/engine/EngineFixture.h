/*
 * Builds an engine with silent audio and a platform that writes into lines_, then hands the
 * director a fresh running scene. Derived tests add nodes through scene_, a plain pointer whose
 * ownership has passed to the director, and step the engine one tick per frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SilentAudio.h"
#include "engine/backends/headless/RecordingPlatform.h"

namespace fw::engine_test {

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
    parts.audio = std::make_unique<SilentAudio>();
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

  // Must stay declared before engine_: the platform inside the engine is given this vector, so it
  // is built first and destroyed last.
  std::vector<std::string> lines_;
  Engine engine_;
  Scene* scene_ = nullptr;
};

}  // namespace fw::engine_test
