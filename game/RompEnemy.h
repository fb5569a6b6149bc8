// The enemies: they drop onto a random lane and run left, hurting the player on its lane on
// every frame of contact; struck, they are knocked up and back, spinning, and removed 3 s later.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace romp {

class RompEnemy;

class RompEnemyStateChild {
public:
    explicit RompEnemyStateChild(RompEnemy* enemy) : enemy(enemy) {}
    virtual ~RompEnemyStateChild() = default;
    virtual RompEnemyStateChild* execute() = 0;

    RompEnemy* enemy;
};

class RompEnemy : public brindle::Sprite {
public:
    static RompEnemy* create(int number);
    ~RompEnemy() override;

    void onEnter() override;
    void update() override;
    void receive(const std::string& message) override;  // "attack" sets attacked
    bool query(const std::string& question) override;   // "isenemy", "isline1"; others are fatal
    void inspect(nlohmann::ordered_json& out) const override;

    std::unique_ptr<RompEnemyStateChild> state;
    bool attacked = false;
    bool isLine1 = false;
};

class RompEnemyStateBegining : public RompEnemyStateChild {
public:
    explicit RompEnemyStateBegining(RompEnemy* enemy);  // draws its lane
    RompEnemyStateChild* execute() override;

    brindle::Vec2 velocity{-400.0f, 0.0f};
    brindle::Vec2 acceleration{0.0f, -2000.0f};
    bool line1 = false;
};

class RompEnemyStateRunning : public RompEnemyStateChild {
public:
    explicit RompEnemyStateRunning(RompEnemy* enemy) : RompEnemyStateChild(enemy) {}
    RompEnemyStateChild* execute() override;

    brindle::Vec2 velocity{-300.0f, 0.0f};
    brindle::Vec2 acceleration{0.0f, 0.0f};
};

class RompEnemyStateDying : public RompEnemyStateChild {
public:
    explicit RompEnemyStateDying(RompEnemy* enemy);
    RompEnemyStateChild* execute() override;

    brindle::Vec2 velocity{250.0f, 300.0f};
    brindle::Vec2 acceleration{0.0f, -2000.0f};
};

}  // namespace romp
