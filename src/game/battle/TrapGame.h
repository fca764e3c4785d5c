#pragma once
// TrapGame: a button of the battle's trap bar, one per trap kind. It shows how
// many traps of its kind the player holds and hands them out: before the
// battle to lay on a spawn path, during it to drop on the field.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Text;
}

namespace game {

class TrapGame final : public eng::Behaviour {
public:
    // --- scene data ---
    TrapsData Data;
    eng::Ref<eng::ui::Text> tCurrentTrap;

    // Traps of this kind still available, and the count read at the last set-up
    // (traps laid before the battle come back only up to it).
    int CurrentTrap = 0;
    int StartTrap = 0;

    // Reads the count from the profile and shows it; "Unlock" shows while the
    // kind has traps, "Lock" while it has none.
    void InitStart();
    // Takes one trap from the inventory (`IsAdd`) or gives one back. Returns
    // whether the count changed: taking from an empty kind and giving back more
    // than were taken both change nothing.
    bool SelectTrap(bool IsAdd);

private:
    void show();
};

}  // namespace game
