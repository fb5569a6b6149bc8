// Texture sizes, texture coordinates, sharing by name and purging across scene switches.
#include <gtest/gtest.h>


#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/Support.h"

namespace {

using brindle::Texture;
using testing_support::HeadlessEngine;

void writePicture(const std::string& name, int w, int h, uint32_t argb = 0xFFFF0000) {
    std::string error;
    ASSERT_TRUE(testing_support::writeTestPicture(
        name, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb), w, h, &error))
        << error;
}

TEST(Texture, StorageSizesArePowersOfTwo) {
    struct Case {
        float image, storage;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {256, 256}, {257, 512}, {300, 512}, {2048, 2048}};
    for (const Case& c : cases) EXPECT_EQ(brindle::storageSizeFor(c.image), c.storage) << c.image;
}

TEST(Texture, LoadedPictureReportsImageAndStorageSizes) {
    HeadlessEngine engine;
    writePicture("test/257x256.png", 257, 256);
    Texture* t = engine.context().textureRegistry->get("test/257x256.png");
    EXPECT_EQ(t->imageWidth, 257);
    EXPECT_EQ(t->imageHeight, 256);
    EXPECT_EQ(t->storageWidth, 512);
    EXPECT_EQ(t->storageHeight, 256);
    EXPECT_EQ(t->deviceTexture->width(), 512);
}

TEST(Texture, UvRectDividesByStorageSize) {
    Texture t;
    t.storageWidth = 512;
    t.storageHeight = 256;
    const brindle::UvRect uv = t.uvRect({0, 0, 300, 200});
    EXPECT_FLOAT_EQ(uv.uLeft, 0);
    EXPECT_FLOAT_EQ(uv.vTop, 0);
    EXPECT_FLOAT_EQ(uv.uRight, 0.5859375f);
    EXPECT_FLOAT_EQ(uv.vBottom, 0.78125f);
}

TEST(Texture, DefaultEntryHasFixedSizes) {
    HeadlessEngine engine;
    Texture* t = engine.context().textureRegistry->get("default");
    EXPECT_EQ(t->imageWidth, 512);
    EXPECT_EQ(t->imageHeight, 2048);
    EXPECT_EQ(t->storageWidth, 512);
    EXPECT_EQ(t->storageHeight, 2048);
}

TEST(Texture, MissingFileStillGivesADrawableTexture) {
    HeadlessEngine engine;
    testing::internal::CaptureStderr();
    Texture* t = engine.context().textureRegistry->get("no/such/picture.png");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->deviceTexture, nullptr);
    EXPECT_EQ(t->imageWidth, 0);
    EXPECT_EQ(t->storageWidth, 1);
    EXPECT_NE(err.find("texture/no/such/picture.png"), std::string::npos) << err;
    // A sheet cell of a missing picture counts one column instead of dividing by zero.
    brindle::Sprite* s = brindle::Sprite::create("no/such/picture.png", 5, {16, 16});
    EXPECT_FLOAT_EQ(s->textureRect.x, 0);
    EXPECT_FLOAT_EQ(s->textureRect.y, 80);
    engine.scene().addChild(s);
    engine.frame();
}

TEST(Texture, SameNameIsOneTextureAndCaseMatters) {
    HeadlessEngine engine;
    writePicture("test/Case.png", 4, 4);
    auto& registry = *engine.context().textureRegistry;
    Texture* a = registry.get("test/Case.png");
    EXPECT_EQ(registry.get("test/Case.png"), a);
    EXPECT_EQ(a->referenceCount, 2);
    testing::internal::CaptureStderr();
    EXPECT_NE(registry.get("test/case.png"), a);
    testing::internal::GetCapturedStderr();
}

TEST(Texture, SheetCells) {
    HeadlessEngine engine;
    writePicture("test/w100.png", 100, 60);
    struct Case {
        const char* sheet;
        int index;
        float cell;
        float x, y;
    } cases[] = {
        {"default", 52, 16, 320, 16},    // 32 columns: column 20, row 1
        {"test/w100.png", 4, 30, 30, 30},  // 3 whole columns; the partial one is ignored
        {"test/w100.png", 2, 30, 60, 0},
    };
    for (const Case& c : cases) {
        brindle::Sprite* s = brindle::Sprite::create(c.sheet, c.index, {c.cell, c.cell});
        EXPECT_FLOAT_EQ(s->textureRect.x, c.x) << c.sheet << " " << c.index;
        EXPECT_FLOAT_EQ(s->textureRect.y, c.y) << c.sheet << " " << c.index;
        EXPECT_FLOAT_EQ(s->size.x, c.cell);
    }
}

TEST(Texture, PurgedOnlyAtTheSecondSwitchAfterLastUse) {
    HeadlessEngine engine;
    writePicture("test/onlyA.png", 8, 8);
    auto& registry = *engine.context().textureRegistry;
    engine.scene().addChild(brindle::Sprite::create("test/onlyA.png"));
    engine.tick();
    Texture* t = registry.entries.at("test/onlyA.png");
    EXPECT_EQ(t->referenceCount, 3);

    brindle::requestScene(testing_support::TestScene::create());  // A -> B
    engine.tick();
    ASSERT_EQ(registry.entries.count("test/onlyA.png"), 1u);  // A's nodes still held it at A's exit
    EXPECT_EQ(t->referenceCount, 2);

    brindle::requestScene(testing_support::TestScene::create());  // B -> C
    engine.tick();
    EXPECT_EQ(registry.entries.count("test/onlyA.png"), 0u);
    EXPECT_EQ(registry.entries.count("default"), 1u);
}

// A scene that notes, as it enters, whether a texture still has its device texture.
class WatchingScene : public brindle::Scene {
public:
    Texture* watched = nullptr;
    bool pictureGoneAtEnter = false;
    void onEnter() override { pictureGoneAtEnter = watched->deviceTexture == nullptr; }
};

TEST(Texture, APurgedPictureIsFreedBeforeTheEnteringSceneLoadsItsOwn) {
    // The sweep deletes a purged texture only at the tick's end; the scene entering in that
    // tick must not load its pictures beside the purged one's.
    HeadlessEngine engine;
    writePicture("test/old.png", 8, 8);
    auto& registry = *engine.context().textureRegistry;
    Texture* t = registry.get("test/old.png");
    auto* next = brindle::makeRegistered<WatchingScene>();
    next->init();
    next->watched = t;
    brindle::requestScene(next);
    engine.tick();
    EXPECT_EQ(registry.entries.count("test/old.png"), 0u);
    EXPECT_TRUE(next->pictureGoneAtEnter);
}

TEST(Texture, LoadedAheadAndNeverHeldIsPurgedAtTheNextSwitch) {
    HeadlessEngine engine;
    writePicture("test/ahead.png", 8, 8);
    auto& registry = *engine.context().textureRegistry;
    registry.get("test/ahead.png");
    brindle::requestScene(testing_support::TestScene::create());
    engine.tick();
    EXPECT_EQ(registry.entries.count("test/ahead.png"), 0u);
}

}  // namespace
