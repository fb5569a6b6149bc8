// The Scheduler: interval, delay and backlog rules frame by frame, one entry per owner,
// retirement through cleanup, the holds callbacks keep, and the base update's fatal error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionProbe.h"
#include "engine/action/Actions.h"
#include "engine/action/Scheduler.h"
#include "engine/core/Fatal.h"
#include "support/Support.h"
#include "support/FatalText.h"

using namespace brindle;
using testing_support::HeadlessEngine;
using testing_support::HookNode;

namespace {

constexpr float k50 = 1.0f / 50.0f;
constexpr float k120 = 1.0f / 120.0f;
constexpr float k60 = 0.016666668f;

struct TimingCase {
    const char* name;
    std::vector<float> frames;  // deltaTime of each frame
    float delay, interval;
    std::vector<int> calledIn;  // frames (from 1) with an update call
};

std::vector<float> repeat(float deltaTime, int n) { return std::vector<float>(static_cast<size_t>(n), deltaTime); }

}  // namespace

TEST(Scheduler, IntervalDelayAndBacklog) {
    const TimingCase cases[] = {
        {"frames longer than the interval: every frame", repeat(k50, 6), 0, k60, {1, 2, 3, 4, 5, 6}},
        {"two short frames per interval", repeat(k120, 6), 0, k60, {2, 4, 6}},
        {"interval 0: every frame", repeat(k120, 4), 0, 0, {1, 2, 3, 4}},
        // 0.02, 0.04, 0.06: the delay runs out in frame 3, first examined in frame 4.
        {"delay with long frames", repeat(k50, 6), 0.05f, k60, {4, 5, 6}},
        // Out in frame 6 (0.05); frame 7 alone does not reach the interval, frame 8 does.
        {"delay with short frames", repeat(k120, 10), 0.045f, k60, {8, 10}},
        // A 0.1 s frame calls once and keeps at most one interval of backlog: the next frame
        // calls again at once, then the catch-up is over.
        {"backlog capped at one interval", {0.1f, 0.001f, 0.001f, 0.001f, 0.001f}, 0, k60, {1, 2}},
    };
    HeadlessEngine engine;
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = HookNode::create();
        std::vector<int> calledIn;
        int frame = 0;
        node->onUpdate = [&] { calledIn.push_back(frame); };
        node->schedule(node->createUpdateCallBack(), c.delay, c.interval);
        for (float dt : c.frames) {
            ++frame;
            engine.tick(dt);
        }
        EXPECT_EQ(calledIn, c.calledIn);
        node->cleanup();
        engine.tick();
    }
}

TEST(Scheduler, NodeSchedulingTwiceSharesOneEntryInOrder) {
    HeadlessEngine engine;
    auto* node = HookNode::create();
    std::string calls;
    node->onUpdate = [&] { calls += "u"; };
    node->onOther = [&] { calls += "o"; };
    node->schedule(node->createUpdateCallBack(), 0.0f, 0.0f);
    ScheduleEntry* entry = node->scheduleEntry;
    node->schedule(CallBack::create<HookNode>(node, &HookNode::other), 0.0f, 0.0f);
    EXPECT_EQ(node->scheduleEntry, entry);
    EXPECT_EQ(entry->callBacks.size(), 2u);
    EXPECT_EQ(engine.context().scheduler->toAdd.size(), 2u);  // this node's and the root transform's
    engine.tick();
    engine.tick();
    EXPECT_EQ(calls, "uouo");
}

TEST(Scheduler, CallBackHoldsItsNodeUntilTheEntryIsStopped) {
    HeadlessEngine engine;
    bool deleted = false;
    auto* node = HookNode::create(&deleted);
    CallBack* callBack = node->createUpdateCallBack();
    EXPECT_EQ(node->referenceCount, 2);
    EXPECT_FLOAT_EQ(callBack->interval, k60);
    node->schedule(callBack, 0.0f, 0.5f);
    EXPECT_EQ(callBack->referenceCount, 2);
    EXPECT_FLOAT_EQ(callBack->interval, 0.5f);
    engine.tick();
    EXPECT_FALSE(deleted);
    node->cleanup();
    EXPECT_EQ(node->scheduleEntry, nullptr);
    engine.tick();  // the removal pass unbinds: node and callback are back to 1 and swept
    EXPECT_TRUE(deleted);
}

TEST(Scheduler, NodeRemovedInItsUpdateFrameIsNotUpdatedAgainAndDiesNextTick) {
    HeadlessEngine engine;
    bool deleted = false;
    auto* node = HookNode::create(&deleted);
    engine.scene().addChild(node);
    node->onUpdate = [&] {
        if (node->updates == 2) node->runAction(RemoveSelf::create());
    };
    node->scheduleUpdate(0.0f);
    engine.tick();
    engine.tick();  // queued and cleaned up in this tick; its callback still holds it
    EXPECT_TRUE(engine.scene().children.empty());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(node->updates, 2);
    engine.tick();
    EXPECT_TRUE(deleted);
}

TEST(Scheduler, SceneSwitchDeletesScheduledNodesInTheSameTick) {
    HeadlessEngine engine;
    bool deleted = false;
    auto* node = HookNode::create(&deleted);
    engine.scene().addChild(node);
    node->scheduleUpdate();
    engine.tick();
    requestScene(testing_support::TestScene::create());
    engine.tick();
    EXPECT_TRUE(deleted);
}

TEST(Scheduler, EntryMadeAndRetiredWithinOneUpdateIsNeverAdopted) {
    HeadlessEngine engine;
    auto* host = HookNode::create();
    bool deleted = false;
    host->onUpdate = [&] {
        if (host->updates != 1) return;
        auto* late = HookNode::create(&deleted);
        late->scheduleUpdate();
        late->cleanup();  // retired before the Scheduler ever adopted it
    };
    host->scheduleUpdate(0.0f);
    engine.tick();
    EXPECT_TRUE(deleted);
    engine.tick();  // would adopt a destroyed entry if it were still waiting in toAdd
    EXPECT_TRUE(engine.context().scheduler->toAdd.empty());
}

TEST(SchedulerDeathTest, BaseNodeUpdateIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessEngine engine;
            Node* node = Node::create();
            node->schedule(node->createUpdateCallBack(), 0.0f, 0.0f);
            engine.tick();
        },
        testing::ExitedWithCode(kFatalExitStatus), "Critical Error!: " + testing_support::fatalPattern(brindle::fatal::kEmptyUpdate));
}

TEST(Scheduler, CallBackThatCleansUpItsOwnerLetsTheEntrysLaterCallBacksRunThisFrame) {
    HeadlessEngine engine;
    auto* node = HookNode::create();
    engine.scene().addChild(node);
    std::string calls;
    node->onUpdate = [&] {
        calls += "u";
        node->cleanup();  // retires the entry from inside its own first callback
    };
    node->onOther = [&] { calls += "o"; };
    node->schedule(node->createUpdateCallBack(), 0.0f, 0.0f);
    node->schedule(CallBack::create<HookNode>(node, &HookNode::other), 0.0f, 0.0f);
    engine.tick();
    EXPECT_EQ(calls, "uo") << "stopped is looked at once, before the entry's callbacks";
    engine.tick();
    engine.tick();
    EXPECT_EQ(calls, "uo") << "a retired entry is never updated again";
}
