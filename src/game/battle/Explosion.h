#pragma once
// Explosion: a blast that kills, once, when it starts, every enemy within
// `killRange` that still has lives. Its sphere collider grows for 0.15 s and is
// then switched off. Spawned by the exploding arrow, the bomb trap and the bomber.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Explosion final : public eng::Behaviour {
public:
    // Seconds the sphere collider grows before it is switched off.
    static constexpr float kColliderSeconds = 0.15f;

    // --- template settings ---
    float killRange = 3.0f;  // world units; also how fast the sphere grows

    void Start() override;
    void Update() override;
    void explode();

private:
    eng::Sequence removeCollider();
    eng::Ref<eng::SphereCollider> sphereCollider;
};

}  // namespace game
