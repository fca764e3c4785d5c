#include "game/battle/TrapGame.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/TrapGameStore.h"
#include "game/profile/LivePlayer.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {
int* heldTraps(int trapId) {
    PlayerData* player = livePlayer();
    if (!player || trapId < 0 || trapId >= kTrapKindCount) return nullptr;
    return &player->weapon.Traps[trapId];
}
}  // namespace

void TrapGame::InitStart() {
    if (trapImage) trapImage->setSprite(Data.TrapImage);
    // Traps laid before the battle are counted in StartTrap but no longer in
    // the profile; keep them countable so that one bought meanwhile does not
    // take away the right to take a laid one back.
    const int laid = StartTrap - CurrentTrap;
    const int* held = heldTraps(Data.TrapID);
    CurrentTrap = held ? *held : 0;
    StartTrap = CurrentTrap + std::max(0, laid);
    show();
}

void TrapGame::BtnSelectTrap() {
    if (!IsCanTap) return;
    if (CurrentTrap <= 0) {
        OpenTrapStore();
        return;
    }
    int* held = heldTraps(Data.TrapID);
    if (!held) return;
    StartSequence(IeTapAgain());
    --CurrentTrap;
    --*held;
    show();
    if (GameManager::Instance) GameManager::Instance->TrapSetActive(Data.TrapID);
}

bool TrapGame::SelectTrap(bool IsAdd) {
    int* held = heldTraps(Data.TrapID);
    if (!held) return false;
    if (IsAdd) {
        if (CurrentTrap <= 0) {
            OpenTrapStore();
            return false;
        }
        --CurrentTrap;
        --*held;
    } else {
        if (CurrentTrap >= StartTrap) return false;
        ++CurrentTrap;
        ++*held;
    }
    show();
    return true;
}

void TrapGame::OpenTrapStore() {
    TrapGameStore* shop = GameUI::Instance ? GameUI::Instance->TrapGameStore.get() : nullptr;
    // A decided battle opens no shop: it would stop game time under the results.
    if (!shop || GameUI::Instance->battleDecided()) return;
    eng::Time::timeScale = 0.0f;
    shop->gameObject().setActive(true);
    shop->OpenStore(*this);
}

void TrapGame::AddTrap() {
    // A bought trap raises the take-back bound too, so the traps laid stay countable.
    ++CurrentTrap;
    ++StartTrap;
    show();
}

eng::Sequence TrapGame::IeTapAgain() {
    IsCanTap = false;
    if (Select) {
        Select->setFillAmount(0.0f);
        eng::Tween::fill(*Select, 1.0f, kCooldownSeconds).setEase(eng::Ease::Linear);
    }
    co_await eng::WaitSeconds{kCooldownSeconds};
    // The fill tween may still be due its last frame; it must not refill the overlay.
    if (Select) {
        eng::Tween::killTweensOf(*Select);
        Select->setFillAmount(0.0f);
    }
    IsCanTap = true;
}

void TrapGame::show() {
    setLabel(tCurrentTrap, CurrentTrap);
    showChild(transform(), "Unlock", CurrentTrap != 0);
    showChild(transform(), "Lock", CurrentTrap == 0);
}

}  // namespace game
