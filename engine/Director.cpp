#include "engine/Director.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/FrameScope.h"
#include "engine/View.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace fw {

namespace {

void trace(const char* line) {
  if (Engine::exists()) platform().trace(line);
}

// Depth first, parents before children; only nodes with something to step.
void collectWork(const NodePtr& node, std::vector<NodePtr>& out) {
  if (node->hasScheduledWork()) out.push_back(node);
  for (const NodePtr& c : node->getChildren()) collectWork(c, out);
}

}  // namespace

Director::Director() : overlay_(Node::create()) {
  if (detail::liveDirector == nullptr) detail::liveDirector = this;
  overlay_->setContentSize(getVisibleSize());
  overlay_->onEnter();
}

Director::~Director() {
  // Scenes go first, while the dispatcher and the graveyard their nodes reach are still here.
  dispatcher_.setRunningScene(nullptr);
  pending_.reset();
  fade_.finish();
  running_.reset();
  overlay_.reset();
  while (!graveyard_.empty()) {
    std::vector<std::shared_ptr<Node>> dead;
    dead.swap(graveyard_);
  }
  if (detail::liveDirector == this) detail::liveDirector = nullptr;
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(std::move(scene), 0);
    return;
  }
  running_ = std::move(scene);
  dispatcher_.setRunningScene(running_.get());
  running_->onEnter();
}

void Director::replaceScene(std::shared_ptr<Scene> scene, float fadeSeconds) {
  if (!scene) return;
  pending_ = std::move(scene);
  pendingFade_ = std::max(0.0f, fadeSeconds);
  hasPending_ = true;
}

Scene* Director::getRunningScene() const {
  return running_.get();
}
bool Director::isInTransition() const {
  return fade_.active();
}
Scene* Director::getOutgoingScene() const {
  return fade_.outgoing();
}

void Director::end() {
  ended_ = true;
  trace("end");
}

void Director::stopAnimation() {
  animating_ = false;
}
void Director::startAnimation() {
  animating_ = true;
}

void Director::setView(std::shared_ptr<View> view) {
  view_ = std::move(view);
  overlay_->setContentSize(getVisibleSize());
}

Size Director::getVisibleSize() const {
  if (view_) {
    const Size d = view_->getDesignResolutionSize();
    if (d.width > 0 && d.height > 0) return d;
    const Size f = view_->getFrameSize();
    if (f.width > 0 && f.height > 0) return f;
  }
  return {768, 1024};
}

void Director::setInputEnabled(bool on) {
  dispatcher_.setEnabled(on);
  trace(on ? "input on" : "input off");
}

void Director::tick() {
  if (!animating_) return;
  inFrame_ = true;
  detail::beginFrame();
  ++frames_;
  // Counted from the frame number, so hours of play do not pile up rounding.
  time_ = static_cast<double>(frames_) * kFrameSeconds;

  // Only what is in the tree now is stepped: nodes added during the frame start next frame,
  // nodes removed during it (no longer running) are skipped.
  {
    std::vector<NodePtr> work;
    collectWork(overlay_, work);
    if (running_) collectWork(running_, work);
    for (const NodePtr& n : work) {
      if (n->isRunning()) n->stepFrame(static_cast<float>(kFrameSeconds));
    }
  }

  if (fade_.active() && fade_.step(kFrameSeconds)) finishTransition();
  if (hasPending_ && holdWhile_ && heldFrames_ < holdMaxFrames_ && holdWhile_()) {
    ++heldFrames_;
  } else if (hasPending_) {
    heldFrames_ = 0;
    startPendingTransition();
  }

  detail::endFrame();
  inFrame_ = false;
  // Released last, so a node removed by its own call-back lived through the frame.
  while (!graveyard_.empty()) {
    std::vector<std::shared_ptr<Node>> dead;
    dead.swap(graveyard_);
    dead.clear();
  }
  if (std::exchange(sceneFreed_, false) && onSceneFreed_) onSceneFreed_();
}

void Director::startPendingTransition() {
  hasPending_ = false;
  std::shared_ptr<Scene> next = std::move(pending_);
  pending_.reset();
  // A change requested during a fade cuts that fade short.
  if (isInTransition()) finishTransition();

  std::shared_ptr<Scene> old = std::move(running_);
  running_ = next;
  dispatcher_.setRunningScene(running_.get());
  // The old scene stops running (and hearing input) now; during a fade it is still drawn.
  if (old && old->isRunning()) old->onExit();
  running_->onEnter();

  if (pendingFade_ > 0) {
    fade_.start(std::move(old), pendingFade_);
    setInputEnabled(false);
  } else if (old) {
    old->cleanup();
    deferRelease(std::move(old));
    sceneFreed_ = true;
  }
}

void Director::finishTransition() {
  if (std::shared_ptr<Scene> old = fade_.finish()) {
    old->cleanup();
    deferRelease(std::move(old));
    sceneFreed_ = true;
  }
  setInputEnabled(true);
}

void Director::drawFrame(Renderer& renderer, bool clearFirst) {
  Texture::countDrawing();
  if (clearFirst) renderer.clear({0, 0, 0, 1});
  drawScene(renderer);
  overlay_->visit(renderer, Affine{});
  renderer.flush();
}

void Director::drawScene(Renderer& renderer) {
  if (Scene* shown = fade_.shown(running_.get())) shown->visit(renderer, Affine{});
  if (const float black = fade_.blackness(); black > 0) renderer.fillFrame({0, 0, 0, black});
}

void Director::deferRelease(std::shared_ptr<Node> node) {
  if (node) graveyard_.push_back(std::move(node));
}

}  // namespace fw
