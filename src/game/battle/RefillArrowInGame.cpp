/*
 * Fills the dialog from one arrow record and keeps its id and price, which the pay button later
 * passes to GameUI, so SetRefillArrowData must run before a purchase.
 */
#include "game/battle/RefillArrowInGame.h"

#include "engine/ui/Graphic.h"
#include "game/battle/BattleProfile.h"
#include "game/battle/GameUI.h"
#include "game/store/ArrowCapacity.h"
#include "game/ui/Widgets.h"

namespace game {

void RefillArrowInGame::SetRefillArrowData(const ArrowData& data) {
    Id = data.ArrowID;
    setLabel(tName, data.ArrowName);
    if (ArrowImage) ArrowImage->setSprite(data.ArrowSprite);
    // The dialog only opens for an empty kind, so the price is a full load.
    RefillCoin = refillPrice(data.Coins, 0, battleArrowCapacity(data.ArrowID));
    setLabel(tRefillCoin, RefillCoin);
}

void RefillArrowInGame::BtnRefillArrows() {
    setShown(errorMsg, false);
    if (GameUI::Instance) GameUI::Instance->RefillThisArrows(RefillCoin, Id);
}

void RefillArrowInGame::ShowErrorMsg(const std::string& text) {
    if (!errorMsg) return;
    // The label is sought before the line is activated; if none is found, the line still appears
    // with its text unchanged.
    eng::ui::Text* label = errorMsg->getComponentInChildren<eng::ui::Text>(true);
    if (label) label->setText(text);
    errorMsg->setActive(true);
}

}  // namespace game
