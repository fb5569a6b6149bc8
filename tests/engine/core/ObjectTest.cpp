// Entities and components: the root game object's life from start-up to shutdown, entity
// registration and its end at a scene switch, and the fatal look-up error.
#include <gtest/gtest.h>

#include "engine/action/ActionProbe.h"
#include "engine/action/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/core/Fatal.h"
#include "support/Support.h"
#include "support/FatalText.h"

using namespace brindle;
using testing_support::HeadlessEngine;
using testing_support::inRegistry;

TEST(RootGameObject, HasOnePropagatingTransformFromStartUp) {
    HeadlessEngine engine;
    ASSERT_NE(rootGameObject, nullptr);
    ASSERT_EQ(rootGameObject->components.size(), 1u);
    auto* transform = dynamic_cast<TransformParentCall*>(rootGameObject->components.front());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(rootGameObject->transform, transform);
    EXPECT_EQ(transform->owner, rootGameObject);
    EXPECT_STREQ(transform->ownerKind, "object");
    EXPECT_FALSE(inRegistry(rootGameObject));
    EXPECT_TRUE(transform->dirty);
    transform->worldMatrix = glm::mat4(3.0f);

    engine.tick();
    EXPECT_FALSE(transform->dirty);
    EXPECT_EQ(transform->worldMatrix, glm::mat4(1.0f));
    EXPECT_TRUE(engine.context().entities.empty());  // nothing calls start(): count stays 0

    transform->localPosition = glm::vec3(1, 2, 3);
    transform->dirty = true;
    engine.tick();  // propagate runs every frame
    EXPECT_EQ(vec3TransformCoord(glm::vec3(0), transform->worldMatrix), glm::vec3(1, 2, 3));
}

TEST(RootGameObject, DestroyDetachesItsTransformWithoutTheFatalLookUp) {
    HeadlessEngine engine;
    Transform* transform = rootGameObject->transform;
    EXPECT_EQ(transform->referenceCount, 3);  // registry, components, its callback
    destroyRootGameObject();
    EXPECT_EQ(rootGameObject, nullptr);
    EXPECT_EQ(transform->owner, nullptr);
    EXPECT_EQ(transform->scheduleEntry, nullptr);
    EXPECT_EQ(transform->referenceCount, 2);  // its callback holds it until the next update
    engine.tick();
    EXPECT_FALSE(inRegistry(transform));
}

TEST(GameObject, StartRegistersTheEntityAndTheSceneEndDropsIt) {
    HeadlessEngine engine;
    auto* entity = makeRegistered<GameObject>();
    entity->start();
    ASSERT_NE(entity->transform, nullptr);
    EXPECT_EQ(entity->components.size(), 1u);
    EXPECT_EQ(engine.context().entities.size(), 1u);
    EXPECT_EQ(entity->referenceCount, 3);  // registry, entities, the transform's owner link
    entity->retain();
    Transform* transform = entity->transform;
    transform->retain();

    requestScene(testing_support::TestScene::create());
    engine.tick();
    EXPECT_TRUE(engine.context().entities.empty());
    EXPECT_TRUE(entity->components.empty());
    EXPECT_EQ(entity->referenceCount, 2);  // the registry and this test
    EXPECT_EQ(transform->owner, nullptr);
    EXPECT_EQ(transform->referenceCount, 2);
}

TEST(Object, AddAndRemoveComponentKeepCounts) {
    HeadlessEngine engine;
    auto* entity = makeRegistered<Object>();
    Transform* transform = Transform::create();
    entity->addComponent(transform);
    EXPECT_EQ(transform->referenceCount, 2);
    EXPECT_EQ(entity->referenceCount, 2);
    transform->detach();  // leaves the owner through removeComponent
    EXPECT_TRUE(entity->components.empty());
    EXPECT_EQ(transform->referenceCount, 1);
    EXPECT_EQ(entity->referenceCount, 1);
}

TEST(ObjectDeathTest, RemovingAMissingComponentIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessEngine engine;
            makeRegistered<Object>()->removeComponent(Transform::create());
        },
        testing::ExitedWithCode(kFatalExitStatus),
        "Critical Error!: " + testing_support::fatalPattern(brindle::fatal::kNoSuchComponent));
}
