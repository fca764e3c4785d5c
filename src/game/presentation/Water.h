#pragma once
// Water: WaterEffect scrolls a water surface's pattern with game time;
// WaterSplash makes a splash where a fallen body lands on the surface and lets
// bodies sink through it for a while.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"

namespace game {

class WaterEffect final : public eng::Behaviour {
public:
    // The pattern moves by these many tiles per game second.
    static constexpr glm::vec2 kScroll{-0.08f, 0.05f};

    // --- template settings ---
    eng::Ref<eng::Drawable> water;  // its first material is the water surface

    void Update() override;
};

class WaterSplash final : public eng::Behaviour {
public:
    // Game seconds the surface lets bodies through after one landed.
    static constexpr float kOpenSeconds = 3.0f;

    // --- template settings ---
    std::string splashEffect;  // template made where a body lands
    // True for the root of a fallen body, which splashes; empty: nothing does.
    std::function<bool(const eng::GameObject&)> isBody;

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    eng::Sequence checkWater(eng::Ref<eng::GameObject> other, glm::vec3 point);
    eng::Ref<eng::Collider> meshCollider;
};

}  // namespace game
