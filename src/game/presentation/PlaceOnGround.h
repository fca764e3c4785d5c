#pragma once
// PlaceOnGround: an object (a dropped trap, an item) that sinks at 2 units a
// second along its root's vertical axis until its trigger touches something it
// can rest on. Enemies, bodies, ice, freeze areas and arrows are passed through.
#include "engine/core/Behaviour.h"

namespace game {

class PlaceOnGround final : public eng::Behaviour {
public:
    static constexpr float kSinkSpeed = 2.0f;  // units per game second

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    [[nodiscard]] bool reachedGround() const { return reachedGround_; }

private:
    bool reachedGround_ = false;
};

}  // namespace game
