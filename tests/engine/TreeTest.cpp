// The scene tree: ownership, order of drawing, entering and leaving the running scene, lookup.
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "tests/engine/EngineFixture.h"

namespace fw::engine_test {
namespace {

// Notes its name when drawn and when it enters or leaves the running scene.
class Probe : public Node {
 public:
  Probe(std::string n, std::vector<std::string>& log) : log_(log) { setName(std::move(n)); }
  void draw(Renderer&, const Affine&) override { log_.push_back(getName()); }
  void onEnter() override {
    // Noted before the base call, so a parent's line comes ahead of those its children add.
    log_.push_back("enter " + getName());
    Node::onEnter();
  }
  void onExit() override {
    log_.push_back("exit " + getName());
    Node::onExit();
  }

 private:
  std::vector<std::string>& log_;
};

class Tree : public EngineTest {
 protected:
  Probe* probe(Node* parent, const std::string& name, int z = 0) {
    return parent->addChild(std::make_shared<Probe>(name, log_), z);
  }
  std::vector<std::string> drawn() {
    // Drops the enter lines left by building the tree, so only the names from this visit are
    // returned.
    log_.clear();
    Renderer renderer(nullptr, {768, 1024}, {768, 1024});
    scene_->visit(renderer, Affine{});
    return log_;
  }
  std::vector<std::string> log_;
};

TEST_F(Tree, DrawOrderIsByZThenArrivalAndNegativeZGoesUnderTheParent) {
  Probe* root = probe(scene_, "root");
  // Children below zero draw first, lowest first, then root itself, then the others; b and c tie
  // at 1, so b, added earlier, leads.
  probe(root, "b", 1);
  probe(root, "under", -1);
  probe(root, "a", 0);
  probe(root, "c", 1);
  probe(root, "deepest", -5);
  Probe* a2 = probe(root, "a2", 0);
  // A negative z sorts only among siblings: a2kid goes under a2, yet still over root and a.
  probe(a2, "a2kid", -1);
  EXPECT_EQ(drawn(),
            (std::vector<std::string>{"deepest", "under", "root", "a", "a2kid", "a2", "b", "c"}));

  // A new z keeps the node's order of arrival among its new equals.
  a2->setLocalZOrder(1);
  EXPECT_EQ(drawn(),
            (std::vector<std::string>{"deepest", "under", "root", "a", "b", "c", "a2kid", "a2"}));
  // sortedChildren lists direct children alone, so neither root nor a2kid is in it.
  std::vector<std::string> sorted;
  for (Node* n : root->sortedChildren()) sorted.push_back(n->getName());
  EXPECT_EQ(sorted, (std::vector<std::string>{"deepest", "under", "a", "b", "c", "a2"}));
}

TEST_F(Tree, AHiddenNodeHidesItsSubtreeButOpacityIsNotInherited) {
  Probe* root = probe(scene_, "root");
  Probe* kid = probe(root, "kid");
  // Even at opacity 0 root is drawn and its child keeps 255; hiding is what cuts the visit short.
  root->setOpacity(0);
  EXPECT_EQ(kid->getOpacity(), 255);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"root", "kid"}));
  root->setVisible(false);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Tree, EnteringAndLeavingTheRunningSceneReachesTheWholeSubtree) {
  // Held here because no parent owns it yet; this also keeps it alive for the checks after
  // removal.
  auto top = std::make_shared<Probe>("top", log_);
  probe(top.get(), "kid");
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(top->isRunning());

  scene_->addChild(top);
  EXPECT_EQ(log_, (std::vector<std::string>{"enter top", "enter kid"}));
  EXPECT_EQ(top->getParent(), scene_);
  EXPECT_EQ(top->getChildren()[0]->getScene(), scene_);

  log_.clear();
  top->removeFromParent();
  EXPECT_EQ(log_, (std::vector<std::string>{"exit top", "exit kid"}));
  EXPECT_EQ(top->getParent(), nullptr);
  EXPECT_EQ(top->getScene(), nullptr);
  EXPECT_FALSE(top->getChildren()[0]->isRunning());
}

TEST_F(Tree, ARemovedNodeIsReleasedAtTheEndOfTheFrame) {
  Node* n = addNode();
  // A weak pointer, since a shared one would itself keep the node alive past the frame.
  std::weak_ptr<Node> weak = n->shared_from_this();
  n->removeFromParent();
  EXPECT_FALSE(weak.expired());
  frames(1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(Tree, LookupByNameAndTagIsDepthFirst) {
  Node* a = addNode();
  a->setName("a");
  Node* deep = a->addChild(Node::create());
  deep->setName("spot");
  deep->setTag(7);
  Node* b = addNode();
  b->setName("spot");
  b->setTag(7);
  EXPECT_EQ(scene_->findNodeByName("spot"), deep);
  EXPECT_EQ(scene_->findNodeByTag(7), deep);
  // The child lookups stop at direct children, so they pass over deep, inside a, and find b.
  EXPECT_EQ(scene_->getChildByName("spot"), b);
  EXPECT_EQ(scene_->getChildByTag(7), b);
  EXPECT_EQ(scene_->findNodeByName("none"), nullptr);
  EXPECT_EQ(Node::create()->getTag(), -1);

  // Takes away b alone; deep has tag 7 too but is a grandchild, so a remains.
  scene_->removeChildByTag(7);
  EXPECT_EQ(scene_->getChildren().size(), 1u);
  scene_->removeAllChildren();
  EXPECT_TRUE(scene_->getChildren().empty());
  // The pointer can still be read here: removed nodes live until the frame ends.
  EXPECT_FALSE(a->isRunning());
}

TEST_F(Tree, AddingANodeThatHasAParentMovesIt) {
  Node* a = addNode();
  Node* b = addNode();
  Node* kid = a->addChild(Node::create());
  // Must still be running after the change of parent: a move does not stop the node's actions.
  kid->runAction(moveTo(1, {60, 0}));
  b->addChild(kid->shared_from_this());
  EXPECT_EQ(kid->getParent(), b);
  EXPECT_TRUE(a->getChildren().empty());
  EXPECT_TRUE(kid->isRunning());
  EXPECT_EQ(kid->getNumberOfRunningActions(), 1u);
  // A node cannot become its own ancestor.
  kid->addChild(b->shared_from_this());
  // b already holds kid, so that add is refused and b stays under the scene.
  EXPECT_EQ(b->getParent(), scene_);
}

}  // namespace
}  // namespace fw::engine_test
