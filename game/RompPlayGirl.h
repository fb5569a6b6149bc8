// The runner girls: they drop onto a random lane and run left. Touched by the player on her
// lane a girl is caught and flies into the counter; struck, she turns angry and charges
// through the player a second later.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace romp {

class RompPlayGirl;

class RompPlayGirlStateChild {
public:
    explicit RompPlayGirlStateChild(RompPlayGirl* girl) : girl(girl) {}
    virtual ~RompPlayGirlStateChild() = default;
    virtual RompPlayGirlStateChild* execute() = 0;

    RompPlayGirl* girl;
};

class RompPlayGirl : public brindle::Sprite {
public:
    static RompPlayGirl* create(int number);
    ~RompPlayGirl() override;

    void onEnter() override;
    void update() override;
    void receive(const std::string& message) override;  // "attack" sets attacked
    bool query(const std::string& question) override;   // "isenemy", "isline1"; others are fatal
    void inspect(nlohmann::ordered_json& out) const override;

    std::unique_ptr<RompPlayGirlStateChild> state;
    bool attacked = false;
    bool isLine1 = false;
};

class RompPlayGirlStateBegining : public RompPlayGirlStateChild {
public:
    explicit RompPlayGirlStateBegining(RompPlayGirl* girl);  // draws her lane
    RompPlayGirlStateChild* execute() override;

    brindle::Vec2 velocity{-400.0f, 0.0f};
    brindle::Vec2 acceleration{0.0f, -2000.0f};
    bool line1 = false;
};

class RompPlayGirlStateRunning : public RompPlayGirlStateChild {
public:
    explicit RompPlayGirlStateRunning(RompPlayGirl* girl) : RompPlayGirlStateChild(girl) {}
    RompPlayGirlStateChild* execute() override;

    brindle::Vec2 velocity{-300.0f, 0.0f};
    brindle::Vec2 acceleration{0.0f, 0.0f};
};

class RompPlayGirlStateAngry : public RompPlayGirlStateChild {
public:
    explicit RompPlayGirlStateAngry(RompPlayGirl* girl);
    RompPlayGirlStateChild* execute() override;
};

class RompPlayGirlStateGetting : public RompPlayGirlStateChild {
public:
    explicit RompPlayGirlStateGetting(RompPlayGirl* girl);
    RompPlayGirlStateChild* execute() override { return this; }
};

// The pulsing anger mark on a girl's head, towards its top right where a ribbon would sit,
// as a child named "effect". `scale` is the mark's node's own (drawing applies it twice to a
// plain node): 1 in play, one texel of the smooth mark to a screen pixel; less where the girl
// is drawn smaller.
void addAngerMark(brindle::Node& girl, float scale);

}  // namespace romp
