// Layout of the battle's screens on the 1920x1080 reference canvas. The canvas
// keeps the whole reference area visible from 4:3 to 21:9 inside the safe area;
// corner elements are pinned to their corners, dialogs to the centre.
//
// Index: head-up display; arrow bar; trap bar; refill dialog; weapon screen;
// trap shop; pause; results; rate prompt; unlock notices.
#include "game/content/BattleScreens.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/battle/ArrowGame.h"
#include "game/battle/ArrowStoreGameOver.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/RefillArrowInGame.h"
#include "game/battle/TrapGame.h"
#include "game/battle/TrapGameStore.h"
#include "game/battle/UnlockEndLevel.h"
#include "game/content/Build.h"
#include "game/content/StoreRows.h"
#include "game/content/TutorialScreens.h"
#include "game/content/UiBuild.h"
#include "game/design/Design.h"
#include "game/store/ArrowStore.h"
#include "game/ui/Widgets.h"

namespace game::content {

namespace {

using namespace palette;

// Calls `fn` on the screens if they still exist.
template <class Fn>
std::function<void()> onUi(GameUI& ui, Fn fn) {
    // The lambda is kept by a button long after this call returns, so it carries an eng::Ref by
    // value instead of the reference `ui`. The test runs at each click, and a click after the
    // screens are gone does nothing.
    const eng::Ref<GameUI> screens = ui;
    return [screens, fn] {
        if (screens) fn(*screens);
    };
}

// The caption is empty, so the button shows just its icon. `at` is measured from the parent's
// centre: on the 880x680 refill card {400, 300} is 40 units in from the right and top edges, and
// with a half size of 43 the button pokes 3 units past the corner.
eng::ui::Button& closeButton(eng::GameObject& parent, glm::vec2 at, std::function<void()> onClick) {
    return button(parent, "BtnClose", "", kCentre, at, {86, 86}, kRed, "close", std::move(onClick));
}

// --- head-up display ---

void buildHud(eng::GameObject& play, GameUI& ui) {
    // Has to run before buildHitFeedback, which looks for the coin icon under the ui.CoinBase set
    // here.
    buildPauseButton(play, onUi(ui, [](GameUI& s) { s.BtnPause(); }));
    eng::GameObject& coins = buildCoinBase(play);
    // The lookup result is used without a null test, so it depends on buildCoinBase naming its
    // label "tCoins"; rename both together.
    ui.tCoins = coins.transform().find("tCoins")->gameObject().getComponent<eng::ui::Text>();
    ui.CoinBase = &coins.transform();

    // Sits above the arrow bar in the same corner: the slots reach up to 100 + 62 = 162, and this
    // button starts at 250 - 45 = 205.
    button(play, "BtnWeapon", "ARROWS", {1, 0}, {-180, 250}, {300, 90}, kBlue, "plus",
           onUi(ui, [](GameUI& s) { s.BtnWeapon(); }));
}

// The hit pops and the red edge of a low tower, over the rest of the battle panel.
void buildHitFeedback(eng::GameObject& play, GameUI& ui) {
    auto& feedback = ui.gameObject().addComponent<HitFeedback>();
    eng::GameObject& edge = panel(play, "LowHealthEdge");
    // Each strip reaches far past its edge, so wider screens than the canvas are edged too.
    const glm::vec4 red{0.85f, 0.05f, 0.05f, 0.45f};
    // Positions are strip centres measured from the anchored edge. The left strip is 1000 wide and
    // centred 440 outside, so it runs from 940 outside to 60 inside; the top one, centred 460
    // outside, shows 500 - 460 = 40. To change the visible width, move the centre and keep the
    // size.
    const struct {
        glm::vec2 anchor, at, size;
    } strips[] = {{{0, 0.5f}, {-440, 0}, {1000, 3000}},
                  {{1, 0.5f}, {440, 0}, {1000, 3000}},
                  {{0.5f, 1}, {0, 460}, {6000, 1000}},
                  {{0.5f, 0}, {0, -460}, {6000, 1000}}};
    // The strips cover part of the corner buttons, for example the pause button that begins 25
    // units from the left edge. As raycast targets they would swallow those taps while the edge is
    // showing.
    for (const auto& s : strips) image(edge, "strip", s.anchor, s.at, s.size, red).setRaycastTarget(false);
    edge.setActive(false);
    feedback.lowHealthEdge = &edge;
    feedback.popLayer = &panel(play, "HitPops");
    // Without a coin counter, or without a child named "coin" in it, coinTarget is simply left
    // unset.
    if (ui.CoinBase)
        if (eng::Transform* icon = ui.CoinBase->find("coin"))
            feedback.coinTarget = icon->gameObject().getComponent<eng::ui::RectTransform>();
}

// --- arrow bar: the normal arrow at the right, special kinds to its left ---

void buildArrowBar(eng::GameObject& play, GameUI& ui) {
    // The loop stops at the shorter of kArrowKindCount and the design table, so arrows[i] stays in
    // range when the table has fewer entries. Entries of ui.arrowGames past that point are left as
    // they were.
    const auto& arrows = Design::get().arrows;
    for (int i = 0; i < kArrowKindCount && i < static_cast<int>(arrows.size()); ++i) {
        // Slot 0 is centred 100 units from the right edge and each further slot lies 140 more to
        // the left, so slot 2 is at -380. A slot is 124 wide, which leaves gaps of 16; the
        // selection ring is 136 wide and still clears its neighbour.
        eng::GameObject& slot = uiNode(play, "ArrowGame" + std::to_string(i), {1, 0}, {-100.0f - 140.0f * i, 100},
                                       {124, 124});
        slot.addComponent<eng::ui::Image>(kSlot).setCornerRadius(22);
        slot.addComponent<eng::ui::Button>();
        auto& widget = slot.addComponent<ArrowGame>();
        widget.Data = arrows[i];
        // The ring becomes a frame through layering: it is made before "inner", whose 114 units
        // cover its middle and leave (136 - 114) / 2 = 11 units of gold on each side. Made after
        // "inner", it would hide the dark face.
        eng::ui::Image& ring = image(slot, "select", kCentre, {0, 0}, {136, 136}, kGold);
        ring.setCornerRadius(26);
        ring.setRaycastTarget(false);
        ring.gameObject().setActive(false);
        image(slot, "inner", kCentre, {0, 0}, {114, 114}, rgb(0x1b232d)).setCornerRadius(20);
        widget.ArrowImage = &image(slot, "ArrowImage", kCentre, {0, 12}, {84, 84}, glm::vec4(1.0f), arrows[i].ArrowSprite);
        widget.tArrow = &label(slot, "tArrow", "0", kCentre, {0, -42}, {110, 36}, 32);
        image(slot, "Unlock", {1, 1}, {-16, -16}, {18, 18}, kGreen).setCornerRadius(9);
        // Created after the picture and the count so that its dark veil lies over both. It covers
        // the slot's full 124 units and carries the same corner radius.
        eng::GameObject& lock = uiNode(slot, "Lock", kCentre, {0, 0}, {124, 124});
        lock.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.55f)).setCornerRadius(22);
        image(lock, "plus", kCentre, {0, 8}, {60, 60}, kGold, "plus");
        lock.setActive(false);
        // Leaves the slot's own Image as the one raycast target, so a tap on the picture, the
        // count or the lock reaches the slot's Button. The id test is what spares that Image;
        // without it the slot could not be pressed.
        for (eng::ui::Image* g : slot.getComponentsInChildren<eng::ui::Image>(true))
            if (g->gameObject().id() != slot.id()) g->setRaycastTarget(false);
        // Slots start hidden whatever the player owns; ui.arrowGames[i] is the handle kept for
        // showing them later.
        slot.setActive(false);
        ui.arrowGames[i] = &widget;
    }
}

