#pragma once
// PlaceOnGround: an object (a dropped trap, an item) that sinks at 2 units a
// second along its root's vertical axis until its trigger touches something it
// can rest on. What it passes through instead (in the battle: enemies, bodies,
// ice, freeze areas and arrows) is the content's to say.
#include <functional>

#include "engine/core/Behaviour.h"

namespace game {

class PlaceOnGround final : public eng::Behaviour {
public:
    static constexpr float kSinkSpeed = 2.0f;  // units per game second

    // --- template settings ---
    // True for a collider the object sinks through; empty: it rests on anything.
    std::function<bool(eng::Collider&)> passesThrough;

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

    [[nodiscard]] bool reachedGround() const { return reachedGround_; }

private:
    bool reachedGround_ = false;
};

}  // namespace game
