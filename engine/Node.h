#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace fw {

class Renderer;
class Scene;
class Node;

using NodePtr = std::shared_ptr<Node>;

// A node of the scene tree. A parent owns its children (shared ownership is used only so that
// a node removed in the middle of a frame lives until the frame is over); everything else holds
// plain non-owning pointers that stay valid while the node is in its scene.
class Node : public std::enable_shared_from_this<Node> {
 public:
  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree ---
  // Adds a child at a local z-order; among equal z the later child draws on top.
  template <class T>
  T* addChild(std::shared_ptr<T> child, int localZ = 0) {
    T* raw = child.get();
    addChildNode(std::move(child), localZ);
    return raw;
  }
  void addChildNode(NodePtr child, int localZ);
  // Detaches from the parent; with cleanup the subtree's actions and timers stop.
  void removeFromParent(bool cleanup = true);
  void removeChild(Node* child, bool cleanup = true);
  // Removes the first child carrying the tag, if any.
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  Node* getParent() const { return parent_; }
  const std::vector<NodePtr>& getChildren() const { return children_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Depth-first search of the subtree (this node included).
  Node* findNodeByName(const std::string& name);
  Node* findNodeByTag(int tag);
  // Children ordered as they are drawn: by local z, ties in insertion order.
  std::vector<Node*> sortedChildren() const;
  Scene* getScene() const;

  // --- properties ---
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }

  void setScale(float s) { scaleX_ = s; scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, clockwise as drawn.
  void setRotation(float deg) { rotation_ = deg; }
  float getRotation() const { return rotation_; }
  // x tilts about the horizontal axis (drawn as a vertical squash by cos x), y about the vertical.
  void setRotation3D(Vec3 deg) { rotation3D_ = deg; }
  Vec3 getRotation3D() const { return rotation3D_; }

  // Opacity is the node's own: children are not faded with their parent.
  void setOpacity(std::uint8_t o) { opacity_ = o; }
  std::uint8_t getOpacity() const { return opacity_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }

  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& getName() const { return name_; }

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }

  virtual void setContentSize(Size s) { contentSize_ = s; }
  Size getContentSize() const { return contentSize_; }

  // Layers place their bottom-left corner at their position; the anchor is then only the
  // pivot of scale and rotation.
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  // --- geometry ---
  Affine nodeToParentTransform() const;
  // To the coordinates of the scene (design units).
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
  // The content rectangle mapped into the parent's coordinates, axis-aligned.
  Rect getBoundingBox() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;

  // --- actions ---
  // Starts the action on this node; the node owns it until it ends or is stopped.
  Action* runAction(ActionPtr action);
  void stopAllActions();
  void stopAction(Action* action);
  std::size_t getNumberOfRunningActions() const;

  // --- timers ---
  // Calls fn once, `delay` seconds of running time from now, with the time that passed.
  // Scheduling a key that is pending replaces it.
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame while the node runs.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt);
  // Stops every action and timer of this subtree.
  void cleanup();

  // --- life in the running scene ---
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }

  // --- drawing ---
  // Draws this node's own picture (children are drawn by visit).
  virtual void draw(Renderer& renderer, const Affine& toWorld);
  virtual void visit(Renderer& renderer, const Affine& parentToWorld);

  // --- inspection ---
  // A screen exposes its plain members by name for the headless driver ("step", "toolBusy").
  virtual std::optional<std::string> memberValue(const std::string& name) const;
  // Picture file shown, empty when none.
  virtual std::string pictureName() const { return {}; }

  // Engine internals: the scheduler steps a node through these.
  void stepFrame(float dt);
  bool hasScheduledWork() const;

 protected:
  Size contentSize_;

 private:
  struct Timer {
    std::string key;
    std::function<void(float)> fn;
    double delay = 0;
    double elapsed = 0;
  };

  Node* parent_ = nullptr;
  std::vector<NodePtr> children_;
  std::uint64_t orderOfArrival_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotation_ = 0;
  Vec3 rotation3D_;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  bool visible_ = true;
  int tag_ = -1;
  std::string name_;
  int localZ_ = 0;
  bool ignoreAnchorForPosition_ = false;
  bool running_ = false;
  bool updateScheduled_ = false;
  std::vector<std::shared_ptr<Action>> actions_;
  std::vector<Timer> timers_;
};

}  // namespace fw
