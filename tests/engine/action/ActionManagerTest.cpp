// The action life cycle: reference accounting, the frame in which actions are first stepped,
// finish and die, and what a node's cleanup does to actions that are running or pending.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/Inspector.h"
#include "support/Support.h"
#include "engine/action/ActionProbe.h"

using namespace brindle;
using testing_support::HeadlessEngine;
using testing_support::HookNode;
using testing_support::inRegistry;
using testing_support::ProbeAction;

TEST(ActionManager, ReferenceCountFollowsTheDocumentedHolders) {
    HeadlessEngine engine;
    Node* node = Node::create();
    bool deleted = false;
    auto* probe = ProbeAction::create(1, &deleted);
    EXPECT_EQ(probe->referenceCount, 1);
    EXPECT_EQ(probe->tag, "defaultTag");
    node->runAction(probe);
    EXPECT_EQ(probe->referenceCount, 2);
    EXPECT_EQ(probe->target, node);

    // One update by hand, without the sweep: adopted (3) while stepped, then back to 1.
    engine.context().actionManager->update();
    EXPECT_EQ(probe->countAtStep, 3);
    EXPECT_EQ(probe->referenceCount, 1);
    EXPECT_EQ(probe->target, nullptr);
    EXPECT_TRUE(node->actions.empty());
    EXPECT_TRUE(engine.context().actionManager->running.empty());
    EXPECT_FALSE(deleted);
    engine.context().sweep();
    EXPECT_TRUE(deleted);
}

TEST(ActionManager, ActionCreatedButNeverRunDiesInItsTick) {
    HeadlessEngine engine;
    bool deleted = false;
    ProbeAction::create(1, &deleted);
    engine.tick();
    EXPECT_TRUE(deleted);
}

TEST(ActionManager, InstantActionFromAnUpdateRunsDetachesAndDiesInTheSameFrame) {
    HeadlessEngine engine;
    auto* node = HookNode::create();
    engine.scene().addChild(node);
    int calls = 0;
    Action* created = nullptr;
    node->onUpdate = [&] {
        if (node->updates != 2) return;
        created = CreateAction::create([&] { ++calls; });
        node->runAction(created, "ping");
        EXPECT_EQ(created->tag, "ping");
    };
    node->scheduleUpdate(0.0f);
    engine.tick();
    EXPECT_EQ(created, nullptr);
    engine.tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(node->actions.empty());
    EXPECT_FALSE(inRegistry(created));
    engine.tick();
    EXPECT_EQ(calls, 1);
}

TEST(ActionManager, ActionStartedInsideAStepIsFirstSteppedNextFrame) {
    HeadlessEngine engine;
    Node* node = Node::create();
    auto* probe = ProbeAction::create(0);
    node->runAction(CreateAction::create([&] { node->runAction(probe); }));
    engine.tick();
    EXPECT_EQ(probe->steps, 0);
    EXPECT_EQ(probe->referenceCount, 2);  // registry and node; not yet adopted
    engine.tick();
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->referenceCount, 3);
}

TEST(ActionManager, RunningActionsAreSteppedInAdoptionOrder) {
    HeadlessEngine engine;
    Node* node = Node::create();
    std::vector<int> order;
    node->runAction(RepeatForever::create(CreateAction::create([&] { order.push_back(1); })));
    node->runAction(RepeatForever::create(CreateAction::create([&] { order.push_back(2); })));
    engine.tick();
    engine.tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST(ActionManager, TwoActionsFinishingTogetherBothDetach) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);  // keeps it alive once its actions let go
    auto* a = ProbeAction::create(2);
    auto* b = ProbeAction::create(2);
    a->retain();
    b->retain();
    node->runAction(a);
    node->runAction(b);
    engine.tick();
    EXPECT_EQ(node->actions.size(), 2u);
    engine.tick();
    EXPECT_TRUE(node->actions.empty());
    EXPECT_EQ(a->stops, 1);
    EXPECT_EQ(b->stops, 1);
    EXPECT_EQ(a->referenceCount, 2);  // the registry and this test
    EXPECT_EQ(b->referenceCount, 2);
}

