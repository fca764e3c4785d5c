#pragma once
// The refill panel of the results screen: after the battle's coins have been
// counted, one row per arrow kind the player's level has reached, in one line,
// and one button that refills them all for the sum of their prices.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

// One row of the panel: an arrow kind, the count held.
class ArrowGameOver final : public eng::Behaviour {
public:
    // --- scene data ---
    ArrowData data;
    eng::Ref<eng::ui::Text> tName;
    eng::Ref<eng::ui::Text> tCurrentArrow;
    eng::Ref<eng::ui::Image> ArrowImage;

    // The kind's capacity and the count held, taken when the row is set up.
    int MaxArrow = 0;
    int CurrentArrow = 0;

    // Shows the kind and its count; returns the price of filling it to capacity.
    int SetData();
    // Fills the kind to capacity and saves the player record.
    void RefillArrow();
};

class ArrowStoreGameOver final : public eng::Behaviour {
public:
    // Rows sit in one line this far apart, reference pixels, at this height.
    static constexpr float kRowSpacing = 100.0f;
    static constexpr float kRowY = 38.0f;
    // The results' message line over the rows while there is a price to pay.
    static constexpr const char* kRefillOffer = "Refill now";

    // --- scene data ---
    eng::Ref<eng::ui::Text> tRefillCoin;  // the total price; its parent is hidden after a refill and while it is 0
    std::array<eng::Ref<ArrowGameOver>, 6> ArrowGO;  // every row, in ascending order of data.MaxLevel

    // The total price of refilling every row shown, and how many rows are shown.
    int RefillCoin = 0;
    int TotalArrows = 0;

    // Fills, prices and lays out the rows of the kinds the player's level has
    // reached, and shows the price with its button only when there is one to pay.
    // Runs once per battle.
    void SetUI();
    // Refills every shown row when the coins cover the total; ignored otherwise.
    void BtnRefillAllArrow();

    // The x of row `i` of `rows` in the line, centred on the panel.
    [[nodiscard]] static float rowX(int i, int rows) { return -50.0f * (rows - 1) + kRowSpacing * i; }
};

}  // namespace game
