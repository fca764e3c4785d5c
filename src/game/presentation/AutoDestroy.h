#pragma once
// AutoDestroy: a short-lived object (an effect, a splash) that removes itself
// `DTime` game seconds after it starts; 0 removes it at the end of that frame.
#include "engine/core/Behaviour.h"

namespace game {

class AutoDestroy final : public eng::Behaviour {
public:
    // --- template settings ---
    float DTime = 1.0f;  // game seconds

    void Start() override;
};

}  // namespace game
