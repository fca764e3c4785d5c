#pragma once
// The battle's screens in the real "Game" scene: taps through the real input
// and the event system, and reads of what the screens show.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ArrowGame.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/RefillArrowInGame.h"
#include "game/battle/TrapGame.h"
#include "game/store/ArrowStore.h"
#include "game/ui/Widgets.h"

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

// A battle of five grunts at experience level `level`, started.
inline void start(Battle& b, int level = 0) {
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = level;
    b.begin();
}

// The same holding `arrows`.
inline void start(Battle& b, int level, std::array<int, 6> arrows) {
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = level;
    b.gm().playerData.weapon.Arrows = arrows;
    b.begin();
}

// The rows of the weapon screen, in the order of their slots of ArrowStorePos[k-1].
inline std::vector<game::ArrowStore*> rowsInSlots(Battle& b, std::size_t k) {
    std::vector<game::ArrowStore*> out;
    const eng::Transform& layout = *b.ui().ArrowStorePos[k - 1];
    for (std::size_t j = 0; j < layout.childCount(); ++j)
        for (eng::Transform* child : layout.child(j).children())
            if (auto* row = child->gameObject().getComponent<game::ArrowStore>()) out.push_back(row);
    return out;
}

// The trap button of trap id `id`.
inline game::TrapGame& trap(Battle& b, int id) { return *b.ui().trapGames[id]; }

}  // namespace screenstest
