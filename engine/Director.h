#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/SceneFade.h"

namespace fw {

class View;
class Node;
class Renderer;
class Scene;

// Runs one scene at a time and steps the game in fixed frames.
class Director {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  Director();
  ~Director();

  void runWithScene(std::shared_ptr<Scene> scene);
  // Requests a change to `scene` through a fade via black of `fadeSeconds` (0: at once).
  // It is carried out after the current frame. Input is off during the fade and switched on
  // for the whole program when it ends; the new scene runs from the fade's start and the old
  // one is released at its end.
  void replaceScene(std::shared_ptr<Scene> scene, float fadeSeconds);
  // The scene that runs (during a fade: the incoming one).
  Scene* getRunningScene() const;
  bool isInTransition() const;
  // During a fade: the outgoing scene (drawn in the fade's first half), else null.
  Scene* getOutgoingScene() const;

  // Ends the program after the current frame.
  void end();
  bool hasEnded() const { return ended_; }

  // While stopped no game time passes: no update, action or timer runs.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }

  void setView(std::shared_ptr<View> view);
  View* getView() const { return view_.get(); }
  // The names the game calls them by.
  void setOpenGLView(std::shared_ptr<View> view) { setView(std::move(view)); }
  View* getOpenGLView() const { return getView(); }

  // Visible size and origin in design units (exact fit: the whole design area).
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  Size getWinSize() const { return getVisibleSize(); }

  EventDispatcher& getEventDispatcher() { return dispatcher_; }
  // Switches all input (touches and keys) off or on.
  void setInputEnabled(bool on);

  // One frame of kFrameSeconds (nothing while stopped).
  void tick();
  double getTotalTime() const { return time_; }
  unsigned long long getFrameCount() const { return frames_; }

  // Draws the current frame: the running scene and the fade over it; on black unless the
  // caller has painted what lies under it already.
  void drawFrame(Renderer& renderer, bool clearFirst = true);
  // The frame without the overlay: the running scene and the fade over it.
  void drawScene(Renderer& renderer);

  // A node drawn over the scene and the fade and stepped every frame whatever scene runs:
  // the desktop's stand-ins for system pop-ups (message box, ads) live here. Its touch
  // listeners are offered a touch before the scene's.
  Node* getOverlay() const { return overlay_.get(); }

  // Keeps a removed node alive until the end of the frame.
  void deferRelease(std::shared_ptr<Node> node);

  // Called at the end of a frame in which a scene that had been replaced was freed.
  void onSceneFreed(std::function<void()> call) { onSceneFreed_ = std::move(call); }
  // A scene change waits while `busy` answers true (pictures still being decoded elsewhere),
  // for at most `maxSeconds`; the running scene goes on meanwhile.
  void holdSceneChangesWhile(std::function<bool()> busy, double maxSeconds) {
    holdWhile_ = std::move(busy);
    holdMaxFrames_ = static_cast<long>(maxSeconds / kFrameSeconds + 0.5);
  }

 private:
  void startPendingTransition();
  void finishTransition();

  std::shared_ptr<Scene> running_;
  SceneFade fade_;
  std::shared_ptr<Scene> pending_;
  float pendingFade_ = 0;
  bool hasPending_ = false;
  std::shared_ptr<View> view_;
  std::shared_ptr<Node> overlay_;
  EventDispatcher dispatcher_;
  std::vector<std::shared_ptr<Node>> graveyard_;
  bool sceneFreed_ = false;
  std::function<void()> onSceneFreed_;
  std::function<bool()> holdWhile_;
  long holdMaxFrames_ = 0;
  long heldFrames_ = 0;
  double time_ = 0;
  unsigned long long frames_ = 0;
  bool animating_ = true;
  bool ended_ = false;
  bool inFrame_ = false;
};

}  // namespace fw
