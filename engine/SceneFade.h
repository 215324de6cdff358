#pragma once

#include <memory>

namespace fw {

class Scene;

// The fade through black between two scenes: the outgoing scene shows while the black
// thickens over the first half, the incoming one while it thins over the second. The fade
// keeps the outgoing scene alive until it ends.
class SceneFade {
 public:
  // Starts a fade of `seconds` (> 0) away from `outgoing` (may be null).
  void start(std::shared_ptr<Scene> outgoing, double seconds);
  bool active() const { return length_ > 0; }
  // One frame of `seconds` passed; true when the fade has run its length.
  bool step(double seconds);
  // Ends the fade; hands back the outgoing scene for release.
  std::shared_ptr<Scene> finish();

  Scene* outgoing() const { return outgoing_.get(); }
  // The scene a frame shows now: the outgoing one in the first half, else `incoming`.
  Scene* shown(Scene* incoming) const;
  // The black's opacity over it, 0 (none) to 1.
  float blackness() const;

 private:
  std::shared_ptr<Scene> outgoing_;
  double length_ = 0;
  double elapsed_ = 0;
};

}  // namespace fw
