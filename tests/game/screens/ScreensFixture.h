#pragma once
// The battle's screens in the real "Game" scene: taps through the real input
// and the event system, and reads of what the screens show.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ArrowGame.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/RefillArrowInGame.h"
#include "game/battle/TrapGame.h"
#include "game/battle/Widgets.h"

namespace screenstest {

using battletest::Battle;
using battletest::kFrame;

// Presses and releases at the centre of the object at `path`, one frame each,
// as a finger would: a hidden or covered button takes nothing.
inline void tap(Battle& b, const std::string& path) {
    eng::GameObject* go = b.scene().find(path);
    ASSERT_NE(go, nullptr) << "no object " << path;
    const glm::vec2 at = eng::ui::placementOf(*go).screenCenter();
    eng::Input::queue({eng::PointerEvent::Type::Down, 0, at});
    b.engine().frame(kFrame);
    eng::Input::queue({eng::PointerEvent::Type::Up, 0, at});
    b.engine().frame(kFrame);
}

inline std::string text(Battle& b, const std::string& path) {
    eng::GameObject* go = b.scene().find(path);
    auto* t = go ? go->getComponent<eng::ui::Text>() : nullptr;
    return t ? t->text() : "<no label " + path + ">";
}

// A child state of an arrow widget: "select", "Lock", "Unlock".
inline bool arrowShows(Battle& b, int id, const char* child) {
    const auto& w = b.ui().arrowGames[id];
    return w && game::childShown(w->transform(), child);
}

inline game::RefillArrowInGame& refillDialog(Battle& b) {
    return *b.ui().RefillArrowScreen->getComponent<game::RefillArrowInGame>();
}

// The profile as stored now.
inline game::PlayerData stored() { return game::PlayerConfig::GetPlayerData(); }

}  // namespace screenstest
