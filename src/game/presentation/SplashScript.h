#pragma once
// SplashScript: the start-up scene's one behaviour; it hands over to "Menu"
// one frame after it starts.
#include "engine/core/Behaviour.h"

namespace game {

class SplashScript : public eng::Behaviour {
public:
    void Start() override;

private:
    eng::Sequence IeLoadMenu();
};

}  // namespace game
