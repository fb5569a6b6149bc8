// The title screen: background, the pulsing title, three random girls and the "PRESS SPACE !!"
// panel, whose first Space brings up the buttons (RompTitleButton.h).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace romp {

class RompTitleScene : public brindle::Scene {
public:
    static RompTitleScene* create();
    // What the first frame shows, for start-up to decode beside the window: the room.
    static std::vector<std::string> firstTextures();
    void onEnter() override;
};

// The room behind the title, stretched over the window.
class RompTitleBGI : public brindle::Sprite {
public:
    static RompTitleBGI* create();
    void onEnter() override;
};

// Holds the game's title, which grows and shrinks once a second.
class RompTitleLabelLayer : public brindle::Layer {
public:
    static RompTitleLabelLayer* create();
    void onEnter() override;
};

// Three girls drawn at random, each with a digit label on her.
class RompTitleSpriteLayer : public brindle::Layer {
public:
    static RompTitleSpriteLayer* create();
    void onEnter() override;
};

// The translucent panel; on Space it leaves and puts the buttons and the selector up.
class RompPressSpace : public brindle::Node {
public:
    static RompPressSpace* create();
    void init() override;
    void onEnter() override;
    void update() override;
};

}  // namespace romp
