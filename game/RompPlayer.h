// The player: a movement state machine (falling in, standing on either lane, jumping between
// them, the 0.2 s strike pose) and a damage state machine (two seconds of blinking
// invulnerability after a hit). Each state object returns the state for the next frame.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace romp {

class RompPlayer;

class RompPlayerStateChild {
public:
    explicit RompPlayerStateChild(RompPlayer* player) : player(player) {}
    virtual ~RompPlayerStateChild() = default;
    // One frame of the state; returns this to stay, or a new state object to change.
    virtual RompPlayerStateChild* execute() = 0;

    RompPlayer* player;
};

class RompPlayerDamageStateChild {
public:
    explicit RompPlayerDamageStateChild(RompPlayer* player) : player(player) {}
    virtual ~RompPlayerDamageStateChild() = default;
    virtual void hit() = 0;
    virtual RompPlayerDamageStateChild* execute() = 0;

    RompPlayer* player;
};

class RompPlayer : public brindle::Sprite {
public:
    static RompPlayer* create();
    ~RompPlayer() override;

    void onEnter() override;
    void update() override;
    void receive(const std::string& message) override;  // "attack" records a hit
    void inspect(nlohmann::ordered_json& out) const override;
    // The forward strike: effects, sound, tilt, and "attack" to every mob in reach on this lane.
    void strike();

    std::unique_ptr<RompPlayerStateChild> state;
    std::unique_ptr<RompPlayerDamageStateChild> damageState;
    bool isLine1 = true;  // the lane it counts as standing on; changes only on landing
};

// Movement states.

class RompPlayerStateRompPlayerBeginingGame : public RompPlayerStateChild {
public:
    explicit RompPlayerStateRompPlayerBeginingGame(RompPlayer* player) : RompPlayerStateChild(player) {}
    RompPlayerStateChild* execute() override;

    brindle::Vec2 velocity{0.0f, 400.0f};
    brindle::Vec2 acceleration{0.0f, -2000.0f};
};

class RompPlayerStateWait : public RompPlayerStateChild {
public:
    explicit RompPlayerStateWait(RompPlayer* player);
    RompPlayerStateChild* execute() override;
};

class RompPlayerStateWait2 : public RompPlayerStateChild {
public:
    explicit RompPlayerStateWait2(RompPlayer* player);
    RompPlayerStateChild* execute() override;
};

class RompPlayerStateChangeLineToBottom : public RompPlayerStateChild {
public:
    explicit RompPlayerStateChangeLineToBottom(RompPlayer* player);
    RompPlayerStateChild* execute() override;

    brindle::Vec2 velocity{0.0f, 400.0f};
    brindle::Vec2 acceleration{0.0f, -2300.0f};
};

class RompPlayerStateChangeLineToTop : public RompPlayerStateChild {
public:
    explicit RompPlayerStateChangeLineToTop(RompPlayer* player);
    RompPlayerStateChild* execute() override;

    brindle::Vec2 velocity{0.0f, 1000.0f};
    brindle::Vec2 acceleration{0.0f, -2000.0f};
};

class RompPlayerStateCatchGirl : public RompPlayerStateChild {
public:
    explicit RompPlayerStateCatchGirl(RompPlayer* player) : RompPlayerStateChild(player) {}
    RompPlayerStateChild* execute() override;

    float elapsed = 0.0f;
};

class RompPlayerStateCatchGirl2 : public RompPlayerStateChild {
public:
    explicit RompPlayerStateCatchGirl2(RompPlayer* player) : RompPlayerStateChild(player) {}
    RompPlayerStateChild* execute() override;

    float elapsed = 0.0f;
};

// Damage states.

class RompPlayerDamageStateNone : public RompPlayerDamageStateChild {
public:
    explicit RompPlayerDamageStateNone(RompPlayer* player);
    void hit() override;
    RompPlayerDamageStateChild* execute() override;

    bool wasHit = false;
};

class RompPlayerDamageStateMuteki : public RompPlayerDamageStateChild {
public:
    explicit RompPlayerDamageStateMuteki(RompPlayer* player);
    void hit() override {}  // hits while invulnerable are lost, not delayed
    RompPlayerDamageStateChild* execute() override;

    int frameCount = 0;
    float elapsed = 0.0f;
};

}  // namespace romp
