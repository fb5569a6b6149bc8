// Transforms: world matrices composed in D3DX order (local, then the parent's) and pushed
// down the hierarchy; a recomputed transform forces everything below it to recompute.
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/action/Scheduler.h"
#include "engine/core/Fatal.h"

namespace brindle {

glm::mat4 matrixTransformation(const glm::vec3& scaling, const glm::quat& rotation,
                               const glm::vec3& translation) {
    // D3D's S * R * T for row vectors is T * R * S for glm's column vectors.
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), scaling);
    const glm::mat4 r = glm::mat4_cast(rotation);
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), translation);
    return t * r * s;
}

glm::mat4 matrixMultiply(const glm::mat4& a, const glm::mat4& b) { return b * a; }

glm::vec3 vec3TransformCoord(const glm::vec3& v, const glm::mat4& m) {
    const glm::vec4 p = m * glm::vec4(v, 1.0f);
    return glm::vec3(p) / p.w;
}

Transform* Transform::create() {
    auto* transform = makeRegistered<Transform>();
    transform->init();
    return transform;
}

void Transform::detach() {
    Component::detach();
    if (parentTransform) {
        parentTransform->removeChildTransform(this);
        parentTransform->release();
        parentTransform = nullptr;
    }
    std::list<Transform*> children;
    children.swap(childTransforms);
    for (Transform* child : children) {
        // The child's link to this transform goes first, so its own detach does not come
        // back here looking for itself.
        release();
        child->parentTransform = nullptr;
        child->release();
        child->detach();
    }
}

void Transform::removeChildTransform(Transform* child) {
    auto it = std::find(childTransforms.begin(), childTransforms.end(), child);
    if (it == childTransforms.end()) reportFatal(fatal::kNoSuchChildTransform);
    child->release();
    childTransforms.erase(it);
}

void Transform::computeWorldMatrix() {
    worldMatrix = matrixTransformation(localScale, localRotation, localPosition);
    if (parentTransform) worldMatrix = matrixMultiply(worldMatrix, parentTransform->worldMatrix);
}

void Transform::updateWorld(unsigned flags) {
    if (dirty || (flags & 1u)) {
        computeWorldMatrix();
        if (parentTransform) worldPosition = vec3TransformCoord(localPosition, parentTransform->worldMatrix);
        dirty = false;
        flags |= 1u;
    }
    for (Transform* child : childTransforms) child->updateWorld(flags);
}

TransformParentCall* TransformParentCall::create() {
    auto* transform = makeRegistered<TransformParentCall>();
    transform->init();
    return transform;
}

void TransformParentCall::init() {
    // Interval 0: propagate runs in every frame's scheduler update.
    schedule(CallBack::create<TransformParentCall>(this, &TransformParentCall::propagate), 0.0f, 0.0f);
}

void TransformParentCall::propagate() {
    unsigned flags = 0;
    if (dirty) {
        computeWorldMatrix();
        dirty = false;
        flags = 1;
    }
    for (Transform* child : childTransforms) child->updateWorld(flags);
}

}  // namespace brindle
