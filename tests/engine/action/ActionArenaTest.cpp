// The action arena: blocks that never overlap, freed blocks handed out again by size, the
// chunks given back once nothing lives there, and the actions' own deletions through the sweep.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/action/ActionArena.h"
#include "engine/action/Actions.h"
#include "engine/action/ActionProbe.h"
#include "support/Support.h"

using namespace brindle;
using testing_support::HeadlessEngine;
using testing_support::ProbeAction;

namespace {

struct Block {
    unsigned char* bytes;
    size_t size;
    unsigned char mark;
};

void fill(const Block& b) { std::memset(b.bytes, b.mark, b.size); }

bool intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        if (b.bytes[i] != b.mark) return false;
    return true;
}

}  // namespace

TEST(ActionArena, BlocksOfEverySizeKeepTheirContentsWhileOthersComeAndGo) {
    ActionArena arena;
    // Across the size classes' edges, the largest class and the general heap beyond it.
    const size_t sizes[] = {1, 8, 9, 16, 17, 56, 64, 72, 88, 120, 255, 256, 257, 4096};
    std::vector<Block> live;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round) {
        for (int copy = 0; copy < 400; ++copy)
            for (size_t size : sizes) {
                Block b{static_cast<unsigned char*>(arena.allocate(size)), size, mark++};
                ASSERT_EQ(reinterpret_cast<uintptr_t>(b.bytes) % 8, 0u) << size;
                fill(b);
                live.push_back(b);
            }
        // Every other block goes back; the next round's blocks take their places.
        std::vector<Block> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            ASSERT_TRUE(intact(live[i])) << "block of " << live[i].size << " bytes overwritten";
            if (i % 2)
                arena.release(live[i].bytes, live[i].size);
            else
                kept.push_back(live[i]);
        }
        live.swap(kept);
    }
    for (const Block& b : live) EXPECT_TRUE(intact(b)) << "block of " << b.size << " bytes overwritten";
    EXPECT_EQ(arena.liveBlocks(), live.size());
    for (const Block& b : live) arena.release(b.bytes, b.size);
    EXPECT_EQ(arena.liveBlocks(), 0u);
    EXPECT_EQ(arena.chunkCount(), 1u) << "the chunks go back once nothing lives in them";
}

TEST(ActionArena, ActionsMadeAndSweptFrameAfterFrameReuseTheirBlocks) {
    HeadlessEngine engine;
    ActionArena& arena = *engine.context().actionArena;
    Node* node = Node::create();
    engine.scene().addChild(node);
    node->runAction(RepeatForever::create(RotateBy::create(90.0f, 1.0f)));  // lives throughout
    engine.tick();
    const size_t before = arena.liveBlocks();
    int probesDeleted = 0;
    // Each frame starts actions of every kind and size that finish at once or soon, some never
    // run at all: every one of them is deleted by a sweep, through its own class's size.
    for (int frame = 0; frame < 2000; ++frame) {
        bool deleted = false;
        node->runAction(Sequence::create({WaitTime::create(0.02f), CreateAction::create([] {})}));
        node->runAction(Spawn::create({MoveBy::create(Vec2(1, 0), 0.01f), FadeIn::create(0.01f, 255.0f),
                                       ScaleTo::create(Vec2(1, 1), 0.03f)}));
        node->runAction(ProbeAction::create(1, &deleted));
        MoveTo::create(Vec2(5, 5), 1.0f);  // never run
        engine.tick();
        probesDeleted += deleted;
    }
    EXPECT_EQ(probesDeleted, 2000);
    for (int frame = 0; frame < 5; ++frame) engine.tick();  // the last ones finish
    EXPECT_EQ(arena.liveBlocks(), before);
    EXPECT_EQ(arena.chunkCount(), 1u) << "freed blocks are handed out again instead of new ones";
}
