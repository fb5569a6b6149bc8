// Large blocks: zeroed whether fresh or handed out again, whole for their size, safe to take
// and give back from several threads at once, faulted in ahead when asked, and not kept past
// the frame when nobody took them.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Gfx.h"
#include "platform/Memory.h"

namespace {

bool allZero(const unsigned char* p, size_t n) {
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

TEST(LargeBlocks, ZeroedFreshAndWhenHandedOutAgain) {
    // Below, at and above the size from which a block is a mapping of its own, and sizes
    // that end just past a 2 MiB step.
    for (size_t bytes : {size_t{100}, size_t{1} << 20, (size_t{4} << 20) + 1, (size_t{2} << 20) - 64, size_t{6000000}}) {
        SCOPED_TRACE(bytes);
        for (int round = 0; round < 3; ++round) {
            auto* p = static_cast<unsigned char*>(platform::memory::allocateLarge(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
            ASSERT_TRUE(allZero(p, bytes));
            std::memset(p, 0xA5, bytes);  // every byte is writable; the next round must not see it
            platform::memory::releaseLarge(p, bytes);
        }
    }
}

TEST(LargeBlocks, TexelContainersAcrossThreads) {
    // Sheets of several sizes filled, checked and dropped by four threads at once: a block
    // handed to two owners, or given back twice, shows as a wrong texel.
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 24; ++i) {
                const size_t texels = (size_t{1} << 18) * static_cast<size_t>(1 + (i + t) % 5);
                platform::gfx::Texels sheet(texels);
                const uint32_t mark = static_cast<uint32_t>(t * 1000 + i);
                if (sheet.front() != 0 || sheet.back() != 0) ++wrong[t];
                std::fill(sheet.begin(), sheet.end(), mark);
                std::this_thread::yield();
                if (std::any_of(sheet.begin(), sheet.end(), [mark](uint32_t v) { return v != mark; })) ++wrong[t];
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Page faults this thread has taken so far.
long faultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Faults taken while writing one byte in every page of a new block of bytes.
long faultsWritingANewBlock(size_t bytes) {
    auto* p = static_cast<unsigned char*>(platform::memory::allocateLarge(bytes));
    const long before = faultsSoFar();
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 1;
    const long taken = faultsSoFar() - before;
    platform::memory::releaseLarge(p, bytes);
    return taken;
}

TEST(LargeBlocks, APreparedBlockIsHandedOutFaultedIn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "blocks stay with the C library under the sanitizers";
#endif
    // The count is real: a fresh block faults.
    EXPECT_GT(faultsWritingANewBlock(size_t{30} << 20), 0);
    // Sizes whose blocks nothing else here keeps (a kept block would stand in for the prepared
    // one): one under a huge page and one over several.
    for (size_t bytes : {size_t{300000}, (size_t{11} << 20) + 100}) {
        SCOPED_TRACE(bytes);
        std::thread([bytes] { platform::memory::prepareLarge(bytes); }).join();
        EXPECT_EQ(faultsWritingANewBlock(bytes), 0);
    }
}

TEST(LargeBlocks, AReleasedTailReadsZeroAndTheKeptBytesStay) {
    // A small block, one just over the size of a block of its own, and one across huge pages,
    // each cut inside a page and on a page's edge.
    for (size_t bytes : {size_t{100000}, (size_t{256} << 10) + 4096, (size_t{9} << 20) + 100}) {
        for (size_t kept : {bytes / 2 + 1, bytes / 2 / 4096 * 4096}) {
            SCOPED_TRACE(std::to_string(bytes) + " keeping " + std::to_string(kept));
            auto* p = static_cast<unsigned char*>(platform::memory::allocateLarge(bytes));
            for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(i % 251 + 1);
            platform::memory::releaseTail(p, bytes, kept);
            size_t changed = 0;
            for (size_t i = 0; i < kept; ++i) changed += p[i] != static_cast<unsigned char>(i % 251 + 1);
            EXPECT_EQ(changed, 0u);
            // Past the kept bytes every byte is zero where the pages went back, and as written
            // where the backend keeps them.
            size_t odd = 0;
            for (size_t i = kept; i < bytes; ++i)
                odd += p[i] != 0 && p[i] != static_cast<unsigned char>(i % 251 + 1);
            EXPECT_EQ(odd, 0u);
            platform::memory::releaseLarge(p, bytes);
        }
    }
}

TEST(LargeBlocks, AReleasedTailsPagesGoBack) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "blocks stay with the C library under the sanitizers";
#endif
    const size_t bytes = (size_t{9} << 20) + 100, kept = size_t{4} << 20;
    auto* p = static_cast<unsigned char*>(platform::memory::allocateLarge(bytes));
    std::memset(p, 7, bytes);
    platform::memory::releaseTail(p, bytes, kept);
    // The pages wholly past the kept bytes went back: they read zero, and touching them again
    // faults; the page the kept bytes end in stays as written.
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const size_t gone = static_cast<size_t>(((at + kept + 4095) & ~std::uintptr_t{4095}) - at);
    EXPECT_EQ(p[gone - 1], 7);
    EXPECT_EQ(p[gone], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    const long before = faultsSoFar();
    for (size_t i = gone; i < bytes; i += 4096) p[i] = 1;
    EXPECT_GT(faultsSoFar() - before, 0);
    platform::memory::releaseLarge(p, bytes);
}

TEST(LargeBlocks, APreparedBlockNobodyTookGoesAtTheFramesEnd) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "blocks stay with the C library under the sanitizers";
#endif
    // Kept past the frame, its pages would stay resident until some later allocation of about
    // its size: after the hand-back the block for that size is a fresh one again.
    const size_t bytes = (size_t{13} << 20) + 100;
    std::thread([bytes] { platform::memory::prepareLarge(bytes); }).join();
    platform::memory::handBackKept();
    EXPECT_GT(faultsWritingANewBlock(bytes), 0);
}

}  // namespace
