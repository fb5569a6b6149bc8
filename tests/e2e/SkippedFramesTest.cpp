// mimosa-capture rasterises only the frames it shoots: a shot after frames that were never
// rasterised is, pixel for pixel, the picture of a run that rasterised every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/GameDump.h"
#include "platform/Image.h"

namespace {

std::vector<uint32_t> picture(const e2e::CaptureRun& run, int frame) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(platform::image::load(run.dir + "/" + std::to_string(frame) + ".png", &px, &w, &h, &error))
        << error;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    return px;
}

TEST(SkippedFrames, AShotAfterSkippedFramesEqualsTheFrameOfARunThatDrewEveryFrame) {
    // Into the play scene; from about frame 120 the runners and the lanes move.
    const std::string game = "--seed 3 --frame-ms 32 --press 10:space --press 20:space --frames 130";
    const std::vector<int> kept{25, 120, 130};
    const auto sparse = e2e::runCapture(game, {}, kept);
    ASSERT_EQ(sparse.status, 0) << sparse.output;
    std::vector<int> every;
    for (int f = 1; f <= 130; ++f) every.push_back(f);
    const auto dense = e2e::runCapture(game, {}, every);
    ASSERT_EQ(dense.status, 0) << dense.output;

    for (int f : kept) {
        const auto a = picture(sparse, f), b = picture(dense, f);
        ASSERT_EQ(a.size(), b.size());
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        EXPECT_EQ(differing, 0u) << "frame " << f;
    }
    // The frames compared are pictures that change: a stale or empty one would not pass.
    const auto last = picture(sparse, 130), before = picture(sparse, 120);
    size_t moved = 0, black = 0;
    for (size_t i = 0; i < last.size(); ++i) {
        moved += last[i] != before[i];
        black += (last[i] & 0xFFFFFF) == 0;
    }
    EXPECT_GT(moved, 100u);
    EXPECT_LT(black, last.size() / 2);
}

}  // namespace
