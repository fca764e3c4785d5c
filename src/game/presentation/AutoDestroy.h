#pragma once
// AutoDestroy: a short-lived object (an effect, a splash) that removes itself
// `DTime` game seconds after it starts; 0 removes it at the end of that frame.
// A copy from the scene's object pool goes back to it instead, and counts its
// time again from its next start.
#include "engine/core/Behaviour.h"
#include "engine/runtime/ObjectPool.h"

namespace game {

class AutoDestroy final : public eng::Behaviour, public eng::Poolable {
public:
    // --- template settings ---
    float DTime = 1.0f;  // game seconds

    void Start() override;
    void OnReuse() override {}
};

}  // namespace game
