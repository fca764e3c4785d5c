#pragma once
// The trap rows of the stores, shared by the menu and the battle: a row shows
// how many traps of one kind the player holds and sells them one at a time,
// without an upper limit. They work on the scene's player record (StoreScope).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

// The buy button of a trap row, with a "Lock" child like ArrowView's.
class TrapView final : public eng::Behaviour {
public:
    // --- scene data ---
    TrapsData data;
    eng::Ref<eng::ui::Image> ArrowImage;
    eng::Ref<eng::ui::Text> Name;
    eng::Ref<eng::ui::Text> AddCoin;  // the price of one trap

    // Shows the kind and its price, and locks the button below the kind's level.
    void Start() override;
};

// One trap row: picture, name, count held, and its buy button.
class TrapStore final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Image> TrapImage;
    eng::Ref<eng::ui::Text> tName;
    eng::Ref<eng::ui::Text> tArrows;  // the count held
    eng::Ref<TrapView> trapView;      // its data is the row's trap kind

    // Reads the count from the player record and shows it.
    void SetArrowStore();
    // Buys one trap when the coins suffice.
    void AddArrow();

    [[nodiscard]] int currentTrap() const { return CurrentArrow; }

private:
    int CurrentArrow = 0;
};

}  // namespace game
