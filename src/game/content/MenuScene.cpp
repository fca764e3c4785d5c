// The "Menu" scene: the battle's meadow at dusk, the chosen hero standing before
// the tower, and the menu's screens over it on the 1920x1080 reference canvas.
//
// Index: backdrop; shared parts (top bar, screen frames); home; day levels;
// weapon screen (arrow, bow and trap stores); settings; the screens later
// work fills; pop-ups (statistics, experience, hero unlock).
#include "game/content/MenuScene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BuildSettings.h"
#include "game/content/AdPanels.h"
#include "game/content/GameScene.h"
#include "game/content/Heroes.h"
#include "game/content/MenuLists.h"
#include "game/content/MissionScreen.h"
#include "game/content/ScrollCues.h"
#include "game/content/StartScenes.h"
#include "game/content/StoreRows.h"
#include "game/content/UiBuild.h"
#include "game/design/Design.h"
#include "game/menu/BowView.h"
#include "game/menu/MenuManager.h"
#include "game/store/ArrowStore.h"
#include "game/store/TrapStore.h"

namespace game::content {

namespace {

using namespace palette;
using Pos = MenuManager::AnimPos;

// Where the hero stands: on the path outside the wall's middle gate, the tower behind.
constexpr glm::vec3 kHeroSpot{1.8f, 0.0f, 21.5f};
// How a locked hero's portrait looks until it is bought.
const glm::vec4 kLockedPortrait{0.25f, 0.25f, 0.3f, 1.0f};

// Calls `fn` on the menu if it still exists.
template <class Fn>
std::function<void()> onMenu(MenuManager& menu, Fn fn) {
    // The callback outlives this call, so it keeps a Ref to the menu and tests it on each press
    // instead of holding the plain reference. `fn` is copied into the callback together with its
    // captures, which lets a caller bind a value such as a hero's number.
    const eng::Ref<MenuManager> self = menu;
    return [self, fn] {
        if (self) fn(*self);
    };
}

// --- backdrop ---

void buildBackdrop(eng::Scene& scene, MenuManager& menu) {
    // These settings belong to the scene's render world, not to the camera. The fog starts at 30
    // units, while the camera stands about 7 from the hero, so the haze colours the field and
    // leaves the hero clear.
    auto& settings = scene.system<eng::RenderWorld>().settings();
    settings.skyTop = rgb(0x2b2f5c);
    settings.skyHorizon = rgb(0xf2a65e);
    settings.skyBottom = rgb(0x4a4038);
    settings.fogColor = rgb(0xd99a6c);
    settings.fogStart = 30.0f;
    settings.fogEnd = 140.0f;
    settings.ambientColor = rgb(0x8a7fb0);
    settings.ambientIntensity = 0.5f;

    eng::GameObject& sun = scene.createObject("Directional Light");
    // Low in the west, behind the camera's right: long shadows and warm faces.
    sun.transform().setEulerAngles({14, 210, 0});
    auto& light = sun.addComponent<eng::Light>();
    light.setColor(rgb(0xffb27a));
    light.setIntensity(1.15f);

    eng::GameObject& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<eng::Camera>();
    camera.setMain(true);
    camera.setFieldOfView(40);
    // The camera stands 7 units in front of the hero. It aims at a point 1.4 to the hero's -x
    // side, so the figure appears beside the middle of the picture and not in it. Both points are
    // offsets from kHeroSpot, so moving the spot keeps the framing.
    cam.transform().setPosition(kHeroSpot + glm::vec3(-0.6f, 1.7f, 7.0f));
    cam.transform().lookAt(kHeroSpot + glm::vec3(-1.4f, 1.8f, 0.0f));

    buildFieldBackdrop(scene);
    // All three figures share one spot and start hidden, so only one may be active at a time or
    // they would stand inside each other. The index in menu.Players is the hero number that
    // buildHome's buttons pass to BtnChangePlayer.
    for (int h = 0; h < 3; ++h) {
        eng::GameObject& hero = buildHeroFigure(scene, h);
        hero.transform().setPosition(kHeroSpot);
        hero.transform().setEulerAngles({0, 15, 0});
        hero.setActive(false);
        menu.Players[h] = &hero;
    }
}

// --- shared parts ---

// A screen: a full-canvas panel waiting off-screen above, hidden, with a title
// and a back button at its top-left.
eng::GameObject& screenFrame(eng::GameObject& canvas, std::string name, const std::string& title,
                             std::function<void()> onBack) {
    eng::GameObject& screen = panel(canvas, std::move(name));
    screen.transform().setLocalPosition({0, MenuManager::kOffScreen, 0});
    // Below the top bar, which stays in front of every screen.
    eng::GameObject& back = card(screen, "card", {0, -70}, {1800, 880}, kCard);
    label(back, "title", title, {0.5f, 1}, {0, -70}, {1000, 90}, 64, kGold).setBold(true);
    button(back, "BtnBack", "BACK", {0, 1}, {150, -70}, {240, 100}, kBlue, "back", std::move(onBack));
    screen.setActive(false);
    return screen;
}

// Relies on screenFrame adding the card to the screen before anything else: child 0 is the card. A
// screen's content goes into this card, so it moves and hides together with the frame. Anything
// inserted ahead of the card would be returned here in its place.
eng::GameObject& frameCard(eng::GameObject& screen) { return screen.transform().child(0).gameObject(); }

// A dimming veil behind a pop-up: transparent and hidden until the pop-up opens.
eng::ui::Image& veil(eng::GameObject& canvas, std::string name) {
    // Far larger than the 1920x1080 reference, so it still reaches the edges when the window's
    // shape shows more of the canvas than that. Each pop-up's builder makes its veil before its
    // card, because later siblings are drawn in front; the other way round the veil would dim the
    // card too.
    eng::ui::Image& dim = image(canvas, std::move(name), kCentre, {0, 0}, {6000, 3000}, glm::vec4(0.02f, 0.03f, 0.05f, 0.0f));
    dim.gameObject().setActive(false);
    return dim;
}

// A pop-up card, hidden until it scales in.
eng::GameObject& popup(eng::GameObject& canvas, std::string name, const std::string& title, glm::vec2 size,
                       std::function<void()> onClose) {
    // Opaque: over the home screen the card's slight see-through let the
    // labels under it (the news card's lines) show through its own.
    eng::GameObject& box = card(canvas, std::move(name), {0, 0}, size, glm::vec4(glm::vec3(kCard), 1.0f));
    label(box, "title", title, {0.5f, 1}, {0, -70}, {size.x - 200, 80}, 56, kGold).setBold(true);
    button(box, "BtnClose", "", {1, 1}, {-60, -60}, {90, 90}, kRed, "close", std::move(onClose));
    box.setActive(false);
    return box;
}

// A square tile: an icon over a caption.
eng::ui::Button& tile(eng::GameObject& parent, std::string name, const std::string& caption, const std::string& icon,
                      glm::vec2 anchor, glm::vec2 at, glm::vec4 colour, std::function<void()> onClick) {
    // The button gets an empty caption and no icon of its own, because here the two are stacked.
    // In a tile 170 high the icon covers -26 to 70 and the caption -77 to -33, which leaves 7
    // between them and keeps both inside the edges at 85.
    eng::ui::Button& b = button(parent, std::move(name), "", anchor, at, {250, 170}, colour, "", std::move(onClick));
    // The icon lies over the button, so it is taken out of raycasts to let a press on it reach the
    // button.
    image(b.gameObject(), "icon", kCentre, {0, 22}, {96, 96}, glm::vec4(1.0f), icon).setRaycastTarget(false);
    label(b.gameObject(), "caption", caption, kCentre, {0, -55}, {240, 44}, 32).setBold(true);
    return b;
}

// Coins and experience level, over every screen.
void buildTopBar(eng::GameObject& canvas, MenuManager& menu) {
    // Anchored to the canvas's top-right corner: with its centre 330 from the right edge and a
    // width of 600, the bar ends 30 short of that edge. Inside it the level button covers -270 to
    // -70 and the coin slot -55 to 275, so 15 units lie between them.
    eng::GameObject& bar = uiNode(canvas, "TopBar", {1, 1}, {-330, -75}, {600, 110});
    eng::GameObject& coins = uiNode(bar, "CoinBase", kCentre, {110, 0}, {330, 96});
    coins.addComponent<eng::ui::Image>(kSlot).setCornerRadius(44);
    image(coins, "coin", {0, 0.5f}, {52, 0}, {70, 70}, glm::vec4(1.0f), "coin").setRaycastTarget(false);
    menu.tCoin = &label(coins, "tCoin", "0", kCentre, {10, 0}, {170, 80}, 52, kGold);
    menu.tCoin->setBold(true);
    button(coins, "BtnStore", "", {1, 0.5f}, {-48, 0}, {84, 84}, kGreen, "plus", onMenu(menu, [](MenuManager& m) { m.BtnStore(); }));

    eng::ui::Button& level = button(bar, "BtnExperience", "", kCentre, {-170, 0}, {200, 96}, kSlot, "",
                                    onMenu(menu, [](MenuManager& m) { m.BtnExperience(); }));
    level.gameObject().getComponent<eng::ui::Image>()->setCornerRadius(44);
    image(level.gameObject(), "star", {0, 0.5f}, {50, 0}, {84, 84}, glm::vec4(1.0f), "star").setRaycastTarget(false);
    menu.tXpLevel = &label(level.gameObject(), "tXpLevel", "0", kCentre, {40, 0}, {110, 80}, 52);
    menu.tXpLevel->setBold(true);
    label(level.gameObject(), "caption", "LEVEL", kCentre, {0, -62}, {160, 34}, 28, kSoft);
}

// --- home ---

void buildHome(eng::GameObject& canvas, MenuManager& menu) {
    eng::GameObject& home = panel(canvas, "HomeScreen");
    menu.HomeScreen = &home;
    label(home, "Title", "BOWHOLD", {0, 1}, {420, -80}, {560, 120}, 104, kGold).setBold(true);
    button(home, "BtnSetting", "", {0, 1}, {70, -80}, {110, 110}, kGrey, "settings",
           onMenu(menu, [](MenuManager& m) { m.BtnSetting(); }));

    // The heroes, down the left edge.
    eng::GameObject& heroes = uiNode(home, "Heroes", {0, 0.5f}, {120, 40}, {180, 560});
    auto& column = heroes.addComponent<eng::ui::LayoutGroup>();
    column.kind = eng::ui::LayoutKind::Column;
    column.cellSize = {170, 170};
    column.spacing = {0, 20};
    // Entry h belongs to hero h, the same number that picks heroName(h), menu.Players[h] and the
    // argument of BtnChangePlayer. The order here must follow that numbering, and a longer loop
    // needs a longer list.
    const char* icons[] = {"hero_oskun", "hero_mirova", "hero_tarsel"};
    for (int h = 0; h < 3; ++h) {
        // `h` is captured by value, because the loop's variable is gone by the time the button is
        // pressed. The position of {0, 0} is a placeholder until the column is arranged.
        eng::ui::Button& b = button(heroes, "BtnHero" + std::to_string(h), "", kCentre, {0, 0}, {170, 170}, kSlot, "",
                                    onMenu(menu, [h](MenuManager& m) { m.BtnChangePlayer(h); }));
        eng::ui::Image& portrait = image(b.gameObject(), "portrait", kCentre, {0, 10}, {130, 130},
                                         h == 0 ? glm::vec4(1.0f) : kLockedPortrait, icons[h]);
        portrait.setRaycastTarget(false);
        label(b.gameObject(), "name", std::string(heroName(h)), kCentre, {0, -64}, {170, 40}, 28).setBold(true);
        // Hero 0 is drawn in full colour from the start, so only the portraits of heroes 1 and 2,
        // which begin in the dark tint, are handed to the menu.
        if (h == 1) menu.MirovaImage = &portrait;
        if (h == 2) menu.TarselImage = &portrait;
    }
    // Runs after the buttons exist, since it gives them the places they were built without. Three
    // cells of 170 and two gaps of 20 take 550 of the 560 units of height.
    column.arrange();

    // The chosen day and the way into it.
    eng::GameObject& day = card(home, "DayBadge", {0, 0}, {260, 170}, kSlot);
    // card() takes no anchor, so the badge is tied to the middle of the right edge afterwards, as
    // BtnPlay is through its own arguments. Sharing the anchor and the x of -300 keeps badge, glow
    // and button in one column at any canvas width.
    auto* dayRect = day.getComponent<eng::ui::RectTransform>();
    dayRect->setAnchors({1, 0.5f}, {1, 0.5f});
    dayRect->setAnchoredPosition({-300, 150});
    menu.tCurrentLevel = &label(day, "tCurrentLevel", "Day\n1", kCentre, {0, 0}, {240, 160}, 52, kGold);
    menu.tCurrentLevel->setBold(true);
    // Built before BtnPlay so that it lies behind the button. It is 500 by 210 against the
    // button's 460 by 180, so when shown it stands out by 20 at the sides and 15 above and below.
    // It takes no raycasts, so its rim does not catch presses.
    eng::GameObject& glow = card(home, "PlayerBtnEffect", {0, 0}, {500, 210}, rgb(0xffe27a));
    auto* glowRect = glow.getComponent<eng::ui::RectTransform>();
    glowRect->setAnchors({1, 0.5f}, {1, 0.5f});
    glowRect->setAnchoredPosition({-300, -60});
    glow.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    glow.setActive(false);
    menu.PlayerBtnEffect = &glow;
    button(home, "BtnPlay", "PLAY", {1, 0.5f}, {-300, -60}, {460, 180}, kGreen, "play",
           onMenu(menu, [](MenuManager& m) { m.BtnPlay(); }));

    // Everything else, along the bottom.
    eng::GameObject& bottom = uiNode(home, "BottomBar", {0.5f, 0}, {0, 120}, {1500, 180});
    // The tiles are created with empty positions and row.arrange() below spreads them out. Five
    // tiles of 250 with four gaps of 24 need 1346 of the bar's 1500 units; a sixth would need 1620
    // and no longer fit.
    auto& row = bottom.addComponent<eng::ui::LayoutGroup>();
    row.cellSize = {250, 170};
    row.spacing = {24, 0};
    tile(bottom, "BtnWeapons", "WEAPONS", "bow_2", kCentre, {}, kBlue, onMenu(menu, [](MenuManager& m) { m.BtnWeapons(); }));
    tile(bottom, "BtnChallenges", "CHALLENGES", "challenge", kCentre, {}, kBlue,
         onMenu(menu, [](MenuManager& m) { m.BtnChallenges(); }));
    eng::ui::Button& missions = tile(bottom, "BtnMission", "MISSIONS", "mission", kCentre, {}, kBlue,
                                     onMenu(menu, [](MenuManager& m) { m.BtnMission(); }));
    // A child of the missions tile and not of the bar, so the row does not count it as a cell and
    // it moves with its tile. It starts hidden, and the menu gets the pointer to show it.
    eng::GameObject& noti = uiNode(missions.gameObject(), "NotiIcon", {1, 1}, {-18, -18}, {40, 40});
    noti.addComponent<eng::ui::Image>(rgb(0xe84a3a)).setCornerRadius(20);
    noti.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    noti.setActive(false);
    menu.NotiIcon = &noti;
    tile(bottom, "BtnAchievement", "TROPHIES", "trophy", kCentre, {}, kBlue,
         onMenu(menu, [](MenuManager& m) { m.BtnAchievement(); }));
    tile(bottom, "BtnStatistics", "STATS", "stats", kCentre, {}, kBlue,
         onMenu(menu, [](MenuManager& m) { m.BtnStatistics(); }));
    row.arrange();
}

// --- day levels ---

void buildLevelScreen(eng::GameObject& canvas, MenuManager& menu) {
    eng::GameObject& screen = screenFrame(canvas, "LevelScreen", "CHOOSE A DAY",
                                          onMenu(menu, [](MenuManager& m) { m.BtnBackLevel(); }));
    menu.LevelScreen = &screen;
    eng::GameObject& window = uiNode(frameCard(screen), "DayScroll", kCentre, {0, -50}, {1560, 700});
    // The mask crops the grid to the window while the scroll view moves it. The content is
    // anchored and pivoted at its top edge, so when fitHeight makes it taller for more days it
    // grows downwards and the first row stays at the top.
    window.addComponent<eng::ui::RectMask>();
    auto& scroll = window.addComponent<eng::ui::ScrollView>();
    eng::GameObject& content = uiNode(window, "DayGrid", {0.5f, 1}, {0, 0}, {1560, 700});
    auto* contentRect = content.getComponent<eng::ui::RectTransform>();
    contentRect->setPivot({0.5f, 1});
    scroll.content = contentRect;
    auto& grid = content.addComponent<eng::ui::LayoutGroup>();
    grid.kind = eng::ui::LayoutKind::Grid;
    // Six cells of 220 with five gaps of 30 take 1470 of the window's 1560 units, which leaves
    // room for the padding at the sides. Changing the cell size or the number of columns means
    // checking that sum again.
    grid.columns = 6;
    grid.cellSize = {220, 160};
    grid.spacing = {30, 30};
    grid.padding = 20;
    grid.fitHeight = true;
    // One day button per day level of the design records.
    const int days = static_cast<int>(Design::get().levels.size());
    for (int d = 0; d < days; ++d) {
        // The object's name is the level's index from zero, while the label counts from one: the
        // button named "3" reads "4". The click handler passes the name to BtnDayLevel, so
        // renaming these objects would change which day is chosen.
        eng::ui::Button& b = button(content, std::to_string(d), "", kCentre, {0, 0}, {220, 160}, kBlue);
        label(b.gameObject(), "tDay", std::to_string(d + 1), kCentre, {0, 0}, {200, 120}, 64).setBold(true);
        eng::ui::Image& lock = image(b.gameObject(), "LockIcon", kCentre, {74, 38}, {44, 44}, glm::vec4(1.0f), "lock");
        lock.setRaycastTarget(false);
        lock.gameObject().setActive(false);
        // The handler is added after the button is made because it needs the button's own object.
        // It keeps a Ref to it, and onMenu guards the menu, so a press does nothing if either is
        // gone.
        const eng::Ref<eng::GameObject> self = b.gameObject();
        b.onClick.add(onMenu(menu, [self](MenuManager& m) {
            if (self) m.BtnDayLevel(self->name());
        }));
        menu.DayLevels.push_back(&b.gameObject());
    }
    grid.arrange();
    addColumnScrollCues(window, scroll);
}

// --- weapon screen ---

// Where the three store panels lie on the weapon screen's card, under the tabs.
constexpr glm::vec2 kPanelAt{0, -100};
// The card is 880 high, so its top is at 440 and the tabs, centred 180 below it, end at 215. A
// panel of 620 centred at -100 spans -410 to 210: it starts 5 under the tabs and stops 30 above
// the card's lower edge.
constexpr glm::vec2 kPanelSize{1700, 620};

eng::Ref<eng::ui::Image> storeTab(eng::GameObject& parent, std::string name, const std::string& caption, float x,
                                  std::function<void()> onClick) {
    // Returns the button's image and not the button, because the menu marks the open store by
    // recolouring its tab.
    eng::ui::Button& b = button(parent, std::move(name), caption, {0.5f, 1}, {x, -180}, {340, 90}, kBlue, "",
                                std::move(onClick));
    return b.gameObject().getComponent<eng::ui::Image>();
}

// Layouts of one to `count` rows: entry k holds k + 1 slots in a centred row.
std::vector<eng::Ref<eng::Transform>> rowLayouts(eng::GameObject& parent, const std::string& name, int count) {
    // The slots are empty nodes that only mark places. With a count of 3 this makes layouts of
    // one, two and three slots, so a store showing n rows finds centred places in entry n - 1.
    // Each layout is arranged at once, so its slots are in position when this returns; a count of
    // 0 gives an empty list.
    std::vector<eng::Ref<eng::Transform>> layouts;
    for (int k = 0; k < count; ++k) {
        eng::GameObject& layout = uiNode(parent, name + std::to_string(k), kCentre, {0, 70}, {1600, 440});
        auto& row = layout.addComponent<eng::ui::LayoutGroup>();
        row.cellSize = kStoreRowSize;
        row.spacing = {20, 0};
        for (int j = 0; j <= k; ++j) uiNode(layout, "slot" + std::to_string(j), kCentre, {0, 0}, kStoreRowSize);
        row.arrange();
        layouts.emplace_back(&layout.transform());
    }
    return layouts;
}

void buildArrowPanel(eng::GameObject& box, MenuManager& menu) {
    eng::GameObject& store = uiNode(box, "ArrowStore", kCentre, kPanelAt, kPanelSize);
    menu.ArrowStore = &store;
    const auto& arrows = Design::get().arrows;
    // There is one layout for each possible number of visible rows, up to one per arrow kind. The
    // rows themselves are built under the store, beside the layouts and not inside their slots,
    // and are listed in the order of the design records.
    menu.ArrowStorePos = rowLayouts(store, "ArrowStorePos", static_cast<int>(arrows.size()));
    for (const ArrowData& data : arrows) menu.arrowStores.emplace_back(&buildArrowRow(store, data));
    eng::GameObject& refill = uiNode(store, "RefillAllPanel", kCentre, {0, -240}, {900, 100});
    label(refill, "caption", "Refill every kind for", kCentre, {-230, 0}, {420, 60}, 36, kSoft);
    menu.tRefillAllCoins = &coinAmount(refill, "tRefillAllCoins", {90, 0}, 46);
    button(refill, "BtnRefillAll", "REFILL ALL", kCentre, {340, 0}, {300, 96}, kGreen, "",
           onMenu(menu, [](MenuManager& m) { m.BtnRefillAll(); }));
    // Only this refill strip is hidden here. The arrow store itself stays active, unlike the bow
    // and trap stores, because it is the panel the weapon screen starts with.
    refill.setActive(false);
}

void buildTrapPanel(eng::GameObject& box, MenuManager& menu) {
    eng::GameObject& store = uiNode(box, "TrapStore", kCentre, kPanelAt, kPanelSize);
    menu.TrapStore = &store;
    const auto& traps = Design::get().traps;
    menu.TrapStorePos = rowLayouts(store, "TrapStorePos", static_cast<int>(traps.size()));
    for (const TrapsData& data : traps) menu.trapStores.emplace_back(&buildTrapRow(store, data));
    // Shown by the menu while no trap is open yet.
    if (!traps.empty()) {
        // Picks the trap with the lowest MaxLevel, which the caption gives as the level that opens
        // it. With levels 5, 3 and 8 the second trap is named; if two share the lowest, the
        // earlier record wins.
        const auto first = std::min_element(traps.begin(), traps.end(), [](const TrapsData& a, const TrapsData& b) {
            return a.MaxLevel < b.MaxLevel;
        });
        eng::GameObject& none = uiNode(store, "NoTrapsYet", kCentre, {0, 40}, {1000, 300});
        image(none, "icon", kCentre, {0, 70}, {140, 140}, glm::vec4(1.0f), first->TrapImage).setRaycastTarget(false);
        label(none, "caption", first->TrapName + " opens at experience level " + std::to_string(first->MaxLevel),
              kCentre, {0, -60}, {1000, 56}, 40, kSoft);
        label(none, "hint", "Win days to gain experience", kCentre, {0, -115}, {1000, 44}, 32, kSoft);
        none.setActive(false);
    }
    store.setActive(false);
}

void buildBowEntry(eng::GameObject& parent, const BowData& data, MenuManager& menu) {
    eng::ui::Button& b = button(parent, "Bow" + std::to_string(data.BowID), "", kCentre, {0, 0}, {250, 520}, kSlot);
    eng::GameObject& go = b.gameObject();
    auto& view = go.addComponent<BowView>();
    // The view carries its own bow record, and the press handler below goes through the view, so
    // an entry needs no index into the list of bows.
    view.data = data;
    view.BowImage = &image(go, "BowImage", kCentre, {0, 160}, {150, 150}, glm::vec4(1.0f), data.BowSprite);
    view.BowImage->setRaycastTarget(false);
    view.tName = &label(go, "tName", data.Name, kCentre, {0, 55}, {240, 50}, 32);
    view.tName->setBold(true);
    view.tArrowDetails = &label(go, "tArrowDetails", "", kCentre, {0, -75}, {240, 170}, 28, kSoft);
    // "Unlock" and "Lock" share one place at the entry's foot, and "ex" covers the whole price
    // pill inside "Lock". What the player sees therefore depends on which of the three are active;
    // none is switched off here.
    eng::GameObject& owned = uiNode(go, "Unlock", kCentre, {0, -205}, {220, 80});
    view.tStatus = &label(owned, "tStatus", "", kCentre, {-28, 0}, {160, 60}, 32, kGold);
    view.tStatus->setBold(true);
    eng::GameObject& check = image(owned, "CheckMark", kCentre, {86, 0}, {50, 50}, kGreen, "check").gameObject();
    check.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    view.CheckMark = &check;
    eng::GameObject& forSale = uiNode(go, "Lock", kCentre, {0, -205}, {220, 80});
    forSale.addComponent<eng::ui::Image>(kGreen).setCornerRadius(18);
    forSale.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    view.tPrice = &coinAmount(forSale, "tPrice", {10, 0}, 36);
    eng::GameObject& ex = uiNode(forSale, "ex", kCentre, {0, 0}, {220, 80});
    ex.addComponent<eng::ui::Image>(rgb(0x2a2f3a)).setCornerRadius(18);
    ex.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    image(ex, "lock", kCentre, {-60, 0}, {52, 52}, glm::vec4(1.0f), "lock").setRaycastTarget(false);
    label(ex, "tLevel", "", kCentre, {30, 0}, {120, 60}, 40).setBold(true);
    const eng::Ref<BowView> self = view;
    // The press goes to the entry's own view, through a Ref that is tested first, and not to the
    // menu as with most buttons of this screen.
    b.onClick.add([self] {
        if (self) self->BtnSelectBow();
    });
    menu.Bows.emplace_back(&view);
}

void buildBowPanel(eng::GameObject& box, MenuManager& menu) {
    eng::GameObject& store = uiNode(box, "BowStore", kCentre, kPanelAt, kPanelSize);
    menu.BowStore = &store;
    eng::GameObject& chosen = card(store, "SelectedBow", {-620, 0}, {400, 560}, kSlot);
    label(chosen, "caption", "IN HAND", kCentre, {0, 225}, {360, 50}, 32, kSoft);
    menu.SelectBowImage = &image(chosen, "SelectBowImage", kCentre, {0, 90}, {200, 200}, glm::vec4(1.0f));
    menu.tSelectBowName = &label(chosen, "tSelectBowName", "", kCentre, {0, -55}, {380, 60}, 44, kGold);
    menu.tSelectBowName->setBold(true);
    menu.tSelectBowDetails = &label(chosen, "tSelectBowDetails", "", kCentre, {0, -170}, {380, 110}, 32);

    eng::GameObject& window = uiNode(store, "BowScroll", kCentre, {210, 0}, {1200, 560});
    // The list runs sideways: the window spans -390 to 810 on the panel, 30 clear of the "IN HAND"
    // card, whose right edge is at -420. Vertical scrolling is switched off because one row of 520
    // fits the height of 560.
    window.addComponent<eng::ui::RectMask>();
    auto& scroll = window.addComponent<eng::ui::ScrollView>();
    scroll.vertical = false;
    scroll.horizontal = true;
    const auto& bows = Design::get().bows;
    constexpr float kStep = 270.0f;
    // Each bow takes a step of 270, its 250 wide cell and a gap of 20, and 20 more are added at
    // the end. Four bows need 1100 and fit the 1200 wide window; five need 1370 and must scroll.
    // The row's spacing is worked out from the same step, so the width and the places of the
    // entries stay in agreement.
    const float width = kStep * static_cast<float>(bows.size()) + 20.0f;
    eng::GameObject& content = uiNode(window, "BowList", {0.5f, 1}, {0, 0}, {width, 560});
    auto* contentRect = content.getComponent<eng::ui::RectTransform>();
    // Replaces the centred anchor given by uiNode: anchored and pivoted at the top left, the list
    // starts at the window's left edge and its extra width runs off to the right.
    contentRect->setAnchors({0, 1}, {0, 1});
    contentRect->setPivot({0, 1});
    scroll.content = contentRect;
    auto& row = content.addComponent<eng::ui::LayoutGroup>();
    row.cellSize = {250, 520};
    row.spacing = {kStep - 250.0f, 0};
    for (const BowData& data : bows) buildBowEntry(content, data, menu);
    row.arrange();
    addSideScrollCues(window, scroll);
    store.setActive(false);
}

void buildWeaponScreen(eng::GameObject& canvas, MenuManager& menu) {
    eng::GameObject& screen = screenFrame(canvas, "WeaponScreen", "WEAPONS",
                                          onMenu(menu, [](MenuManager& m) { m.BtnBackWeapons(); }));
    menu.WeaponScreen = &screen;
    eng::GameObject& box = frameCard(screen);
    // The tabs are 340 wide and 370 apart, so 30 units lie between neighbours. The last one ends
    // at 390, well before the START button, which begins at 560.
    menu.ArrowBtn = storeTab(box, "ArrowBtn", "ARROWS", -520, onMenu(menu, [](MenuManager& m) { m.BtnArrowStore(); }));
    menu.BowBtn = storeTab(box, "BowBtn", "BOWS", -150, onMenu(menu, [](MenuManager& m) { m.BtnBowStore(); }));
    menu.TrapBtn = storeTab(box, "TrapBtn", "TRAPS", 220, onMenu(menu, [](MenuManager& m) { m.BtnTrapStore(); }));
    // Despite their names these two hold colours: green for the open store's tab and grey for the
    // others. The tabs are coloured by hand just below to match the starting state, in which only
    // the arrow panel is active.
    menu.ActiveBtnSprite = kGreen;
    menu.DisableBtnSprite = kGrey;
    menu.ArrowBtn->setColor(kGreen);
    menu.BowBtn->setColor(kGrey);
    menu.TrapBtn->setColor(kGrey);
    buildArrowPanel(box, menu);
    buildBowPanel(box, menu);
    buildTrapPanel(box, menu);
    button(box, "BtnStartGame", "START", {1, 1}, {-190, -180}, {300, 100}, kGreen, "play",
           onMenu(menu, [](MenuManager& m) { m.StartGame(); }));
}

// --- settings and the screens later work fills ---

void buildSettings(eng::GameObject& canvas, MenuManager& menu) {
    eng::GameObject& screen = screenFrame(canvas, "SettingScreen", "SETTINGS",
                                          onMenu(menu, [](MenuManager& m) { m.BtnBackSetting(); }));
    menu.SettingScreen = &screen;
    eng::GameObject& box = frameCard(screen);
    // Both switches are handed to the menu, which also receives their presses. They are placed 140
    // apart, at 150 and 10, with the button for ratings below them at -170.
    menu.MusicBase = &toggleSwitch(box, "MusicBase", "Music", 150, onMenu(menu, [](MenuManager& m) { m.BtnSettingMusic(); }));
    menu.SoundBase = &toggleSwitch(box, "SoundBase", "Sound", 10, onMenu(menu, [](MenuManager& m) { m.BtnSettingSound(); }));
    button(box, "BtnRateUs", "RATE US", kCentre, {0, -170}, {420, 110}, kBlue, "star",
           onMenu(menu, [](MenuManager& m) { m.BtnOpenURL(std::string(settings::kStorePageAddress)); }));
}

// A list screen whose entries other parts add under `parent` (a scroll view's content).
eng::GameObject& listScreen(eng::GameObject& canvas, std::string name, const std::string& title,
                            std::function<void()> onBack, eng::Ref<eng::Transform>* parent) {
    eng::GameObject& screen = screenFrame(canvas, std::move(name), title, std::move(onBack));
    // A null `parent` asks for the bare frame: the mission and coin screens take this way out and
    // are filled through frameCard by their own builders. Otherwise the scroll list is built and
    // its content's transform is written to `*parent`.
    if (!parent) return screen;
    eng::GameObject& window = uiNode(frameCard(screen), "ListScroll", kCentre, {0, -50}, {1560, 700});
    window.addComponent<eng::ui::RectMask>();
    auto& scroll = window.addComponent<eng::ui::ScrollView>();
    // The content starts with no height and gets it from the column through fitHeight, as entries
    // are added later. Its pivot at the top makes it grow downwards from the window's upper edge.
    eng::GameObject& content = uiNode(window, "List", {0.5f, 1}, {0, 0}, {1560, 0});
    auto* rect = content.getComponent<eng::ui::RectTransform>();
    rect->setPivot({0.5f, 1});
    scroll.content = rect;
    auto& column = content.addComponent<eng::ui::LayoutGroup>();
    column.kind = eng::ui::LayoutKind::Column;
    // The same size as kEntrySize in MenuLists.cpp, whose cards go into these columns. A change to
    // one needs the other changed as well.
    column.cellSize = {1500, 150};
    column.spacing = {0, 20};
    column.fitHeight = true;
    *parent = &content.transform();
    addColumnScrollCues(window, scroll);
    return screen;
}

void buildLaterScreens(eng::GameObject& canvas, MenuManager& menu) {
    // Besides returning the screen, this call fills menu.ChallengeParent through its last
    // argument. buildMenuLists uses both, so it has to run after this function.
    menu.ChallengeScreen = &listScreen(canvas, "ChallengeScreen", "CHALLENGES",
                                       onMenu(menu, [](MenuManager& m) { m.BtnBackChallenges(); }), &menu.ChallengeParent);
    eng::GameObject& missions = listScreen(canvas, "MissionScreen", "DAILY MISSIONS",
                                           onMenu(menu, [](MenuManager& m) { m.BtnBackMission(); }), nullptr);
    menu.MissionScreen = &missions;
    buildMissionScreen(missions, frameCard(missions));
    menu.AchievementScreen = &listScreen(canvas, "AchievementScreen", "TROPHIES",
                                         onMenu(menu, [](MenuManager& m) { m.BtnBackAchievement(); }),
                                         &menu.AchiementParent);
    menu.StoreScreen = &listScreen(canvas, "StoreScreen", "COINS", onMenu(menu, [](MenuManager& m) { m.BtnBackStore(); }),
                                   nullptr);
    // Reads back the screen stored just above, so the assignment must stay ahead of this line.
    buildCoinOffer(frameCard(*menu.StoreScreen));
}

// --- pop-ups ---

void buildStatistics(eng::GameObject& canvas, MenuManager& menu) {
    menu.StatBG = &veil(canvas, "StatBG");
    eng::GameObject& box = popup(canvas, "StatisticsScreen", "STATISTICS", {980, 640},
                                 onMenu(menu, [](MenuManager& m) { m.BtnBackStatistics(); }));
    menu.StatisticsScreen = &box;
    menu.tArrowFire = &label(box, "tArrowFire", "", kCentre, {0, 140}, {860, 60}, 40);
    menu.tEnemyKills = &label(box, "tEnemyKills", "", kCentre, {0, 60}, {860, 60}, 40);
    label(box, "accuracy", "ACCURACY", kCentre, {0, -30}, {860, 50}, 32, kSoft);
    image(box, "StatisticsBarBack", kCentre, {-60, -110}, {640, 50}, kTrack).setCornerRadius(16);
    eng::ui::Image& bar = image(box, "StatisticsBar", kCentre, {-60, -110}, {624, 34}, kGreen);
    // With a horizontal fill the bar can be shown in part along its length while its rect stays as
    // it is. At 624 by 34 on a back of 640 by 50 it leaves a rim of 8 all round.
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setCornerRadius(12);
    menu.StatisticsBar = &bar;
    menu.tPercentage = &label(box, "tPercentage", "0%", kCentre, {340, -110}, {180, 70}, 52, kGold);
    menu.tPercentage->setBold(true);
}

void buildExperience(eng::GameObject& canvas, MenuManager& menu) {
    menu.ExBG = &veil(canvas, "ExBG");
    eng::GameObject& box = popup(canvas, "ExperienceScreen", "EXPERIENCE", {980, 600},
                                 onMenu(menu, [](MenuManager& m) { m.BtnBackExperience(); }));
    menu.ExperienceScreen = &box;
    label(box, "pointsCaption", "Experience points", kCentre, {0, 120}, {860, 50}, 32, kSoft);
    menu.tExperiencePoints = &label(box, "tExperiencePoints", "0", kCentre, {0, 55}, {860, 80}, 64, kGold);
    menu.tExperiencePoints->setBold(true);
    image(box, "ExperiencebarBack", kCentre, {0, -45}, {760, 50}, kTrack).setCornerRadius(16);
    // Follows the same scheme as the statistics bar: 744 by 34 on a back of 760 by 50 leaves a rim
    // of 8.
    eng::ui::Image& bar = image(box, "Experiencebar", kCentre, {0, -45}, {744, 34}, rgb(0x4fb0ff));
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setCornerRadius(12);
    menu.Experiencebar = &bar;
    menu.tNextLevelXPPoints = &label(box, "tNextLevelXPPoints", "", kCentre, {0, -130}, {860, 60}, 36);
}

void buildUnlockDialog(eng::GameObject& canvas, MenuManager& menu) {
    menu.UPBG = &veil(canvas, "UPBG");
    eng::GameObject& box = popup(canvas, "UnlockPlayerScreen", "NEW HERO", {980, 660},
                                 onMenu(menu, [](MenuManager& m) { m.BtnCancelStorePlayer(); }));
    menu.UnlockPlayerScreen = &box;
    menu.tStorePlayer = &label(box, "tStorePlayer", "", kCentre, {0, 150}, {880, 70}, 52);
    menu.tStorePlayer->setBold(true);
    label(box, "levelCaption", "Needs level", kCentre, {-140, 60}, {360, 56}, 36, kSoft);
    menu.tPlayerLevel = &label(box, "tPlayerLevel", "", kCentre, {120, 60}, {160, 60}, 44, kGold);
    // Caption and number have a node of their own, so the whole line can be shown or hidden as
    // one. The node is centred on the card, so its children's x of -140 and 120 line up with the
    // "Needs level" line above.
    eng::GameObject& yours = uiNode(box, "YourLevel", kCentre, {0, -5}, {600, 56});
    label(yours, "caption", "Your level", kCentre, {-140, 0}, {360, 56}, 36, kSoft);
    menu.tExperienceLevel = &label(yours, "tExperienceLevel", "0", kCentre, {120, 0}, {160, 56}, 44);
    label(box, "priceCaption", "Price", kCentre, {-140, -75}, {360, 56}, 36, kSoft);
    menu.tPlayerCoin = &coinAmount(box, "tPlayerCoin", {150, -75}, 44);
    button(box, "BtnUnlockPlayer", "UNLOCK", kCentre, {0, -210}, {400, 110}, kGreen, "lock",
           onMenu(menu, [](MenuManager& m) { m.BtnUnlockPlayer(); }));
}

// Builds the whole scene in an order that later steps depend on: the builders store what they make
// in the menu, and others read it from there. Under the canvas, the order of creation is also the
// order of drawing, from back to front.
void buildMenuScene(eng::Scene& scene) {
    ensureSoundOwner(scene);
    ensureSaveNotice(scene);
    // The director comes first, so that everything else finds it when it starts.
    eng::GameObject& directorGo = scene.createObject("MenuManager");
    auto& menu = directorGo.addComponent<MenuManager>();
    // The design records are copied in before any widget or list is built, so whatever looks at
    // the menu afterwards finds them filled.
    menu.xpData = Design::get().xp;
    menu.Challenges = Design::get().challenges;
    menu.Achiements = Design::get().achievements;

    buildBackdrop(scene, menu);

    eng::GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<eng::ui::RectTransform>();
    canvas.addComponent<eng::ui::Canvas>();
    buildHome(canvas, menu);
    // Built inside the home screen, so it is hidden along with it. It dereferences menu.HomeScreen
    // and therefore has to follow buildHome.
    menu.NewGameScreen = &buildNewGameScreen(*menu.HomeScreen);
    buildLevelScreen(canvas, menu);
    buildWeaponScreen(canvas, menu);
    buildSettings(canvas, menu);
    buildLaterScreens(canvas, menu);
    // Needs the challenge and achievement screens and their list parents from buildLaterScreens.
    // Called earlier it would find null screens and leave both lists out without any error.
    buildMenuLists(menu);
    // Comes after the screens so that the coins and level stay in front of them, and before the
    // pop-ups so that their veils and cards cover the bar too.
    buildTopBar(canvas, menu);
    buildStatistics(canvas, menu);
    buildExperience(canvas, menu);
    buildUnlockDialog(canvas, menu);
    // Makes the manager only when there is none yet, so building this scene while an instance
    // already exists does not add a second one.
    if (!AdsManager::Instance) scene.createObject("AdsManager").addComponent<AdsManager>();
}

}  // namespace

// Stores the builder under the scene's name without building anything yet, so this has to run
// before "Menu" is first loaded.
void registerMenuScene() { eng::SceneManager::registerScene("Menu", buildMenuScene); }

}  // namespace game::content
