// Sequence, Spawn and RepeatForever timing, and the instant actions inside them: which
// frame each child runs in, when a RemoveSelf takes the node out, and restarting cycles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/Actions.h"
#include "support/Support.h"
#include "engine/action/ActionProbe.h"

using namespace brindle;
using testing_support::HeadlessEngine;
using testing_support::HookNode;

TEST(CompositeActions, SequenceOfThreeInstantChildrenTakesThreeFrames) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);  // keeps it alive once its actions let go
    std::vector<int> calls;
    // The parameter-pack form; the initializer-list form is used elsewhere.
    node->runAction(Sequence::create(CreateAction::create([&] { calls.push_back(1); }),
                                     CreateAction::create([&] { calls.push_back(2); }),
                                     CreateAction::create([&] { calls.push_back(3); })));
    const std::vector<std::vector<int>> expected = {{1}, {1, 2}, {1, 2, 3}};
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        engine.tick();
        EXPECT_EQ(calls, expected[frame]);
        EXPECT_EQ(node->actions.empty(), frame == 2);
    }
}

TEST(CompositeActions, WaitThenRemoveSelfRemovesInTheFrameAfterTheWait) {
    HeadlessEngine engine;
    bool deleted = false;
    Node* node = HookNode::create(&deleted);
    engine.scene().addChild(node);
    node->runAction(Sequence::create({WaitTime::create(0.5f), RemoveSelf::create()}));
    for (int frame = 1; frame <= 4; ++frame) {
        engine.tick(0.125f);  // the wait ends in frame 4
        ASSERT_EQ(engine.scene().children.size(), 1u) << "frame " << frame;
    }
    engine.tick(0.125f);
    EXPECT_TRUE(engine.scene().children.empty());
    EXPECT_TRUE(deleted);  // nothing else held it: swept in the same tick
}

TEST(CompositeActions, SequenceDurationSumsOnlyStoredDurations) {
    HeadlessEngine engine;
    auto* sequence = Sequence::create({MoveBy::create(Vec2(1, 0), 0.5f), WaitTime::create(1.0f),
                                       Sequence::create({RotateBy::create(5.0f, 0.25f)}), CreateAction::create([] {})});
    EXPECT_FLOAT_EQ(sequence->duration, 0.75f);
    EXPECT_EQ(sequence->pending.size(), 4u);
    EXPECT_EQ(sequence->pending.front()->referenceCount, 2);  // the registry and the sequence
}

TEST(CompositeActions, EmptySequenceFinishesOnItsFirstStep) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);  // keeps it alive once its actions let go
    node->runAction(Sequence::create({}));
    engine.tick();
    EXPECT_TRUE(node->actions.empty());
}

TEST(CompositeActions, SpawnStepsChildrenTogetherAndFinishesWithTheSlowest) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);  // keeps it alive once its actions let go
    node->color = 0x00FFFFFF;
    node->runAction(Spawn::create({FadeIn::create(1.0f, 255.0f), ScaleTo::create(Vec2(3, 3), 0.5f)}));
    engine.tick(0.25f);
    EXPECT_EQ(node->color >> 24, 63u);
    EXPECT_FLOAT_EQ(node->scale.x, 2.0f);
    engine.tick(0.25f);
    EXPECT_FLOAT_EQ(node->scale.x, 3.0f);
    node->scale = Vec2(5, 5);  // a finished child is not stepped again in this run
    engine.tick(0.25f);
    EXPECT_FLOAT_EQ(node->scale.x, 5.0f);
    EXPECT_EQ(node->color >> 24, 191u);
    EXPECT_FALSE(node->actions.empty());
    engine.tick(0.25f);
    EXPECT_EQ(node->color >> 24, 255u);
    EXPECT_TRUE(node->actions.empty());
}

TEST(CompositeActions, RepeatedSequenceCallsItsFunctionOncePerCycle) {
    HeadlessEngine engine;
    Node* node = Node::create();
    std::vector<int> callFrames;
    int frame = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({WaitTime::create(0.25f), CreateAction::create([&] { callFrames.push_back(frame); })})));
    for (frame = 1; frame <= 9; ++frame) engine.tick(0.125f);
    // Wait frames 1-2, call frame 3; wait 4-5, call 6; wait 7-8, call 9.
    EXPECT_EQ(callFrames, (std::vector<int>{3, 6, 9}));
}

