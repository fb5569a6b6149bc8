// The result screen: types out how many girls were caught, and below it the best count so far
// (RompBestScore.h) on a layer of its own; Space goes back to a new title.
#pragma once

#include "engine/scene/Scene.h"

namespace romp {

class RompResultScene : public brindle::Scene {
public:
    static RompResultScene* create(int catchCount);
    void onEnter() override;
    void update() override;
    void inspect(nlohmann::ordered_json& out) const override;

    int catchCount = 0;
    int best = 0;  // the best count including this game, set by onEnter
};

}  // namespace romp
