#pragma once
// The advertising's own screens: the local ad service's full-screen panels
// (the rewarded clip and the interstitial poster), the menu's coin offer on
// the coin screen, and the menu's news panel (NewGameScreen).
#include "engine/core/GameObject.h"

namespace game {
class MenuManager;
}

namespace game::content {

// Hands the local ad service the builder of its panels. Once, with the rest of the content.
void registerAdPanels();

// The video offer on the coin screen's card: a picture, the offer, the watch
// button "BtnShowVideoAd" and the message box "MsgBox" (VideoRewardOffer).
void buildCoinOffer(eng::GameObject& storeScreenCard);

// The news panel in the middle of the home screen, hidden (NewGameNews on it):
// built last on `home`, it slides with it and every other screen covers it.
eng::GameObject& buildNewGameScreen(eng::GameObject& home);

}  // namespace game::content
