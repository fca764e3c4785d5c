#pragma once
// Pointer input and shot counts for tests of a battle in the real "Game" scene.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/battle/Arrow.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/PlayerManager.h"

namespace battletest {

// A point of the open battlefield, clear of every widget (pixels, origin bottom-left).
inline constexpr glm::vec2 kField{640.0f, 216.0f};

// Queues one mouse event and runs the frame that applies it.
inline void mouse(Battle& b, eng::PointerEvent::Type type, glm::vec2 at) {
    eng::Input::queue({.type = type, .fingerId = eng::Input::kMouse, .position = at});
    b.engine().frame(kFrame);
}

inline game::PlayerManager& archer(Battle& b) {
    return *b.gm().Players[static_cast<std::size_t>(b.gm().CurrentPlayer)]->getComponent<game::PlayerManager>();
}

// Arrows present in the scene, flying or stuck, wherever they hang.
inline int arrowsInScene(Battle& b) {
    int n = 0;
    for (auto* root : b.scene().roots())
        for (auto* a : root->getComponentsInChildren<game::Arrow>(true))
            if (!a->gameObject().destroyPending()) ++n;
    return n;
}

// A table of battle cases: each starts and ends with no pointer held and the clock running.
template <class Case>
class BattleCases : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { eng::Input::reset(); }
    void TearDown() override {
        eng::Input::reset();
        eng::Time::timeScale = 1.0f;
    }
};

}  // namespace battletest
