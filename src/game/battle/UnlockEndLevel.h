#pragma once
// UnlockEndLevel: the new-item notices of the battle's results. It counts the
// arrow kinds, bows and trap kinds the player's level has made available once
// shortly after the battle starts and again when the results are saved, and
// announces the newest item of each family whose count rose, each on a notice
// of its own.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class UnlockEndLevel final : public eng::Behaviour {
public:
    // Game seconds after the start at which the start count is taken.
    static constexpr float kStartCountDelay = 2.0f;

    // --- scene data ---
    eng::Ref<eng::GameObject> ArrowUnlockScreen;
    eng::Ref<eng::GameObject> BowUnlockScreen;
    eng::Ref<eng::GameObject> TrapUnlockScreen;
    std::vector<ArrowData> arrows;  // every family in ascending order of MaxLevel
    std::vector<BowData> bows;
    std::vector<TrapsData> traps;
    eng::Ref<eng::ui::Image> NewArrow;
    eng::Ref<eng::ui::Image> NewBow;
    eng::Ref<eng::ui::Image> NewTrap;
    eng::Ref<eng::ui::Text> tNewArrow;
    eng::Ref<eng::ui::Text> tNewBow;
    eng::Ref<eng::ui::Text> tNewTrap;

    // Takes the start count 2 s into the battle.
    void Start() override;
    // Counts again at the player's current level and shows the notice of every
    // family that gained an item. Called once, when the results are saved.
    void CheckEndGameData();

    [[nodiscard]] bool startCounted() const { return startCounted_; }

private:
    eng::Sequence IeCountStart();

    int StartArrow = 0, EndArrow = 0;
    int StartBow = 0, EndBow = 0;
    int StartTrap = 0, EndTrap = 0;
    bool startCounted_ = false;
};

}  // namespace game