// --- trap bar: laid before the battle, dropped during it ---

void buildTrapBar(eng::GameObject& canvas, GameUI& ui, GameManager& gm) {
    // The bar hangs on the canvas, not on the battle panel, so it does not depend on that panel
    // being active, or even present, while traps are laid before the battle.
    const auto& traps = Design::get().traps;
    const eng::Ref<GameManager> director = gm;
    for (int t = 0; t < kTrapKindCount && t < static_cast<int>(traps.size()); ++t) {
        // Grows rightwards from the lower left corner: centres at 110, 260, 410 and so on, with
        // 150 - 130 = 20 units between slots.
        eng::GameObject& slot = uiNode(canvas, "TrapGame" + std::to_string(t), {0, 0}, {110.0f + 150.0f * t, 100},
                                       {130, 130});
        slot.addComponent<eng::ui::Image>(kSlot).setCornerRadius(22);
        auto& widget = slot.addComponent<TrapGame>();
        widget.Data = traps[t];
        widget.trapImage = &image(slot, "trapImage", kCentre, {0, 12}, {88, 88}, glm::vec4(1.0f), traps[t].TrapImage);
        // A dark cover the size of the slot, revealed as a pie: at fill 0 nothing of it shows, at
        // 1 the whole slot is dimmed. It has to start at 0, or a fresh trap would look as if it
        // were cooling down.
        eng::ui::Image& cooling = image(slot, "Select", kCentre, {0, 0}, {130, 130}, glm::vec4(0, 0, 0, 0.6f));
        cooling.setFillMethod(eng::ui::FillMethod::Radial360);
        cooling.setFillAmount(0.0f);
        widget.Select = &cooling;
        widget.tCurrentTrap = &label(slot, "tCurrentTrap", "0", kCentre, {0, -44}, {120, 36}, 32);
        image(slot, "Unlock", {1, 1}, {-16, -16}, {18, 18}, kGreen).setCornerRadius(9);
        eng::GameObject& lock = uiNode(slot, "Lock", kCentre, {0, 0}, {130, 130});
        lock.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.5f)).setCornerRadius(22);
        image(lock, "plus", kCentre, {0, 8}, {56, 56}, kGold, "plus");
        for (eng::ui::Image* g : slot.getComponentsInChildren<eng::ui::Image>(true))
            if (g->gameObject().id() != slot.id()) g->setRaycastTarget(false);
        const eng::Ref<TrapGame> self = widget;
        // One button does two jobs, chosen at click time. During play the slot's own widget takes
        // the tap; before it the director places trap `t`, provided CanLayBeforeBattle allows that
        // kind, and otherwise the tap does nothing. `t` is captured by value because the loop
        // variable changes and is gone by then. GameUI is looked up through Instance and tested,
        // so a tap without one is ignored.
        slot.addComponent<eng::ui::Button>().onClick.add([director, self, t] {
            if (!self || !GameUI::Instance) return;
            if (GameUI::Instance->IsGamePlaying)
                self->BtnSelectTrap();
            else if (director && GameManager::CanLayBeforeBattle(t))
                director->PlaceTrap(t);
        });
        slot.setActive(false);
        ui.trapGames[t] = &widget;
    }
}

