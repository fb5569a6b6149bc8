// The title's three buttons and the selector with its bouncing cursor. Up and Down move the
// selection between the buttons; Space chooses.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace romp {

class RompTitlePlayButton : public brindle::Node {
public:
    static RompTitlePlayButton* create();
    void onEnter() override;
    void receive(const std::string& message) override;  // "select": a new play scene
};

class RompTitleGalleryButton : public brindle::Node {
public:
    static RompTitleGalleryButton* create();
    void onEnter() override;
    void receive(const std::string& message) override;  // "select": the gallery
};

class RompTitleSetumeiButton : public brindle::Node {
public:
    static RompTitleSetumeiButton* create();
    void onEnter() override;
    void receive(const std::string& message) override;  // "select": the explanation
};

// Draws nothing itself (it never runs init); its child "sprite" is the cursor.
class RompTitleButtonSelect : public brindle::Sprite {
public:
    // Retains the three buttons until onExit.
    static RompTitleButtonSelect* create(brindle::Node* play, brindle::Node* gallery, brindle::Node* setumei);
    void onEnter() override;
    void onExit() override;
    void update() override;
    void inspect(nlohmann::ordered_json& out) const override;

    int selected = 0;
    brindle::Node* buttons[3] = {nullptr, nullptr, nullptr};  // play, gallery, explanation

private:
    // The chosen button lit and grown, the others as they were made.
    void highlight();
};

}  // namespace romp
