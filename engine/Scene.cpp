/*
 * Builds a scene as large as the visible area, or 768 x 1024 when no engine exists.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"

namespace fw {

std::shared_ptr<Scene> Scene::create() {
  return std::make_shared<Scene>();
}

Scene::Scene() {
  setContentSize(Engine::exists() ? director().getVisibleSize() : Size{768, 1024});
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
}

}  // namespace fw
