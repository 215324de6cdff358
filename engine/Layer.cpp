#include "engine/Layer.h"

#include "engine/Engine.h"

namespace fw {

std::shared_ptr<Layer> Layer::create() {
  return std::make_shared<Layer>();
}

Layer::Layer() {
  // Static layers may be built before any engine exists: they take the design size.
  setContentSize(Engine::exists() ? director().getVisibleSize() : Size{768, 1024});
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
}

}  // namespace fw
