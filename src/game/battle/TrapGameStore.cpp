/*
 * Sells traps to the button held in Tgame, from OpenStore through any number of purchases to
 * BtnCloseStore. A purchase changes the live profile and the button's own counters together, and
 * closing has the button read the profile again.
 */
#include "game/battle/TrapGameStore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/battle/GameUI.h"
#include "game/battle/TrapGame.h"
#include "game/profile/LivePlayer.h"
#include "game/ui/Widgets.h"

namespace game {

void TrapGameStore::OpenStore(TrapGame& button) {
    Tgame = button;
    if (trapImage) trapImage->setSprite(button.Data.TrapImage);
    setLabel(tName, button.Data.TrapName);
    setLabel(tCoin, button.Data.Coins);
    setLabel(tCurrentTrap, "0");
    if (GameUI::Instance) GameUI::Instance->ShowCoinsIn(transform());
}

void TrapGameStore::BtnAddTrap() {
    PlayerData* player = livePlayer();
    if (!Tgame || !player) return;
    const TrapsData& data = Tgame->Data;
    if (player->Coins < data.Coins) return;
    player->Coins -= data.Coins;
    if (GameUI::Instance) GameUI::Instance->ShowCoins();
    // Raises both button counters, so their difference, the traps laid, is unchanged when
    // InitStart works it out on closing.
    Tgame->AddTrap();
    ++player->weapon.Traps[data.TrapID];
    setLabel(tCurrentTrap, player->weapon.Traps[data.TrapID]);
}

void TrapGameStore::BtnCloseStore() {
    eng::Time::timeScale = 1.0f;
    if (Tgame) Tgame->InitStart();
    if (GameUI::Instance) GameUI::Instance->ReturnCoins();
    gameObject().setActive(false);
}

}  // namespace game
