/*
 * Draws one bow's store entry and handles its button, which buys the bow if needed and then
 * selects it. The entry is drawn in one of three states: level too low, owned, or open to
 * purchase. Drawing and tapping both work on the menu's player record, so a tap changes that
 * record first and redraws afterwards.
 */
#include "game/menu/BowView.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "game/ui/Widgets.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {
PlayerData* menuPlayer() { return MenuManager::Instance ? &MenuManager::Instance->playerData : nullptr; }

// The range test runs before the index, so an id with no flag counts as not owned.
bool owned(const PlayerData& p, int bowId) {
    const auto& status = p.weapon.BowPurchaseStatus;
    return bowId >= 0 && bowId < static_cast<int>(status.size()) && status[static_cast<std::size_t>(bowId)];
}
}  // namespace

void BowView::OnEnable() { SetData(); }

void BowView::SetData() {
    if (BowImage) BowImage->setSprite(data.BowSprite);
    setLabel(tName, data.Name);
    setLabel(tPrice, data.Coins);
    setLabel(tArrowDetails, "Normal Arrow\n" + std::to_string(data.NormalArrowMax) + "\nSpecial Arrow\n" +
                                std::to_string(data.SpecialArrowMax));
    const PlayerData* p = menuPlayer();
    if (!p) return;
    const eng::Transform& self = transform();
    // Level is tested before ownership, so even an owned bow is drawn locked below its level. With
    // MaxLevel 5, level 4 is locked and level 5 is not.
    if (p->ExperienceLevel < data.MaxLevel) {
        showChild(self, "Unlock", false);
        showChild(self, "Lock", true);
        if (eng::Transform* ex = self.find("Lock/ex")) {
            ex->gameObject().setActive(true);
            if (eng::Transform* level = ex->find("tLevel"))
                if (auto* label = level->gameObject().getComponent<eng::ui::Text>())
                    label->setText(std::to_string(data.MaxLevel));
        }
        return;
    }
    if (owned(*p, data.BowID)) {
        showChild(self, "Unlock", true);
        showChild(self, "Lock", false);
        const bool selected = p->weapon.CurrentBow == data.BowID;
        setLabel(tStatus, selected ? kSelected : kActive);
        setShown(CheckMark, selected);
        return;
    }
    showChild(self, "Lock", true);
    showChild(self, "Unlock", false);
    // The level is already sufficient here, so the lock stays without its level notice.
    if (eng::Transform* ex = self.find("Lock/ex")) ex->gameObject().setActive(false);
}

void BowView::BtnSelectBow() {
    MenuManager* menu = MenuManager::Instance.get();
    if (!menu) return;
    PlayerData& p = menu->playerData;
    if (p.ExperienceLevel < data.MaxLevel || data.BowID < 0 ||
        data.BowID >= static_cast<int>(p.weapon.BowPurchaseStatus.size()))
        return;
    // Ownership is read now, not when the entry was drawn: a second tap in the
    // same frame finds the bow bought by the first and only selects it.
    if (!owned(p, data.BowID)) {
        // An exact amount is enough: 100 coins for a price of 100 leaves 0.
        if (p.Coins < data.Coins) return;
        p.Coins -= data.Coins;
        setLabel(menu->tCoin, p.Coins);
        p.weapon.BowPurchaseStatus[static_cast<std::size_t>(data.BowID)] = true;
    }
    menu->SetSelectedData(data);
    // Kept before the overwrite so the entry losing the selection can be redrawn; its SetData must
    // run after CurrentBow changes, or it would still show as selected.
    const int previous = p.weapon.CurrentBow;
    p.weapon.CurrentBow = data.BowID;
    if (previous >= 0 && previous < static_cast<int>(menu->Bows.size()) && menu->Bows[previous])
        menu->Bows[previous]->SetData();
    // One store covers both the purchase and the selection.
    PlayerConfig::SetPlayerData(p);
    SetData();
    // The arrow rows count against the bow in hand: "40/40" becomes "40/60".
    menu->SetArrowStoreScreen();
}

}  // namespace game
