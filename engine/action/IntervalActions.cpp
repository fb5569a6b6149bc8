// Interval actions. MoveBy and RotateBy finish by writing their stored end value; the
// rate-driven ones clamp progress at their limit and write the interpolation there.
#include "engine/action/IntervalActions.h"

#include <cstdint>

#include "engine/core/EngineContext.h"
#include "engine/scene/Node.h"

namespace brindle {

namespace {

float frameTime() { return engineContext->deltaTime; }

float interpolate(float start, float end, float t) { return start + (end - start) * t; }
Vec2 interpolate(const Vec2& start, const Vec2& end, float t) { return lerp(start, end, t); }

// Advances a rate-driven progress; true when it reached limit (and was clamped to it).
bool advance(float& progress, float rate, float limit) {
    progress += frameTime() * rate;
    if (progress >= limit) {
        progress = limit;
        return true;
    }
    return false;
}

// The step of MoveBy and RotateBy: progress by the frame time over the duration; on reaching 1
// the stored end value itself, so that repeats add up without drift.
template <class T>
bool stepOverDuration(Node& node, float& progress, float duration, T& value, const T& start, const T& end) {
    progress += frameTime() / duration;
    node.transformDirty = true;
    if (progress >= 1.0f) {
        progress = 0.0f;
        value = end;
        return false;
    }
    value = interpolate(start, end, progress);
    return true;
}

// The step of MoveTo, RotateTo and ScaleTo: progress at rate, clamped at limit, where the
// interpolation is written.
template <class T>
bool stepAtRate(Node& node, float& progress, float rate, float limit, T& value, const T& start, const T& end) {
    const bool done = advance(progress, rate, limit);
    value = interpolate(start, end, progress);
    node.transformDirty = true;
    if (done) progress = 0.0f;
    return !done;
}

}  // namespace

MoveBy* MoveBy::create(const Vec2& delta, float duration) {
    auto* action = makeRegistered<MoveBy>();
    action->delta = delta;
    action->duration = duration;
    return action;
}

bool MoveBy::step() {
    Node* node = target;
    if (progress == 0.0f) {
        startPosition = node->position;
        endPosition = startPosition + delta;
    }
    return stepOverDuration(*node, progress, duration, node->position, startPosition, endPosition);
}

MoveTo* MoveTo::create(const Vec2& position, float duration, float endProgress) {
    auto* action = makeRegistered<MoveTo>();
    action->targetPosition = position;
    action->rate = 1.0f / duration;
    action->endProgress = endProgress;
    return action;
}

bool MoveTo::step() {
    Node* node = target;
    if (progress == 0.0f) {
        startPosition = node->position;
        endPosition = targetPosition;
    }
    return stepAtRate(*node, progress, rate, endProgress, node->position, startPosition, endPosition);
}

RotateBy* RotateBy::create(float deltaAngle, float duration) {
    auto* action = makeRegistered<RotateBy>();
    action->deltaAngle = deltaAngle;
    action->duration = duration;
    return action;
}

bool RotateBy::step() {
    Node* node = target;
    if (progress == 0.0f) {
        startAngle = node->rotation;
        endAngle = startAngle + deltaAngle;
    }
    return stepOverDuration(*node, progress, duration, node->rotation, startAngle, endAngle);
}

RotateTo* RotateTo::create(float angle, float duration) {
    auto* action = makeRegistered<RotateTo>();
    action->targetAngle = angle;
    action->rate = 1.0f / duration;
    return action;
}

bool RotateTo::step() {
    Node* node = target;
    if (progress == 0.0f) {
        startAngle = node->rotation;
        endAngle = targetAngle;
    }
    return stepAtRate(*node, progress, rate, 1.0f, node->rotation, startAngle, endAngle);
}

ScaleTo* ScaleTo::create(const Vec2& scale, float duration) {
    auto* action = makeRegistered<ScaleTo>();
    action->targetScale = scale;
    action->rate = 1.0f / duration;
    return action;
}

bool ScaleTo::step() {
    Node* node = target;
    if (progress == 0.0f) {
        startScale = node->scale;
        endScale = targetScale;
    }
    return stepAtRate(*node, progress, rate, 1.0f, node->scale, startScale, endScale);
}

FadeIn* FadeIn::create(float duration, float alpha) {
    auto* action = makeRegistered<FadeIn>();
    action->rate = 1.0f / duration;
    action->targetAlpha = alpha;
    return action;
}

bool FadeIn::step() {
    Node* node = target;
    if (progress == 0.0f) startAlpha = static_cast<float>(node->color >> 24);
    const bool done = advance(progress, rate, 1.0f);
    // Truncated towards zero; only the low 8 bits reach the alpha byte.
    const auto alpha = static_cast<uint32_t>(static_cast<int32_t>(interpolate(startAlpha, targetAlpha, progress)));
    node->color = (node->color & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
    node->colorDirty = true;
    if (done) progress = 0.0f;
    return !done;
}

WaitTime* WaitTime::create(float seconds) {
    auto* action = makeRegistered<WaitTime>();
    action->seconds = seconds;
    return action;
}

bool WaitTime::step() {
    elapsed += frameTime();
    if (seconds <= elapsed) {
        elapsed = 0.0f;
        return false;
    }
    return true;
}

}  // namespace brindle