// --- refill dialog ---

void buildRefillDialog(eng::GameObject& canvas, GameUI& ui) {
    // One dialog serves every arrow kind: the picture, the name and the error text are built
    // blank, and RefillArrowInGame holds the handles to fill them.
    eng::GameObject& screen = modal(canvas, "RefillArrowScreen");
    auto& dialog = screen.addComponent<RefillArrowInGame>();
    eng::GameObject& box = card(screen, "card", {0, 0}, {880, 680}, kCard);
    label(box, "title", "REFILL ARROWS", kCentre, {0, 275}, {760, 80}, 58, kGold).setBold(true);
    dialog.ArrowImage = &image(box, "ArrowImage", kCentre, {0, 130}, {170, 170}, glm::vec4(1.0f));
    dialog.tName = &label(box, "tName", "", kCentre, {0, 15}, {760, 60}, 46);
    label(box, "offer", "A full quiver for", kCentre, {0, -50}, {760, 50}, 34, kSoft);
    dialog.tRefillCoin = &coinAmount(box, "tRefillCoin", {0, -110}, 52);
    eng::GameObject& error = uiNode(box, "errorMsg", kCentre, {0, -175}, {800, 50});
    error.addComponent<eng::ui::Text>("", 34.0f).setColor(rgb(0xff7a6a));
    error.setActive(false);
    dialog.errorMsg = &error;
    // The paid refill is handled by the dialog component itself, while the free offer and the
    // close button go through GameUI. That is why this button needs a Ref of its own instead of
    // onUi.
    const eng::Ref<RefillArrowInGame> refill = dialog;
    button(box, "BtnRefillArrows", "REFILL", kCentre, {-185, -260}, {330, 104}, kGreen, "coin", [refill] {
        if (refill) refill->BtnRefillArrows();
    });
    button(box, "BtnShowRewardAds", "FREE", kCentre, {185, -260}, {330, 104}, kBlue, "play",
           onUi(ui, [](GameUI& s) { s.BtnShowRewardAds(); }));
    closeButton(box, {400, 300}, onUi(ui, [](GameUI& s) { s.BtnBackRefillThisArrow(); }));
    ui.RefillArrowScreen = &screen;
}

// --- weapon screen: the arrow store rows and refill-all ---

