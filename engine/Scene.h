#pragma once

#include <memory>

#include "engine/Node.h"

namespace fw {

// The root of one screen's tree; the director runs one scene at a time.
class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create();
  Scene();
};

}  // namespace fw
