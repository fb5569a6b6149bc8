// The runners' shared steps: the random lane, the fall onto it, the two questions.
#include "game/RompRunner.h"

#include "engine/core/Fatal.h"
#include "engine/scene/Node.h"
#include "game/RompRules.h"

namespace romp::runner {

using namespace brindle;

// Places a runner above a random lane, then moves it one step per call until it overlaps that
// lane. The returned bool has to be passed on to fallOntoLane: true means y 200 and the sibling
// "line1", false y 0 and "line2".
bool placeOverRandomLane(Node& runner) {
    const bool line1 = randomInt(0, 1) != 0;
    runner.position = Vec2(600.0f, line1 ? 200.0f : 0.0f);
    runner.transformDirty = true;
    return line1;
}

bool fallOntoLane(Node& runner, Vec2& velocity, const Vec2& acceleration, bool line1) {
    moveStep(runner, velocity, acceleration);
    const Node* lane = sibling(runner, line1 ? "line1" : "line2");
    // A lane not found counts as not landed, so the fall goes on.
    if (!lane || !overlaps(runner, *lane)) return false;
    landOn(runner, *lane);
    return true;
}

bool answer(const std::string& question, bool isEnemy, bool isLine1, const FatalText& unknown) {
    if (question == "isenemy") return isEnemy;
    if (question == "isline1") return isLine1;
    reportFatal(unknown);
}

}  // namespace romp::runner