void buildWeaponScreen(eng::GameObject& canvas, GameUI& ui) {
    eng::GameObject& screen = modal(canvas, "ArrowScreen");
    eng::GameObject& box = card(screen, "card", {0, 0}, {1640, 880}, kCard);
    label(box, "title", "ARROWS", kCentre, {0, 375}, {900, 90}, 64, kGold).setBold(true);
    closeButton(box, {770, 390}, onUi(ui, [](GameUI& s) { s.BtnCloseWeaponScreen(); }));

    // Distance between row centres. Rows are 230 wide, so neighbours stand 20 apart. Six rows take
    // 5 * 250 + 230 = 1480 of the layout's 1560 units; a seventh would need 1730, wider than the
    // card, so more kinds call for a smaller step and row.
    constexpr float kRowStep = 250.0f;
    const glm::vec2 rowSize{230, 420};
    // Prepares one layout for each possible number of rows: layout k has k empty slots centred on
    // the card. Slot j lies at (j - (k - 1) / 2) * 250, so three rows stand at -250, 0, 250 and
    // four at -375, -125, 125, 375.
    for (int k = 1; k <= kArrowKindCount; ++k) {
        eng::GameObject& layout = uiNode(box, "ArrowStorePos" + std::to_string(k - 1), kCentre, {0, 65}, {1560, 440});
        for (int j = 0; j < k; ++j)
            uiNode(layout, "slot" + std::to_string(j), kCentre, {(j - (k - 1) * 0.5f) * kRowStep, 0}, rowSize);
        // Pushed in rising k, so the layout for k rows is ArrowStorePos[k - 1]; changing the loop
        // order would break that index.
        ui.ArrowStorePos.push_back(&layout.transform());
    }
    const auto& arrows = Design::get().arrows;
    // Rows are children of the card, not of a layout, and share rowSize with the slots, so a row
    // fits any slot. They follow the design table, so arrowStores[i] belongs to arrows[i].
    for (const ArrowData& data : arrows) {
        ArrowStore& row = buildArrowRow(box, data, rowSize);
        ui.arrowStores.push_back(&row);
    }

    eng::GameObject& refillAll = uiNode(box, "RefillAllPanel", kCentre, {0, -255}, {1000, 110});
    label(refillAll, "caption", "Refill every kind for", kCentre, {-290, 0}, {420, 60}, 36, kSoft);
    ui.tRefillAllCoins = &coinAmount(refillAll, "tRefillAllCoins", {40, 0}, 46);
    button(refillAll, "BtnRefillAll", "REFILL ALL", kCentre, {340, 0}, {330, 100}, kGreen, "",
           onUi(ui, [](GameUI& s) { s.BtnRefillAll(); }));
    refillAll.setActive(false);

    // The message and the video button share a line below the refill panel: the text ends at -180
    // + 350 = 170 and the button begins at 380 - 200 = 180. A longer message has to stay within
    // its 700 units. Both start hidden.
    eng::GameObject& noCoins = uiNode(box, "NoCoinGO", kCentre, {-180, -370}, {700, 60});
    noCoins.addComponent<eng::ui::Text>("Not enough coins for every kind", 36.0f).setColor(rgb(0xff7a6a));
    noCoins.setActive(false);
    ui.NoCoinGO = &noCoins;
    eng::ui::Button& video = button(box, "VideoAdBtn", "WATCH A VIDEO", kCentre, {380, -365}, {400, 90}, kBlue, "play",
                                    onUi(ui, [](GameUI& s) { s.BtnShowRewardAds(); }));
    video.gameObject().setActive(false);
    ui.VideoAdBtn = &video.gameObject();
    ui.ArrowScreen = &screen;
}

// --- trap shop ---

void buildTrapShop(eng::GameObject& canvas, GameUI& ui) {
    eng::GameObject& screen = modal(canvas, "TrapGameStore");
    // The shop is built blank and works on whichever trap the component is given. Its buttons call
    // TrapGameStore directly, and GameUI receives that component, not the screen object as with
    // the other dialogs.
    auto& shop = screen.addComponent<TrapGameStore>();
    eng::GameObject& box = card(screen, "card", {0, 0}, {820, 640}, kCard);
    label(box, "title", "TRAP SHOP", kCentre, {0, 255}, {700, 80}, 58, kGold).setBold(true);
    shop.trapImage = &image(box, "trapImage", kCentre, {0, 115}, {160, 160}, glm::vec4(1.0f));
    shop.tName = &label(box, "tName", "", kCentre, {0, 5}, {700, 60}, 46);
    label(box, "priceCaption", "One for", kCentre, {-170, -65}, {200, 50}, 34, kSoft);
    shop.tCoin = &coinAmount(box, "tCoin", {60, -65}, 46);
    label(box, "heldCaption", "Bought", kCentre, {-170, -130}, {200, 50}, 34, kSoft);
    shop.tCurrentTrap = &label(box, "tCurrentTrap", "0", kCentre, {40, -130}, {200, 56}, 46);
    const eng::Ref<TrapGameStore> self = shop;
    button(box, "BtnAddTrap", "BUY", kCentre, {0, -235}, {320, 104}, kGreen, "coin", [self] {
        if (self) self->BtnAddTrap();
    });
    closeButton(box, {370, 280}, [self] {
        if (self) self->BtnCloseStore();
    });
    ui.TrapGameStore = &shop;
}

// --- pause, with the music and sound toggles ---

