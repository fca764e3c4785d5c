#pragma once
// Explosion: a blast that kills, once, when it starts, every enemy within
// `killRange` that still has lives. Its sphere collider grows for 0.15 s and is
// then switched off, with its flash. Spawned by the exploding arrow, the bomb
// trap and the bomber, from the scene's object pool where it keeps them.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/runtime/ObjectPool.h"

namespace eng {
class SphereCollider;
}

namespace game {

class Explosion final : public eng::Behaviour, public eng::Poolable {
public:
    // Seconds the sphere collider grows before it is switched off.
    static constexpr float kColliderSeconds = 0.15f;

    // --- template settings ---
    float killRange = 3.0f;  // world units; also how fast the sphere grows
    eng::Ref<eng::GameObject> flash;  // shown until the sphere is switched off

    void Start() override;
    // Taken again: the sphere as built, switched on (the pool shows the flash again).
    void OnReuse() override;
    void Update() override;
    void explode();

private:
    eng::Sequence removeCollider();
    eng::Ref<eng::SphereCollider> sphereCollider;
    float builtRadius_ = -1.0f;  // the sphere's radius before its first growth
};

}  // namespace game