TEST(ActionManager, CleanupWhileASequenceRunsStopsEveryChildForGood) {
    HeadlessEngine engine;
    bool nodeDeleted = false;
    Node* node = HookNode::create(&nodeDeleted);
    engine.scene().addChild(node);
    auto* done = ProbeAction::create(1);
    auto* running = ProbeAction::create(0);
    auto* waiting = ProbeAction::create(0);
    auto* sequence = Sequence::create({done, running, waiting});
    sequence->retain();  // kept alive by the test to read it afterwards
    for (Action* child : {static_cast<Action*>(done), static_cast<Action*>(running), static_cast<Action*>(waiting)})
        child->retain();
    node->runAction(sequence);
    EXPECT_EQ(node->referenceCount, 1 + 1 + 1 + 3);  // registry, scene, sequence, its children
    engine.tick();
    engine.tick();
    EXPECT_EQ(running->steps, 1);

    engine.context().removalQueue.push_back(node);
    engine.tick();
    EXPECT_EQ(running->steps, 2);  // stepped before the removal queue in that frame
    EXPECT_TRUE(nodeDeleted);      // every hold on it was let go within that tick
    EXPECT_EQ(sequence->target, nullptr);
    for (auto* child : {done, running, waiting}) {
        EXPECT_EQ(child->stops, 1);
        EXPECT_EQ(child->target, nullptr);
        EXPECT_EQ(child->referenceCount, 2);  // the registry and this test
    }
    EXPECT_TRUE(sequence->pending.empty());
    EXPECT_TRUE(sequence->finished.empty());
    for (int i = 0; i < 3; ++i) engine.tick();
    EXPECT_EQ(running->steps, 2);
    EXPECT_EQ(waiting->steps, 0);
    EXPECT_EQ(sequence->referenceCount, 2);
}

TEST(ActionManager, ActionDetachedBeforeAdoptionIsNeverSteppedAndDiesOnce) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);
    bool deleted = false;
    ProbeAction* probe = nullptr;
    // Started from inside a step; the node leaves through the removal queue of that tick.
    node->runAction(CreateAction::create([&] {
        probe = ProbeAction::create(0, &deleted);
        node->runAction(probe);
        engine.context().removalQueue.push_back(node);
    }));
    engine.tick();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(deleted);  // released exactly once by cleanup: back to 1, swept
    EXPECT_TRUE(engine.context().actionManager->toAdd.empty());
    engine.tick();
    EXPECT_TRUE(engine.context().actionManager->running.empty());
}

TEST(ActionManager, ActionWhoseTargetWasCleanedUpEarlierInThePassIsNotStepped) {
    HeadlessEngine engine;
    Node* victim = Node::create();
    Node* other = Node::create();
    auto* probe = ProbeAction::create(0);
    probe->retain();
    other->runAction(Sequence::create({WaitTime::create(0.0f), CreateAction::create([&] { victim->cleanup(); })}));
    victim->runAction(probe);
    engine.tick();
    EXPECT_EQ(probe->steps, 1);
    engine.tick();  // the CreateAction cleans the victim up before the probe's turn
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->stops, 1);
    engine.tick();
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->referenceCount, 2);  // the registry and this test: nothing else holds it
}

TEST(ActionManager, SceneSwitchDropsTheOldTreesActionsBeforeStepping) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);
    auto* probe = ProbeAction::create(0);
    probe->retain();
    node->runAction(probe);
    engine.tick();
    requestScene(testing_support::TestScene::create());
    engine.tick();
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(probe->referenceCount, 2);  // the registry and this test
    EXPECT_TRUE(engine.context().actionManager->running.empty());
}

TEST(ActionManager, CaptureDumpListsActionsInArrayOrder) {
    HeadlessEngine engine;
    Node* node = Node::create();
    node->runAction(RepeatForever::create(RotateBy::create(90.0f, 1.0f)));
    node->runAction(MoveBy::create(Vec2(1.0f, 0.0f), 1.0f));
    const auto dump = inspectNode(*node);
    EXPECT_EQ(dump["actions"], nlohmann::ordered_json({"RepeatForever", "MoveBy"}));
}

// A node's update that starts an action and stops it again before the manager adopted it
// (the gallery's hop, restarted by a key on its first frame): the stopped action is never
// stepped, is let go of once, and dies in that tick's sweep; nothing is left pointing at it.
TEST(ActionManager, ActionStoppedBeforeAdoptionIsNeverSteppedAndDiesInItsTick) {
    HeadlessEngine engine;
    auto* node = HookNode::create();
    engine.scene().addChild(node);
    bool deleted = false, laterDeleted = false;
    ProbeAction* stopped = nullptr;
    ProbeAction* later = nullptr;
    node->onUpdate = [&] {
        if (node->updates != 1) return;
        stopped = ProbeAction::create(0, &deleted);
        node->runAction(stopped, "hop");
        node->stopAction(stopped);
        later = ProbeAction::create(0, &laterDeleted);
        node->runAction(later, "hop");
    };
    node->scheduleUpdate(0.0f);
    engine.tick();
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(deleted);
    ActionManager& manager = *engine.context().actionManager;
    for (Action* a : manager.toAdd) EXPECT_NE(a, static_cast<Action*>(stopped));
    for (Action* a : manager.toRemove) EXPECT_NE(a, static_cast<Action*>(stopped));
    for (Action* a : manager.running) EXPECT_NE(a, static_cast<Action*>(stopped));
    for (int i = 0; i < 3; ++i) engine.tick();
    EXPECT_FALSE(laterDeleted);
    EXPECT_EQ(later->steps, 4);  // the one started after it runs as ever, from its own tick on
    EXPECT_EQ(manager.running.size(), 1u);
}