TEST(CompositeActions, RepeatedScalePulseStartsEachHalfFromTheOthersEnd) {
    HeadlessEngine engine;
    Node* node = Node::create();
    node->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(Vec2(0.5f, 0.5f), 0.25f), ScaleTo::create(Vec2(1.5f, 1.5f), 0.25f)})));
    const std::vector<float> expected = {0.75f, 0.5f, 1.0f, 1.5f, 1.0f, 0.5f};
    for (float s : expected) {
        engine.tick(0.125f);
        EXPECT_FLOAT_EQ(node->scale.x, s);
    }
}

TEST(CompositeActions, MoveByInAnotherActionsRemovalFrameStillMoves) {
    HeadlessEngine engine;
    Node* node = Node::create();
    engine.scene().addChild(node);
    node->retain();
    node->runAction(RemoveSelf::create());
    node->runAction(MoveBy::create(Vec2(100, 0), 0.5f));
    engine.tick(0.125f);
    EXPECT_FLOAT_EQ(node->position.x, 25.0f);
    EXPECT_TRUE(engine.scene().children.empty());
    engine.tick(0.125f);
    EXPECT_FLOAT_EQ(node->position.x, 25.0f);
    EXPECT_EQ(node->referenceCount, 2);  // the registry and this test
}

TEST(CompositeActions, NodeQueuedTwiceLeavesOnceAndExitsTwice) {
    HeadlessEngine engine;
    struct Counting : Node {
        int exits = 0;
        void onExit() override { ++exits; }
    };
    auto* node = makeRegistered<Counting>();
    node->init();
    node->retain();
    engine.scene().addChild(node);
    engine.scene().addChild(Node::create());
    node->runAction(RemoveSelf::create());
    node->runAction(RemoveSelf::create());
    engine.tick();
    EXPECT_EQ(node->exits, 2);
    EXPECT_EQ(engine.scene().children.size(), 1u);
    EXPECT_EQ(node->referenceCount, 2);  // released once by the parent, not twice
}

TEST(CompositeActions, RemoveChildrenByNameLeavesInTheSameTickFromAnUpdate) {
    HeadlessEngine engine;
    auto* boss = testing_support::HookNode::create();
    engine.scene().addChild(boss);
    for (const char* name : {"mob", "keep", "mob"}) engine.scene().addChild(Node::create(), name);
    bool foundDuringUpdate = false;
    boss->onUpdate = [&] {
        engine.scene().removeChildrenByName("mob");
        foundDuringUpdate = engine.scene().getChildByName("mob") != nullptr;
    };
    boss->scheduleUpdate(0.0f);
    engine.tick();
    EXPECT_TRUE(foundDuringUpdate);
    EXPECT_EQ(engine.scene().getChildByName("mob"), nullptr);
    EXPECT_NE(engine.scene().getChildByName("keep"), nullptr);
}

TEST(CompositeActions, AnEmptyPointerEndsTheChildList) {
    HeadlessEngine engine;
    std::vector<int> calls;
    auto call = [&](int n) { return CreateAction::create([&calls, n] { calls.push_back(n); }); };
    struct Case {
        const char* name;
        std::function<Action*()> make;  // made when its turn comes: the sweep takes what nothing holds
        size_t children;
        std::vector<std::vector<int>> callsAfterEachTick;
    };
    const Case cases[] = {
        {"Sequence(a, b, nullptr)", [&] { return Sequence::create(call(1), call(2), nullptr); }, 2, {{1}, {1, 2}}},
        {"Sequence(a, (Action*)nullptr)", [&] { return Sequence::create(call(1), static_cast<Action*>(nullptr)); }, 1,
         {{1}, {1}}},
        {"Sequence({a, nullptr, b}): b is past the end", [&] { return Sequence::create({call(1), nullptr, call(2)}); }, 1,
         {{1}, {1}}},
        {"Spawn(a, b, nullptr)", [&] { return Spawn::create(call(1), call(2), nullptr); }, 2, {{1, 2}, {1, 2}}},
        {"Spawn(nullptr): the empty Spawn", [] { return Spawn::create(nullptr); }, 0, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Action* action = c.make();
        const auto* sequence = dynamic_cast<Sequence*>(action);
        const auto* spawn = dynamic_cast<Spawn*>(action);
        EXPECT_EQ(sequence ? sequence->pending.size() : spawn->pending.size(), c.children);
        Node* node = Node::create();
        engine.scene().addChild(node);
        node->runAction(action);
        for (const auto& expected : c.callsAfterEachTick) {
            engine.tick();
            EXPECT_EQ(calls, expected);
        }
        EXPECT_TRUE(node->actions.empty()) << "finished";
    }
}
