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

// The news panel over the home screen's middle, hidden (NewGameNews on it):
// build it right after the home screen, so every other screen covers it.
eng::GameObject& buildNewGameScreen(eng::GameObject& canvas);

}  // namespace game::content
