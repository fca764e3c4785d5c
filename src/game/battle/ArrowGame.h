#pragma once
// ArrowGame: one button of the battle's arrow bar, one per arrow kind. It shows
// how many arrows of its kind the player holds, selects the kind for the
// archer on a tap, spends one per shot, and leads to the refill dialog once
// the kind is empty. Children looked up by name: "Unlock" (shown while the
// kind has arrows), "Lock" (while it has none), "select" (the kind in use).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class ArrowGame final : public eng::Behaviour {
public:
    // --- scene data ---
    ArrowData Data;
    eng::Ref<eng::ui::Image> ArrowImage;
    eng::Ref<eng::ui::Text> tArrow;

    // The count shown, kept equal to the profile's count of this kind as arrows are spent.
    int CurrentArrow = 0;

    // Reads the count from the battle's profile and shows the kind's state.
    // Called at the battle's start and after every refill or store visit.
    void InitStart();
    // Spends one arrow of this kind (nothing when it has none left).
    void FireArrow();
    // A tap on a kind with arrows: it becomes the archer's arrow.
    void BtnSetThisArrow();
    // A tap on an empty kind: opens the refill dialog for it.
    void BtnAddMoreArrow();
    // The empty look: "Lock" shown, "Unlock" hidden.
    void NoArrow();
    // Fills the kind to the bow's capacity and saves the player record.
    void RefillArrows();

    // Shows or hides the "select" marker.
    void showSelect(bool on) const;

private:
    void showCount() const;
    bool tapRegistered_ = false;
};

}  // namespace game
