#include "game/battle/ArrowGame.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/battle/BattleProfile.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"
#include "game/store/ArrowCapacity.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {
// The widget of the kind the archer shoots now, if it exists.
ArrowGame* selectedWidget() {
    if (!GameUI::Instance || !GameManager::Instance) return nullptr;
    const int selected = GameManager::Instance->SelectedArrow;
    const auto& widgets = GameUI::Instance->arrowGames;
    if (selected < 0 || selected >= static_cast<int>(widgets.size())) return nullptr;
    return widgets[selected].get();
}
}  // namespace

void ArrowGame::InitStart() {
    if (ArrowImage) ArrowImage->setSprite(Data.ArrowSprite);
    const PlayerData* player = livePlayer();
    CurrentArrow = player ? player->weapon.Arrows[Data.ArrowID] : 0;
    showCount();
    // One tap handler, registered once: a full kind is selected, an empty one
    // leads to its refill. Registering a handler for each state at every set-up
    // would leave the empty-kind handler behind after a refill, and it would
    // then hide the marker the selection had just shown.
    if (!tapRegistered_) {
        if (auto* button = gameObject().getComponent<eng::ui::Button>()) {
            const eng::Ref<ArrowGame> self = this;
            button->onClick.add([self] {
                if (!self) return;
                if (self->CurrentArrow > 0)
                    self->BtnSetThisArrow();
                else
                    self->BtnAddMoreArrow();
            });
            tapRegistered_ = true;
        }
    }
    if (CurrentArrow == 0) {
        NoArrow();
    } else {
        showChild(transform(), "Unlock", true);
        showChild(transform(), "Lock", false);
    }
}

void ArrowGame::FireArrow() {
    if (CurrentArrow <= 0) return;
    --CurrentArrow;
    showCount();
    if (PlayerData* player = livePlayer()) player->weapon.Arrows[Data.ArrowID] = CurrentArrow;
    // A special arrow is spent one shot at a time; the screens pick the next kind.
    if (Data.ArrowID > 0) showSelect(false);
    if (CurrentArrow == 0) NoArrow();
}

void ArrowGame::BtnSetThisArrow() {
    if (CurrentArrow <= 0 || !GameManager::Instance) return;
    if (ArrowGame* selected = selectedWidget()) selected->showSelect(false);
    showSelect(true);
    GameManager::Instance->SetPlayerArrow(Data.ArrowID, Data.ArrowColor);
}

void ArrowGame::BtnAddMoreArrow() {
    if (CurrentArrow > 0) {
        BtnSetThisArrow();
        return;
    }
    if (GameUI::Instance) GameUI::Instance->OpenArrowScreen(Data.ArrowID);
}

void ArrowGame::NoArrow() {
    showChild(transform(), "Unlock", false);
    showChild(transform(), "Lock", true);
    if (auto* button = gameObject().getComponent<eng::ui::Button>()) button->setInteractable(true);
}

void ArrowGame::RefillArrows() {
    PlayerData* player = livePlayer();
    if (!player) return;
    int& held = player->weapon.Arrows[Data.ArrowID];
    held = refilledCount(held, battleArrowCapacity(Data.ArrowID));
    setLabel(tArrow, held);
    PlayerConfig::SetPlayerData(*player);
}

void ArrowGame::showSelect(bool on) const { showChild(transform(), "select", on); }

void ArrowGame::showCount() const { setLabel(tArrow, CurrentArrow); }

}  // namespace game
