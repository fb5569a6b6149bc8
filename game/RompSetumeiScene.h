// How to play: six panels, each a short animated demonstration made of the game's own
// pictures beside the keys (keyboard and controller) and what happens. Escape or a
// controller's B returns to the title.
#pragma once

#include "engine/scene/Scene.h"

namespace romp {

class RompSetumeiScene : public brindle::Scene {
public:
    static RompSetumeiScene* create();
    void onEnter() override;
    void update() override;
};

}  // namespace romp
