#pragma once
// The arrow rows of the stores, shared by the menu's weapon screen and the
// battle's: a row shows one arrow kind held of its capacity and sells it one
// at a time; the screen's refill-all button refills every shown row. The rows
// work on the player record of the scene that shows them (StoreScope).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

// The buy button of an arrow row. Its object has a child "Lock", shown while
// the player's level is below the kind's; in the menu the lock's child 0
// carries a label for that level.
class ArrowView final : public eng::Behaviour {
public:
    // --- scene data ---
    ArrowData data;
    eng::Ref<eng::ui::Image> ArrowImage;
    eng::Ref<eng::ui::Text> Name;
    eng::Ref<eng::ui::Text> AddCoin;  // the price of one arrow

    // Shows the kind and its price, and locks the button below the kind's level.
    void Start() override;
};

// One arrow row: picture, name, count held of capacity, and its buy button.
class ArrowStore final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Image> ArrowImage;
    eng::Ref<eng::ui::Text> tName;
    eng::Ref<eng::ui::Text> tArrows;  // "current/capacity"
    eng::Ref<ArrowView> arrowView;    // its data is the row's arrow kind

    // Reads the count and the capacity of the bow in use, shows them, and adds
    // the price of the missing arrows to the screen's refill-all price.
    void SetArrowStore();
    // Buys one arrow, when the row is below capacity and the coins suffice.
    void AddArrow();
    // Fills the row to capacity in the player record; charges nothing itself.
    void RefillArrows();

    [[nodiscard]] int currentArrow() const { return CurrentArrow; }
    [[nodiscard]] int maxArrow() const { return MaxArrow; }

private:
    void show();

    int CurrentArrow = 0;
    int MaxArrow = 0;
};

}  // namespace game
