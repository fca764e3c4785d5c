#pragma once
// The battle's screens and head-up display, built in code on the 1920x1080
// reference canvas and handed to the screen director. The pieces that the
// challenge's screens share (pause button, coin counter, pause screen, the
// results with their buttons) are built by the functions below.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {
class GameManager;
class GameUI;
}  // namespace game

namespace game::content {

// Builds, under `canvas`, the parts of the battle's UI that the screens own:
// the pause button, coin counter, weapon button and arrow bar on the battle
// panel (ui.GamePlayScreen, built before), the trap bar, the refill dialog,
// the weapon screen, the trap shop, pause, the results, the rate prompt and
// the three unlock notices; and the ad bridge when the run has none yet.
void buildBattleScreens(eng::GameObject& canvas, GameUI& ui, GameManager& gm);

// What the buttons of the pause screen and of a results button group do; an
// empty `share` or `next` leaves that button out.
struct ScreenActions {
    std::function<void()> resume, restart, home, share, next;
};

// "BtnPause" at the top left of a play panel.
eng::GameObject& buildPauseButton(eng::GameObject& play, std::function<void()> onClick);
// "CoinBase" at the top right of a play panel, with its label "tCoins".
eng::GameObject& buildCoinBase(eng::GameObject& play);
// "PauseScreen": the card "card" with "BtnBackPause", "BtnRestart", "BtnHome"
// and "BtnShare"; hidden.
eng::GameObject& buildPauseScreen(eng::GameObject& canvas, const ScreenActions& actions);

// The results screen "GameOverScreen" (hidden): title, banner with the coin
// part, the coin shower "CoinPS" and the experience part.
struct ResultsParts {
    eng::GameObject* screen = nullptr;
    eng::GameObject* banner = nullptr;    // "VictoryBg"
    eng::GameObject* coinPart = nullptr;  // "GameOverCoinBase", holding tEarnedCoins
    eng::Ref<eng::ui::Text> tGOTitle, tGOMsg, tEarnedCoins, tXpLevel, tCurrentPoints, tNextLevelPoints, tEarnedPoints;
    eng::Ref<eng::ui::RectTransform> VictoryBg, MainXpTF, XplevelBG, EarnedXPTF;
    eng::Ref<eng::ui::Image> XpBar;
};
ResultsParts buildResultsScreen(eng::GameObject& canvas);
// Hands the results' parts to the director or screens that run them (their
// fields carry the parts' names).
template <class Owner>
void takeResults(Owner& owner, const ResultsParts& r) {
    owner.tGOTitle = r.tGOTitle;
    owner.tGOMsg = r.tGOMsg;
    owner.tEarnedCoins = r.tEarnedCoins;
    owner.VictoryBg = r.VictoryBg;
    owner.MainXpTF = r.MainXpTF;
    owner.XplevelBG = r.XplevelBG;
    owner.tXpLevel = r.tXpLevel;
    owner.XpBar = r.XpBar;
    owner.tCurrentPoints = r.tCurrentPoints;
    owner.tNextLevelPoints = r.tNextLevelPoints;
    owner.EarnedXPTF = r.EarnedXPTF;
    owner.tEarnedPoints = r.tEarnedPoints;
}
// A hidden button group `name` at the bottom of the results: "BtnHome",
// "BtnRestart" (captioned `restartCaption`) and "BtnNextDay" when `next` is set.
eng::GameObject& buildResultButtons(eng::GameObject& screen, std::string name, const ScreenActions& actions,
                                    const std::string& restartCaption);

}  // namespace game::content
