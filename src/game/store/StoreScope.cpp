#include "game/store/StoreScope.h"

#include "game/battle/BattleProfile.h"
#include "game/battle/GameUI.h"
#include "game/menu/MenuManager.h"

namespace game {

namespace {
std::function<StoreScope()>& menuScope() {
    static std::function<StoreScope()> scope;
    return scope;
}

StoreScope battleScope() {
    StoreScope s;
    GameUI* ui = GameUI::Instance.get();
    if (!ui || !battlePlayer()) return s;
    s.player = battlePlayer();
    s.bow = battleBow();
    s.refillCoins = &ui->RefillArrowCoins;
    s.refillLabel = ui->tRefillAllCoins;
    const eng::Ref<GameUI> screens = ui;
    s.charge = [screens](int coins) { return screens && screens->IsCoinAvailable(coins); };
    return s;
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
    if (MenuManager::CurrentScene == 1) {
        if (!menuScope()) return {};
        StoreScope s = menuScope()();
        s.inMenu = true;
        return s;
    }
    return battleScope();
}

void setMenuScope(std::function<StoreScope()> scope) { menuScope() = std::move(scope); }

}  // namespace game
