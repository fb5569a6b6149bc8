// Object life cycles: the registry's hold, the end-of-tick sweep, the removal queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/Support.h"

namespace {

using testing_support::HeadlessEngine;

// Tells a flag when it is destroyed.
class Tracked : public brindle::Node {
public:
    explicit Tracked(bool* alive) : alive_(alive) { *alive_ = true; }
    ~Tracked() override { *alive_ = false; }
    static Tracked* create(bool* alive) {
        auto* n = brindle::makeRegistered<Tracked>(alive);
        n->init();
        return n;
    }

private:
    bool* alive_;
};

TEST(EngineContext, UnheldObjectDiesAtTheEndOfItsTick) {
    HeadlessEngine engine;
    bool alive = false;
    Tracked::create(&alive);
    EXPECT_TRUE(alive);
    engine.tick();
    EXPECT_FALSE(alive);
}

TEST(EngineContext, HeldObjectSurvivesUntilReleased) {
    HeadlessEngine engine;
    bool alive = false;
    Tracked* n = Tracked::create(&alive);
    n->retain();
    engine.tick();
    engine.tick();
    EXPECT_TRUE(alive);
    n->release();
    engine.tick();
    EXPECT_FALSE(alive);
}

// The sweep looks only at objects whose count came to 1: every way of getting there, and of
// leaving it again before the sweep, ends as a walk over every object would.
TEST(EngineContext, ObjectsDieInTheSweepAfterTheirCountComesToOne) {
    struct Case {
        const char* name;
        std::function<void(brindle::Ref*)> beforeTick;
        bool aliveAfterTick;
    };
    // Each starts from a count of 2: the registry's hold and the test's.
    const Case cases[] = {
        {"released to 1", [](brindle::Ref* o) { o->release(); }, false},
        {"released to 1, then held again", [](brindle::Ref* o) { o->release(), o->retain(); }, true},
        {"released to 0, then held back to 1", [](brindle::Ref* o) { o->release(), o->release(), o->retain(); }, false},
        {"held again, released once", [](brindle::Ref* o) { o->retain(), o->release(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessEngine engine;
        bool alive = false;
        Tracked* n = Tracked::create(&alive);
        n->retain();
        engine.tick();  // held: survives its first sweep
        ASSERT_TRUE(alive);
        n->release();   // back to the registry's hold alone
        n->retain();    // and held again: nothing pending
        engine.tick();
        ASSERT_TRUE(alive);
        c.beforeTick(n);
        engine.tick();
        EXPECT_EQ(alive, c.aliveAfterTick);
    }
}

// Deletions leave holes that a later sweep closes; the survivors keep their order and the
// count of live objects (what the dumps show) stays exact.
TEST(EngineContext, ManyDeletionsKeepTheSurvivorsInOrder) {
    HeadlessEngine engine;
    std::vector<brindle::Node*> kept;
    for (int i = 0; i < 300; ++i) {
        brindle::Node* n = brindle::Node::create();
        if (i % 3 == 0) {
            n->retain();
            kept.push_back(n);
        }
    }
    const size_t before = engine.context().liveObjects;
    engine.tick();
    EXPECT_EQ(engine.context().liveObjects, before - 200);
    const auto& registry = engine.context().registry;
    std::vector<brindle::Node*> order;
    for (brindle::Ref* object : registry)
        if (auto* n = dynamic_cast<brindle::Node*>(object); n && std::find(kept.begin(), kept.end(), n) != kept.end())
            order.push_back(n);
    EXPECT_EQ(order, kept);
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i]) {
            EXPECT_EQ(registry[i]->registrySlot, i);
        }
    for (brindle::Node* n : kept) n->release();
    engine.tick();
    EXPECT_EQ(engine.context().liveObjects, before - 300);
}

TEST(EngineContext, OverReleasedObjectLivesUntilShutdown) {
    bool alive = false;
    {
        HeadlessEngine engine;
        Tracked* n = Tracked::create(&alive);
        n->release();  // count 0: the sweep never takes it
        engine.tick();
        engine.tick();
        EXPECT_TRUE(alive);
    }
    EXPECT_FALSE(alive);
}

TEST(EngineContext, QueuedRemovalDeletesTheNodeAndItsChildInTheSameTick) {
    HeadlessEngine engine;
    bool parentAlive = false, childAlive = false;
    Tracked* parent = Tracked::create(&parentAlive);
    Tracked* child = Tracked::create(&childAlive);
    engine.scene().addChild(parent);
    parent->addChild(child);
    engine.tick();
    ASSERT_TRUE(parentAlive);
    ASSERT_TRUE(childAlive);

    engine.context().removalQueue.push_back(parent);
    engine.tick();
    EXPECT_TRUE(engine.scene().children.empty());
    EXPECT_FALSE(parentAlive);
    // The child's hold on its parent ended in the parent's cleanup, the parent's hold on
    // the child too, so both are back at 1 by the sweep.
    EXPECT_FALSE(childAlive);
}

TEST(EngineContext, NodeQueuedTwiceIsDetachedOnceAndExitsTwice) {
    class Counting : public brindle::Node {
    public:
        int exits = 0;
        void onExit() override { ++exits; }
    };
    HeadlessEngine engine;
    auto* a = brindle::makeRegistered<Counting>();
    a->init();
    auto* b = brindle::Node::create();
    engine.scene().addChild(a);
    engine.scene().addChild(b);
    a->retain();  // keep it to look at afterwards
    engine.context().removalQueue.push_back(a);
    engine.context().removalQueue.push_back(a);
    engine.tick();
    EXPECT_EQ(engine.scene().children, std::vector<brindle::Node*>{b});
    EXPECT_EQ(a->exits, 2);
    EXPECT_EQ(a->referenceCount, 2);
    a->release();
}

TEST(EngineContext, SceneSwitchLetsTheOldTreeDieInThatTick) {
    HeadlessEngine engine;
    bool alive = false;
    engine.scene().addChild(Tracked::create(&alive));
    engine.tick();
    ASSERT_TRUE(alive);
    brindle::requestScene(testing_support::TestScene::create());
    engine.tick();
    EXPECT_FALSE(alive);
}

TEST(EngineContext, SecondRequestInOneTickDoesNotLeakTheFirst) {
    HeadlessEngine engine;
    const size_t before = engine.context().liveObjects;
    auto* first = testing_support::TestScene::create();
    brindle::requestScene(first);
    auto* second = testing_support::TestScene::create();
    brindle::requestScene(second);
    EXPECT_EQ(engine.context().pendingScene, second);
    engine.tick();
    EXPECT_EQ(engine.context().currentScene, second);
    engine.tick();
    // The old scene, the first request and nothing else went away.
    EXPECT_EQ(engine.context().liveObjects, before);
}

}  // namespace
