// Tree operations, names, child order after removals and sorts, bounding boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "support/Support.h"

namespace {

using brindle::Node;
using testing_support::HeadlessEngine;

std::vector<Node*> makeChildren(Node& parent, std::initializer_list<int> zs) {
    std::vector<Node*> made;
    for (int z : zs) {
        Node* n = Node::create();
        parent.addChild(n, "child", z);
        made.push_back(n);
    }
    return made;
}

TEST(NodeTree, NameAndZAreSetAfterOnEnter) {
    class Probe : public Node {
    public:
        std::string nameAtEnter;
        int zAtEnter = -1;
        void onEnter() override { nameAtEnter = name, zAtEnter = z; }
    };
    HeadlessEngine engine;
    auto* p = brindle::makeRegistered<Probe>();
    p->init();
    engine.scene().addChild(p, "player", 2);
    EXPECT_EQ(p->nameAtEnter, "defaultTag");
    EXPECT_EQ(p->zAtEnter, 0);
    EXPECT_EQ(engine.scene().getChildByName("player"), p);
    EXPECT_EQ(p->z, 2);
    EXPECT_EQ(p->parent, &engine.scene());
}

TEST(NodeTree, LinksHoldReferencesBothWays) {
    HeadlessEngine engine;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(parent->referenceCount, 2);  // registry + child's parent link
    EXPECT_EQ(child->referenceCount, 2);   // registry + parent's children array
}

TEST(NodeTree, RemovalSwapsTheLastChildIntoTheHole) {
    HeadlessEngine engine;
    auto abc = makeChildren(engine.scene(), {0, 0, 0});
    engine.context().removalQueue.push_back(abc[0]);
    engine.tick();
    EXPECT_EQ(engine.scene().children, (std::vector<Node*>{abc[2], abc[1]}));
}

TEST(NodeTree, RemoveChildOfAStrangerChangesNothing) {
    HeadlessEngine engine;
    auto kids = makeChildren(engine.scene(), {0, 0});
    Node* stranger = Node::create();
    engine.scene().removeChild(stranger);
    EXPECT_EQ(engine.scene().children, kids);
    EXPECT_EQ(stranger->referenceCount, 1);
}

TEST(NodeTree, NameLookups) {
    HeadlessEngine engine;
    Node& scene = engine.scene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* grandchild = Node::create();
    scene.addChild(a, "line1");
    scene.addChild(b, "line1");
    a->addChild(grandchild, "deep");
    EXPECT_EQ(scene.getChildByName("line1"), a);
    std::vector<Node*> found;
    scene.getChildrenByName("line1", found);
    EXPECT_EQ(found, (std::vector<Node*>{a, b}));
    EXPECT_EQ(scene.getChildByName("deep"), nullptr);
    EXPECT_EQ(scene.getChildByName("line"), nullptr);
}

TEST(NodeTree, DrawingSortsChildrenByZAndKeepsTheOrder) {
    HeadlessEngine engine;
    auto kids = makeChildren(engine.scene(), {3, 1, 2});
    engine.frame();
    EXPECT_EQ(engine.scene().children, (std::vector<Node*>{kids[1], kids[2], kids[0]}));
}

TEST(NodeTree, EqualZKeepsChildOrderUpToThirtyTwo) {
    std::vector<Node*> nodes;
    std::vector<Node> storage(32);
    for (int i = 0; i < 32; ++i) {
        storage[i].z = (i % 3 == 0) ? 1 : 0;
        nodes.push_back(&storage[i]);
    }
    auto sorted = nodes;
    brindle::sortChildrenByZ(sorted);
    std::vector<Node*> expected;
    for (Node* n : nodes)
        if (n->z == 0) expected.push_back(n);
    for (Node* n : nodes)
        if (n->z == 1) expected.push_back(n);
    EXPECT_EQ(sorted, expected);
}

TEST(NodeTree, CleanupDropsEveryLink) {
    HeadlessEngine engine;
    Node* parent = Node::create();
    engine.scene().addChild(parent);
    auto kids = makeChildren(*parent, {0, 0});
    parent->cleanup();
    EXPECT_EQ(parent->parent, nullptr);
    EXPECT_EQ(parent->texture, nullptr);
    EXPECT_TRUE(parent->children.empty());
    for (Node* k : kids) {
        EXPECT_EQ(k->parent, nullptr);
        EXPECT_EQ(k->texture, nullptr);
        EXPECT_EQ(k->referenceCount, 1);
    }
    parent->cleanup();  // a clean node has nothing further to drop
    EXPECT_TRUE(parent->children.empty());
}

TEST(NodeTree, CleanupVisitsEachListInArrayOrderBeforeEmptyingIt) {
    // Each child's onExit asks its former parent for its siblings by name, as a game node
    // leaving with its scene does; the action records what its node still lists when stopped.
    struct Sibling : Node {
        Node* formerParent = nullptr;
        std::vector<std::string>* log = nullptr;
        void onExit() override {
            std::string seen = name + ":";
            for (const char* other : {"a", "b", "c"})
                if (formerParent->getChildByName(other)) seen += other;
            log->push_back(seen);
        }
    };
    struct Recording : brindle::FinitTimeAction {
        std::vector<std::string>* log = nullptr;
        std::string label;
        bool step() override { return true; }
        void stop() override {
            if (target) log->push_back(label + ":" + std::to_string(target->actions.size()));
            FinitTimeAction::stop();
        }
    };
    HeadlessEngine engine;
    std::vector<std::string> log;
    Node* parent = Node::create();
    engine.scene().addChild(parent);
    for (const char* label : {"x", "y"}) {
        auto* action = brindle::makeRegistered<Recording>();
        action->log = &log;
        action->label = label;
        parent->runAction(action);
    }
    for (const char* name : {"a", "b", "c"}) {
        auto* child = brindle::makeRegistered<Sibling>();
        child->init();
        child->formerParent = parent;
        child->log = &log;
        parent->addChild(child, name);
    }
    parent->cleanup();
    EXPECT_EQ(log, (std::vector<std::string>{"x:2", "y:2", "a:abc", "b:abc", "c:abc"}));
    EXPECT_TRUE(parent->children.empty());
    EXPECT_TRUE(parent->actions.empty());
    EXPECT_TRUE(engine.context().actionManager->toAdd.empty()) << "actions never adopted are withdrawn";
    engine.tick();  // nothing left behind to step or to release twice
}

TEST(NodeTree, BoundingBoxIgnoresScale) {
    HeadlessEngine engine;
    Node* n = Node::create();
    n->position = {100, 50};
    n->size = {40, 20};
    n->scale = {3, 3};
    const brindle::Rect r = n->getBoundingBox();
    EXPECT_FLOAT_EQ(r.x, 80);
    EXPECT_FLOAT_EQ(r.y, 40);
    EXPECT_FLOAT_EQ(r.width, 40);
    EXPECT_FLOAT_EQ(r.height, 20);
}

}  // namespace
