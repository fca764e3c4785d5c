/*
 * Turns the player's level into one locked flag that drives both the lock picture and the buy
 * button.
 */
#include "game/store/LockedView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/store/StoreScope.h"

namespace game {

void showLockBelowLevel(const eng::Component& view, int maxLevel) {
    const StoreScope scope = currentStoreScope();
    // Without a live player record the view counts as locked. With maxLevel 5, level 4 is locked
    // and level 5 is open.
    const bool locked = !scope.player || scope.player->ExperienceLevel < maxLevel;
    eng::Transform* lock = view.transform().find("Lock");
    if (lock) {
        lock->gameObject().setActive(locked);
        if (locked && scope.inMenu && lock->childCount() > 0)
            if (auto* label = lock->child(0).gameObject().getComponent<eng::ui::Text>())
                label->setText(std::to_string(maxLevel));
    }
    if (auto* button = view.gameObject().getComponent<eng::ui::Button>()) button->setInteractable(!locked);
}

}  // namespace game
