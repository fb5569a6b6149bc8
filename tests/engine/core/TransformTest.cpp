// The D3DX-order matrix helpers and transform propagation: local times parent, world
// positions through the parent's matrix, and a recomputed parent forcing its children.
#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/core/Fatal.h"
#include "support/Support.h"
#include "support/FatalText.h"

using namespace brindle;
using testing_support::HeadlessEngine;

namespace {

const glm::quat kQuarterTurnZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

void expectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// A child linked under parent the way the model holds links: both directions retained.
void link(Transform* parent, Transform* child) {
    parent->childTransforms.push_back(child);
    child->retain();
    child->parentTransform = parent;
    parent->retain();
}

}  // namespace

TEST(TransformMath, TransformationScalesThenRotatesThenTranslates) {
    const glm::mat4 m = matrixTransformation(glm::vec3(2), kQuarterTurnZ, glm::vec3(5, 0, 0));
    expectNear(vec3TransformCoord(glm::vec3(1, 0, 0), m), glm::vec3(5, 2, 0));
    // D3D keeps the translation in its fourth row, elements 12..14 in memory: so does this.
    EXPECT_FLOAT_EQ(glm::value_ptr(m)[12], 5.0f);
    EXPECT_FLOAT_EQ(glm::value_ptr(m)[13], 0.0f);
}

TEST(TransformMath, MultiplyAppliesTheFirstMatrixFirst) {
    const glm::mat4 rotate = matrixTransformation(glm::vec3(1), kQuarterTurnZ, glm::vec3(0));
    const glm::mat4 move = matrixTransformation(glm::vec3(1), glm::quat(1, 0, 0, 0), glm::vec3(10, 0, 0));
    expectNear(vec3TransformCoord(glm::vec3(1, 0, 0), matrixMultiply(rotate, move)), glm::vec3(10, 1, 0));
    expectNear(vec3TransformCoord(glm::vec3(1, 0, 0), matrixMultiply(move, rotate)), glm::vec3(0, 11, 0));
}

TEST(TransformMath, TransformCoordDividesByW) {
    glm::mat4 m(1.0f);
    m[3][3] = 2.0f;  // D3D's _44
    expectNear(vec3TransformCoord(glm::vec3(4, 6, 8), m), glm::vec3(2, 3, 4));
}

TEST(Transform, PropagateComposesLocalWithParentAndForcesChildren) {
    HeadlessEngine engine;
    auto* root = TransformParentCall::create();
    auto* child = Transform::create();
    auto* grandchild = Transform::create();
    link(root, child);
    link(child, grandchild);
    root->localPosition = glm::vec3(10, 0, 0);
    root->localRotation = kQuarterTurnZ;
    child->localPosition = glm::vec3(1, 0, 0);
    grandchild->localPosition = glm::vec3(1, 0, 0);

    engine.tick();  // the root's propagate is scheduled with interval 0
    expectNear(child->worldPosition, glm::vec3(10, 1, 0));
    expectNear(vec3TransformCoord(glm::vec3(0), child->worldMatrix), glm::vec3(10, 1, 0));
    expectNear(grandchild->worldPosition, glm::vec3(10, 2, 0));
    EXPECT_FALSE(child->dirty);

    // Only the root changes; the clean children are recomputed because it was.
    root->localPosition = glm::vec3(0, 0, 0);
    root->dirty = true;
    engine.tick();
    expectNear(child->worldPosition, glm::vec3(0, 1, 0));
    expectNear(grandchild->worldPosition, glm::vec3(0, 2, 0));

    // A clean root passes no flag: a changed but clean child keeps its old matrix.
    child->localPosition = glm::vec3(5, 0, 0);
    engine.tick();
    expectNear(child->worldPosition, glm::vec3(0, 1, 0));
}

TEST(Transform, DetachBreaksBothLinksOfTheHierarchy) {
    HeadlessEngine engine;
    auto* root = Transform::create();
    auto* middle = Transform::create();
    auto* leaf = Transform::create();
    link(root, middle);
    link(middle, leaf);
    middle->detach();
    EXPECT_TRUE(root->childTransforms.empty());
    EXPECT_TRUE(middle->childTransforms.empty());
    EXPECT_EQ(middle->parentTransform, nullptr);
    EXPECT_EQ(leaf->parentTransform, nullptr);
    for (Transform* t : {root, middle, leaf}) EXPECT_EQ(t->referenceCount, 1);
}

TEST(TransformDeathTest, RemovingAMissingChildIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessEngine engine;
            Transform::create()->removeChildTransform(Transform::create());
        },
        testing::ExitedWithCode(kFatalExitStatus), "Critical Error!: " + testing_support::fatalPattern(brindle::fatal::kNoSuchChildTransform));
}
