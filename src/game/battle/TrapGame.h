#pragma once
// TrapGame: a button of the battle's trap bar, one per trap kind. It shows how
// many traps of its kind the player holds and hands them out: before the
// battle to lay on a spawn path, during it to drop on the field, then cools
// down for 5 s of game time. An empty kind opens the trap shop instead.
// Children looked up by name: "Unlock" (shown while the kind has traps) and
// "Lock" (while it has none).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class TrapGame final : public eng::Behaviour {
public:
    // Seconds of game time between two uses of one button.
    static constexpr float kCooldownSeconds = 5.0f;

    // --- scene data ---
    TrapsData Data;
    eng::Ref<eng::ui::Image> trapImage;
    eng::Ref<eng::ui::Image> Select;  // cool-down overlay: its fill runs 0 to 1 while cooling
    eng::Ref<eng::ui::Text> tCurrentTrap;

    // Traps of this kind still available, and how many there were before any
    // was laid (traps laid before the battle come back only up to it).
    int CurrentTrap = 0;
    int StartTrap = 0;
    // False while the button cools down.
    bool IsCanTap = true;

    // Reads the count from the profile and shows it. Traps laid on the paths
    // stay laid: they can still be taken back after the shop sold more.
    void InitStart();
    // A tap during the battle: drops one trap on the field and cools down, or
    // opens the shop when none is left. Ignored while cooling down.
    void BtnSelectTrap();
    // Takes one trap from the inventory to lay it (`IsAdd`) or gives one back.
    // Returns whether the count changed: laying from an empty kind opens the
    // shop instead, and giving back more than were laid is refused.
    bool SelectTrap(bool IsAdd);
    // Freezes the battle and opens the trap shop for this kind.
    void OpenTrapStore();
    // One trap bought in the shop.
    void AddTrap();
    // The cool-down: the overlay fills over 5 s, then the button is ready again.
    eng::Sequence IeTapAgain();

private:
    void show();
};

}  // namespace game