void buildPause(eng::GameObject& canvas, GameUI& ui) {
    // Designated initialisers must keep the order in which ScreenActions declares its members.
    // `next` is left empty, as the pause screen has no such button.
    eng::GameObject& screen = buildPauseScreen(canvas, {.resume = onUi(ui, [](GameUI& s) { s.BtnBackPause(); }),
                                                        .restart = onUi(ui, [](GameUI& s) { s.BtnRestart(); }),
                                                        .home = onUi(ui, [](GameUI& s) { s.BtnHome(); }),
                                                        .share = onUi(ui, [](GameUI& s) { s.BtnShare(); })});
    // Relies on buildPauseScreen naming its box "card"; the result is not tested for null.
    eng::GameObject& box = screen.transform().find("card")->gameObject();
    // The two switches fill the gap buildPauseScreen leaves between the title, which ends at 275,
    // and RESUME, whose top is at -20. Moving either of those means moving these heights too.
    ui.MusicBase = &toggleSwitch(box, "MusicBase", "Music", 185, onUi(ui, [](GameUI& s) { s.BtnSettingMusic(); }));
    ui.SoundBase = &toggleSwitch(box, "SoundBase", "Sound", 65, onUi(ui, [](GameUI& s) { s.BtnSettingSound(); }));
    ui.PauseScreen = &screen;
}

// --- results ---

void buildEndRefill(eng::GameObject& banner, GameUI& ui) {
    // This panel lies in the same banner as the coin payout that buildResultsScreen made, and
    // starts hidden so that the two do not overlap.
    eng::GameObject& part = panel(banner, "GameOverArrowBase");
    auto& refill = part.addComponent<ArrowStoreGameOver>();
    const auto& arrows = Design::get().arrows;
    // ArrowGO has a fixed number of places, so the loop is bounded by it as well as by the design
    // table. The rows are created hidden and on top of each other at x 0; just their height is
    // settled here, and their sideways places must be set before several are shown.
    for (int i = 0; i < static_cast<int>(refill.ArrowGO.size()) && i < static_cast<int>(arrows.size()); ++i) {
        eng::GameObject& rowGo = uiNode(part, "ArrowGameOver" + std::to_string(i), kCentre, {0, ArrowStoreGameOver::kRowY}, {88, 88});
        rowGo.addComponent<eng::ui::Image>(kSlot).setCornerRadius(16);
        auto& row = rowGo.addComponent<ArrowGameOver>();
        row.data = arrows[i];
        row.ArrowImage = &image(rowGo, "ArrowImage", kCentre, {0, 8}, {60, 60}, glm::vec4(1.0f), arrows[i].ArrowSprite);
        row.tCurrentArrow = &label(rowGo, "tCurrentArrow", "0", kCentre, {0, -28}, {88, 34}, 30);
        rowGo.setActive(false);
        refill.ArrowGO[i] = &row;
    }
    eng::GameObject& pay = uiNode(part, "RefillPanel", kCentre, {0, -78}, {620, 96});
    refill.tRefillCoin = &coinAmount(pay, "tRefillCoin", {-150, 0}, 42);
    const eng::Ref<ArrowStoreGameOver> self = refill;
    button(pay, "BtnRefillAllArrow", "REFILL", kCentre, {150, 0}, {280, 88}, kGreen, "", [self] {
        if (self) self->BtnRefillAllArrow();
    });
    part.setActive(false);
    ui.GameOverArrowBase = &part;
}

}  // namespace

eng::GameObject& buildPauseButton(eng::GameObject& play, std::function<void()> onClick) {
    return button(play, "BtnPause", "", {0, 1}, {80, -80}, {110, 110}, kBlue, "pause", std::move(onClick))
        .gameObject();
}

// The child names "coin" and "tCoins" are part of the contract: buildHud and buildHitFeedback find
// the icon and the number by them.
eng::GameObject& buildCoinBase(eng::GameObject& play) {
    eng::GameObject& coins = uiNode(play, "CoinBase", {1, 1}, {-175, -255}, {290, 84});
    coins.addComponent<eng::ui::Image>(kSlot).setCornerRadius(40);
    coins.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    image(coins, "coin", {0, 0.5f}, {48, 0}, {62, 62}, glm::vec4(1.0f), "coin").setRaycastTarget(false);
    label(coins, "tCoins", "0", kCentre, {30, 0}, {200, 70}, 48, kGold);
    return coins;
}

