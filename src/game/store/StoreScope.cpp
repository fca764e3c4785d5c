#include "game/store/StoreScope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/profile/LivePlayer.h"

namespace game {

namespace {
// The scope of the scene that published last. A scene withdraws only its own,
// so a scene that goes after the next one woke leaves that one's in place.
struct Published {
    std::function<StoreScope()> scope;
    bool inMenu = false;
};

Published& published() {
    static Published p;
    return p;
}

void publish(std::function<StoreScope()> scope, bool inMenu) {
    Published& p = published();
    if (scope)
        p = Published{std::move(scope), inMenu};
    else if (p.inMenu == inMenu)
        p = Published{};
}
}  // namespace

void StoreScope::addToRefill(int delta) const {
    if (!refillCoins) return;
    addSaturating(*refillCoins, delta);
    if (!refillLabel) return;
    refillLabel->setText(std::to_string(*refillCoins));
    if (eng::Transform* panel = refillLabel->transform().parent()) panel->gameObject().setActive(*refillCoins > 0);
}

StoreScope currentStoreScope() {
    const Published& p = published();
    if (!p.scope) return {};
    StoreScope s = p.scope();
    s.player = livePlayer();
    s.inMenu = p.inMenu;
    return s;
}

void setMenuScope(std::function<StoreScope()> scope) { publish(std::move(scope), true); }

void setBattleScope(std::function<StoreScope()> scope) { publish(std::move(scope), false); }

}  // namespace game
