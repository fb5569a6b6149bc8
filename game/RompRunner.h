// What the two runners, an enemy (RompEnemy) and a girl (RompPlayGirl), share: each is made on
// its character picture in its first state, starts at the right above a random lane and falls
// onto it, answers the same two questions and dumps the same fields. Each keeps its own
// classes, states and members; these are the steps they have in common.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FatalTexts.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/scene/Inspector.h"
#include "game/Assets.h"

namespace brindle {
class Node;
}

namespace romp::runner {

// A new runner of that character picture in its Begining state, registered once its picture
// is on.
template <class Runner, class Begining>
Runner* create(int number) {
    auto* runner = new Runner();
    runner->attacked = false;
    runner->state = std::make_unique<Begining>(runner);
    runner->initTextured(assets::characterTexture(number));
    brindle::registerObject(runner);
    return runner;
}

// The Begining state's set-up: a random lane, and the start at x 600 above it. True for line 1.
bool placeOverRandomLane(brindle::Node& runner);

// The Begining state's step: one motion step, then, once the runner overlaps its lane, set on
// it. True when it landed.
bool fallOntoLane(brindle::Node& runner, brindle::Vec2& velocity, const brindle::Vec2& acceleration, bool line1);

// "isenemy" and "isline1"; any other question is fatal, with the runner's own text.
bool answer(const std::string& question, bool isEnemy, bool isLine1, const brindle::FatalText& unknown);

template <class Runner>
void inspect(const Runner& runner, nlohmann::ordered_json& out) {
    out["state"] = brindle::className(*runner.state);
    out["attacked"] = runner.attacked;
    out["isLine1"] = runner.isLine1;
}

}  // namespace romp::runner