// Takes callbacks instead of a GameUI, so a screen set without one can use it too. Resume, restart
// and home get their buttons whether or not a callback is set; share is left out when its callback
// is empty. The box must keep the name "card", since buildPause looks it up to add its switches.
eng::GameObject& buildPauseScreen(eng::GameObject& canvas, const ScreenActions& actions) {
    eng::GameObject& screen = modal(canvas, "PauseScreen");
    eng::GameObject& box = card(screen, "card", {0, 0}, {900, 800}, kCard);
    label(box, "title", "PAUSED", kCentre, {0, 320}, {700, 90}, 70, kGold).setBold(true);
    button(box, "BtnBackPause", "RESUME", kCentre, {0, -75}, {460, 110}, kGreen, "play", actions.resume);
    button(box, "BtnRestart", "RESTART", kCentre, {-200, -210}, {340, 100}, kBlue, "restart", actions.restart);
    button(box, "BtnHome", "HOME", kCentre, {200, -210}, {340, 100}, kBlue, "home", actions.home);
    if (actions.share) button(box, "BtnShare", "SHARE", kCentre, {0, -325}, {300, 84}, kGrey, "share", actions.share);
    return screen;
}

// The presence of actions.next decides the layout. With it there are three buttons at -400, 0 and
// 400; without it, two at -210 and 210, and restart grows from 360 to 420 wide. Green marks the
// main way on: NEXT DAY when there is one, otherwise restart.
eng::GameObject& buildResultButtons(eng::GameObject& screen, std::string name, const ScreenActions& actions,
                                    const std::string& restartCaption) {
    const bool withNext = static_cast<bool>(actions.next);
    eng::GameObject& bar = uiNode(screen, std::move(name), {0.5f, 0}, {0, 0}, {1300, 200});
    // With the pivot at the bottom centre and the anchor on the screen's bottom edge, the bar
    // stands on that edge and rises 200 units. With a centred pivot its lower half would hang off
    // the screen.
    bar.getComponent<eng::ui::RectTransform>()->setPivot({0.5f, 0});
    const float x = withNext ? 400.0f : 210.0f;
    button(bar, "BtnHome", "HOME", kCentre, {-x, 0}, {340, 112}, kBlue, "home", actions.home);
    button(bar, "BtnRestart", restartCaption, kCentre, {withNext ? 0.0f : x, 0}, {withNext ? 360.0f : 420.0f, 112},
           withNext ? kBlue : kGreen, "restart", actions.restart);
    if (withNext) button(bar, "BtnNextDay", "NEXT DAY", kCentre, {x, 0}, {360, 112}, kGreen, "next", actions.next);
    bar.setActive(false);
    return bar;
}

// Builds the screen and returns handles to its parts without touching GameUI; the caller stores
// them where it needs them. The texts are blank or "0" and the experience bar is empty until
// someone fills them.
ResultsParts buildResultsScreen(eng::GameObject& canvas) {
    ResultsParts r;
    eng::GameObject& screen = modal(canvas, "GameOverScreen", 0.55f);
    r.screen = &screen;
    // Top to bottom: title, the stars (or a loss's tip), the banner where the
    // results slide it (its centre at kResultsBannerY), the day's line, the
    // experience on its own plate, the buttons along the bottom edge.
    r.tGOTitle = &label(screen, "tGOTitle", "", kCentre, {0, 462}, {1400, 120}, 100, kGold);
    r.tGOTitle->setBold(true);

    eng::GameObject& banner = card(screen, "VictoryBg", {0, kResultsBannerY}, {1000, 280}, kCard);
    r.banner = &banner;
    r.VictoryBg = banner.getComponent<eng::ui::RectTransform>();
    r.tGOMsg = &label(banner, "tGOMsg", "", kCentre, {0, 108}, {900, 44}, 34, kSoft);
    // The payout has a panel of its own inside the banner so that it can be switched off apart
    // from the banner and its message.
    eng::GameObject& coinPart = panel(banner, "GameOverCoinBase");
    r.tEarnedCoins = &coinAmount(coinPart, "tEarnedCoins", {10, -10}, 96);
    r.coinPart = &coinPart;

    // The coin shower over the banner while the purse is paid.
    eng::GameObject& shower = uiNode(screen, "CoinPS", kCentre, {0, kResultsBannerY}, {1000, 280});
    // The spots keep to the banner's rim so that the amount in the middle stays readable. The loop
    // below runs to a literal 8, which must match the length of this list. Sizes repeat as 44, 52,
    // 60.
    const glm::vec2 spots[] = {{-420, 90}, {-330, -80}, {-200, 120}, {230, 110}, {330, -90}, {430, 60}, {-470, -20}, {470, -40}};
    for (int i = 0; i < 8; ++i)
        image(shower, "coin", kCentre, spots[i], glm::vec2(44.0f + 8.0f * (i % 3)), glm::vec4(1.0f), "coin")
            .setRaycastTarget(false);
    shower.setActive(false);

    eng::GameObject& xp = uiNode(screen, "MainXpTF", kCentre, {0, -200}, {1100, 210});
    r.MainXpTF = xp.getComponent<eng::ui::RectTransform>();
    // Without a plate the bar and its numbers stood on the battlefield itself.
    eng::GameObject& plate = uiNode(xp, "XpPlate", kCentre, {0, -5}, {1180, 250});
    plate.addComponent<eng::ui::Image>(kOverField).setCornerRadius(28);
    plate.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    eng::GameObject& badge = uiNode(xp, "XplevelBG", kCentre, {-440, 0}, {170, 170});
    badge.addComponent<eng::ui::Image>(kGold, "star");
    r.XplevelBG = badge.getComponent<eng::ui::RectTransform>();
    r.tXpLevel = &label(badge, "tXpLevel", "", kCentre, {0, -6}, {120, 70}, 54, rgb(0x3a2a08));
    r.tXpLevel->setBold(true);
    image(xp, "XpBarBack", kCentre, {60, 0}, {660, 46}, kTrack).setCornerRadius(14);
    // Smaller than its track by 16 and 14 units, which leaves a rim of 8 at the ends and 7 above
    // and below. Progress is shown by the fill amount, so the size stays fixed.
    eng::ui::Image& bar = image(xp, "XpBar", kCentre, {60, 0}, {644, 32}, rgb(0x4fb0ff));
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setFillAmount(0.0f);
    bar.setCornerRadius(10);
    r.XpBar = &bar;
    r.tCurrentPoints = &label(xp, "tCurrentPoints", "0", kCentre, {470, 0}, {200, 60}, 40);
    r.tNextLevelPoints = &label(xp, "tNextLevelPoints", "", kCentre, {60, -60}, {660, 46}, 32, kSoft);
    eng::GameObject& earned = uiNode(xp, "EarnedXPTF", kCentre, {0, 50}, {400, 64});
    r.EarnedXPTF = earned.getComponent<eng::ui::RectTransform>();
    r.tEarnedPoints = &label(earned, "tEarnedPoints", "", kCentre, {-40, 0}, {220, 64}, 50, kGold);
    label(earned, "xp", "XP", kCentre, {90, 0}, {100, 64}, 40, kGold);
    return r;
}

