// The title screen: background, the pulsing title, three random girls and the "PRESS SPACE !!"
// panel, whose first Space brings up the buttons (RompTitleButton.h).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/shell/Runtime.h"

namespace romp {

class RompTitleScene : public brindle::Scene {
public:
    static RompTitleScene* create();
    // What the first frame shows, for start-up to make ready beside the window: the room and
    // the labels' text (the girls are drawn at random when the scene starts).
    static brindle::FirstSceneNeeds firstNeeds();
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
// The three girls' random draws, in their fixed order: A's number, A's swing time, B's
// number, B's angle, C's number.
struct TitleGirls {
    int a = 0, b = 0, c = 0;
    float swing = 0, angle = 0;
    static TitleGirls draw();
    std::vector<std::string> textures() const;
};

class RompTitleSpriteLayer : public brindle::Layer {
public:
    static RompTitleSpriteLayer* create(const TitleGirls& girls);
    void onEnter() override;

private:
    TitleGirls girls_;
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
