/*
 * Adds up the refill price of each unlocked arrow kind into one offer, then takes that sum from
 * the live player record and fills the same rows. SetUI has to run first: through SetData it
 * stores in each row the capacity that RefillArrow fills to, and it leaves the total and the row
 * count that BtnRefillAllArrow works from. Without a live record neither SetUI nor the button
 * changes anything.
 */
#include "game/battle/ArrowStoreGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleProfile.h"
#include "game/battle/GameUI.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"
#include "game/store/ArrowCapacity.h"
#include "game/ui/Widgets.h"

namespace game {

int ArrowGameOver::SetData() {
    setLabel(tName, data.ArrowName);
    if (ArrowImage) ArrowImage->setSprite(data.ArrowSprite);
    const PlayerData* player = livePlayer();
    CurrentArrow = player ? player->weapon.Arrows[data.ArrowID] : 0;
    setLabel(tCurrentArrow, CurrentArrow);
    MaxArrow = battleArrowCapacity(data.ArrowID);
    return refillPrice(data.Coins, CurrentArrow, MaxArrow);
}

void ArrowGameOver::RefillArrow() {
    PlayerData* player = livePlayer();
    if (!player) return;
    int& held = player->weapon.Arrows[data.ArrowID];
    // `held` refers into the live record, so this assignment changes the record itself. MaxArrow
    // is still 0 until SetData has run.
    held = refilledCount(held, MaxArrow);
    setLabel(tCurrentArrow, held);
    PlayerConfig::SetPlayerData(*player);
}

void ArrowStoreGameOver::SetUI() {
    const PlayerData* player = livePlayer();
    if (!player) return;
    for (const auto& row : ArrowGO) {
        // The level itself is enough: at level 5 a row with MaxLevel 5 is taken and one with
        // MaxLevel 6 is not.
        if (!row || player->ExperienceLevel < row->data.MaxLevel) continue;
        // Both totals start at 0 and are only added to, so a second call would count the rows
        // again.
        addSaturating(RefillCoin, row->SetData());
        ++TotalArrows;
    }
    // The rows are authored in unlock order, so the first TotalArrows are the ones taken.
    for (int i = 0; i < TotalArrows; ++i) {
        ArrowGameOver* row = ArrowGO[i].get();
        if (!row) continue;
        // Three rows land at x -100, 0 and 100; a single row lands at 0.
        if (auto* rect = row->gameObject().getComponent<eng::ui::RectTransform>())
            rect->setAnchoredPosition({rowX(i, TotalArrows), kRowY});
        row->gameObject().setActive(true);
    }
    setLabel(tRefillCoin, RefillCoin);
    // A refill that costs nothing is no offer (the results then leave the panel hidden).
    const bool offer = RefillCoin > 0;
    if (tRefillCoin)
        if (eng::Transform* panel = tRefillCoin->transform().parent()) panel->gameObject().setActive(offer);
    if (offer && GameUI::Instance) setLabel(GameUI::Instance->tGOMsg, kRefillOffer);
}

void ArrowStoreGameOver::BtnRefillAllArrow() {
    PlayerData* player = livePlayer();
    // Coins equal to the price are enough and leave the player with 0.
    if (!player || player->Coins < RefillCoin) return;
    player->Coins -= RefillCoin;
    if (GameUI::Instance) GameUI::Instance->ShowCoins();
    // Each row saves the record, with the coins already taken; one transaction
    // keeps the payment and the arrows together.
    PlayerConfig::Batch([&] {
        PlayerConfig::SetPlayerData(*player);
        for (int i = 0; i < TotalArrows; ++i)
            if (ArrowGameOver* row = ArrowGO[i].get()) row->RefillArrow();
    });
    if (tRefillCoin)
        if (eng::Transform* panel = tRefillCoin->transform().parent()) panel->gameObject().setActive(false);
    if (GameUI::Instance) setLabel(GameUI::Instance->tGOMsg, "");
}

}  // namespace game