namespace {

// A day's results also show the stars a win earned (a loss shows its tip in
// their place, under the title) and the day with its kills and head shots
// between the banner and the experience.
void buildSummary(eng::GameObject& screen, GameUI& ui) {
    // The stars stand at x -110, 0 and 110, the middle one 7 units higher for a slight arch. They
    // occupy the same height as the tip below, so both start hidden and just one of the two should
    // be shown.
    for (int i = 0; i < 3; ++i) {
        eng::ui::Image& star = image(screen, "ResultStar" + std::to_string(i), kCentre,
                                     {-110.0f + 110.0f * i, i == 1 ? 352.0f : 345.0f}, {90, 90}, kGold, "star");
        star.setRaycastTarget(false);
        star.gameObject().setActive(false);
        ui.ResultStars[i] = &star;
    }
    ui.tResultTip = &label(screen, "tResultTip", "", kCentre, {0, 345}, {1500, 56}, 40, kSoft);
    ui.tResultTip->gameObject().setActive(false);
    // Fits a narrow gap: this line ends at -45 - 26 = -71, and the experience plate begins at -200
    // - 5 + 125 = -80. A taller line would run into the plate.
    ui.tResultStats = &label(screen, "tResultStats", "", kCentre, {0, -45}, {1100, 52}, 38);
    ui.tResultStats->setBold(true);
}

// The common screen comes first because the later steps hang their parts on its banner and its
// root. takeResults hands the common parts to GameUI; the coin panel and the screen itself are
// stored separately here.
void buildResults(eng::GameObject& canvas, GameUI& ui) {
    const ResultsParts r = buildResultsScreen(canvas);
    takeResults(ui, r);
    ui.GameOverCoinBase = r.coinPart;
    buildEndRefill(*r.banner, ui);
    buildSummary(*r.screen, ui);

    const ScreenActions actions{.restart = onUi(ui, [](GameUI& s) { s.BtnRestart(); }),
                                .home = onUi(ui, [](GameUI& s) { s.BtnHome(); })};
    // A copy of the common actions plus `next`, which is what gives the win bar its third button.
    // The loss bar is built from the plain set and so offers no next day. Both bars occupy the
    // same place and start hidden; their handles are not kept here, so the names tell them apart.
    ScreenActions win = actions;
    win.next = onUi(ui, [](GameUI& s) { s.BtnNextDay(); });
    buildResultButtons(*r.screen, "winBtn", win, "REPLAY");
    buildResultButtons(*r.screen, "loseBtn", actions, "TRY AGAIN");
    ui.GameOverScreen = r.screen;
}

// --- rate prompt ---

void buildRatePrompt(eng::GameObject& canvas, GameUI& ui) {
    eng::GameObject& screen = modal(canvas, "RateUsScreen");
    eng::GameObject& box = card(screen, "card", {0, 0}, {920, 580}, kCard);
    label(box, "title", "ENJOYING BOWHOLD?", kCentre, {0, 200}, {860, 80}, 56, kGold).setBold(true);
    label(box, "text", "A few stars on the store page help us a lot.", kCentre, {0, 110}, {860, 60}, 36, kSoft);
    // Decoration only: the stars have no buttons and ignore taps, so rating goes through RATE NOW.
    for (int i = 0; i < 5; ++i)
        image(box, "star", kCentre, {-220.0f + 110.0f * i, 10}, {90, 90}, kGold, "star").setRaycastTarget(false);
    button(box, "BtnRateNow", "RATE NOW", kCentre, {-200, -180}, {400, 104}, kGreen, "star",
           onUi(ui, [](GameUI& s) { s.BtnRateNow(); }));
    // LATER just hides the prompt and tells GameUI nothing, so the choice is not recorded here.
    const eng::Ref<eng::GameObject> self = screen;
    button(box, "BtnLater", "LATER", kCentre, {210, -180}, {300, 104}, kGrey, "", [self] {
        if (self) self->setActive(false);
    });
    ui.RateUsScreen = &screen;
}

// --- unlock notices ---

eng::GameObject& notice(eng::GameObject& canvas, std::string name, const std::string& title, eng::Ref<eng::ui::Image>& picture,
                        eng::Ref<eng::ui::Text>& itemName) {
    // `picture` and `itemName` are outputs: the caller's Refs are bound to a blank image and an
    // empty text, to be filled before the notice is shown. GREAT hides this one screen, so other
    // notices open beneath it stay up.
    eng::GameObject& screen = modal(canvas, std::move(name), 0.5f);
    eng::GameObject& box = card(screen, "card", {0, 0}, {780, 600}, kCard);
    label(box, "title", title, kCentre, {0, 220}, {740, 80}, 52, kGold).setBold(true);
    picture = &image(box, "picture", kCentre, {0, 50}, {220, 220}, glm::vec4(1.0f));
    itemName = &label(box, "name", "", kCentre, {0, -105}, {740, 64}, 50);
    const eng::Ref<eng::GameObject> self = screen;
    button(box, "BtnOk", "GREAT", kCentre, {0, -215}, {300, 100}, kGreen, "", [self] {
        if (self) self->setActive(false);
    });
    return screen;
}

void buildNotices(eng::GameObject& canvas, GameUI& ui) {
    auto& unlock = ui.gameObject().addComponent<UnlockEndLevel>();
    const DesignData& design = Design::get();
    unlock.arrows = design.arrows;
    unlock.bows = design.bows;
    unlock.traps = design.traps;
    // Shown together they stack: closing the top one reveals the next.
    unlock.TrapUnlockScreen = &notice(canvas, "TrapUnlockScreen", "NEW TRAP UNLOCKED", unlock.NewTrap, unlock.tNewTrap);
    unlock.BowUnlockScreen = &notice(canvas, "BowUnlockScreen", "NEW BOW UNLOCKED", unlock.NewBow, unlock.tNewBow);
    unlock.ArrowUnlockScreen =
        &notice(canvas, "ArrowUnlockScreen", "NEW ARROW UNLOCKED", unlock.NewArrow, unlock.tNewArrow);
}

}  // namespace

// Order matters. buildHud sets the CoinBase that buildHitFeedback reads, and the dialogs follow
// the battle panel and the trap bar so that they lie over them. With no GamePlayScreen the four
// parts that live on it are skipped and the rest is still built.
void buildBattleScreens(eng::GameObject& canvas, GameUI& ui, GameManager& gm) {
    ui.XpData = Design::get().xp;
    if (ui.GamePlayScreen) {
        buildHud(*ui.GamePlayScreen, ui);
        buildArrowBar(*ui.GamePlayScreen, ui);
        buildHitFeedback(*ui.GamePlayScreen, ui);
        buildAimTutorial(*ui.GamePlayScreen, ui);
    }
    buildTrapBar(canvas, ui, gm);
    buildWeaponScreen(canvas, ui);
    buildRefillDialog(canvas, ui);
    buildTrapShop(canvas, ui);
    buildPause(canvas, ui);
    buildResults(canvas, ui);
    buildNotices(canvas, ui);
    buildRatePrompt(canvas, ui);
    // Creates the ads object just when no instance exists yet, so building these screens again
    // does not add a second one while the first is registered.
    if (!AdsManager::Instance) canvas.scene().createObject("AdsManager").addComponent<AdsManager>();
}

}  // namespace game::content
