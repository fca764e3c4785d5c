// The weapon screen's stores in the real "Menu" scene: arrow rows and refill-all,
// trap rows, bows, the tabs and the start button. The tests set the prices and
// capacities they count with.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/menu/BowView.h"
#include "game/store/ArrowStore.h"
#include "game/store/TrapStore.h"
#include "MenuFixture.h"

using game::DesignData;
using game::MenuManager;
using game::PlayerData;
using menutest::Menu;
using menutest::stored;

namespace {

// Bow 0 holds 40 normal and 5 of each special arrow; bow 2 costs 700 from level 0.
void storeRecords(DesignData& d) {
    // MaxLevel is the experience level a bow needs, so 0 opens the bows to a new player and leaves
    // the price as the sole bar, except for bow 3 below.
    for (auto& bow : d.bows) bow.MaxLevel = 0;
    d.bows[0].NormalArrowMax = 40;
    d.bows[0].SpecialArrowMax = 5;
    d.bows[2].Coins = 700;
    d.bows[2].NormalArrowMax = 60;
    d.bows[3].MaxLevel = 5;
    d.arrows[0].Coins = 5;
    // Starts at 1: kind 0 keeps the level it has in the records, and its row shows even at level
    // 0.
    for (int i = 1; i < 6; ++i) {
        d.arrows[i].MaxLevel = i;  // the player's level opens kinds 1..level
        d.arrows[i].Coins = 10;
    }
    for (auto& trap : d.traps) {
        trap.MaxLevel = 0;
        trap.Coins = 30;
    }
}

PlayerData atLevel(int level, int coins = 100) {
    PlayerData p;
    p.ExperienceLevel = level;
    p.Coins = coins;
    return p;
}

std::string rowText(Menu& m, int arrowId) { return m.text("ArrowStore" + std::to_string(arrowId) + "/tArrows"); }
bool refillPanelShown(Menu& m) { return m.shown("RefillAllPanel"); }

void openWeapons(Menu& m) { m.tapAndSettle("BtnWeapons"); }

}  // namespace

TEST(MenuStores, ANewProfileShowsFullQuiversAndNoRefillOffer) {
    // Level 2 opens kinds 1 and 2 besides kind 0, so row 3 is the first one missing.
    Menu m(atLevel(2), storeRecords);
    openWeapons(m);
    EXPECT_EQ(rowText(m, 0), "40/40");
    EXPECT_EQ(rowText(m, 1), "5/5");
    EXPECT_EQ(rowText(m, 2), "5/5");
    EXPECT_FALSE(m.shown("ArrowStore3")) << "a kind above the player's level is not offered";
    EXPECT_EQ(m.menu().RefillArrowCoins, 0);
    EXPECT_FALSE(refillPanelShown(m));
}

TEST(MenuStores, TheRefillPriceIsThePriceOfTheMissingArrowsWhateverTheRowOrder) {
    PlayerData p = atLevel(3);
    // At level 3 rows 0 to 3 show, and just kind 2 is short: 5 - 3 = 2 arrows at 10 coins make 20.
    p.weapon.Arrows = {40, 5, 3, 5, 5, 5};
    Menu m(p, storeRecords);
    openWeapons(m);
    EXPECT_EQ(m.menu().RefillArrowCoins, 20);
    EXPECT_EQ(m.text("tRefillAllCoins"), "20");
    EXPECT_TRUE(refillPanelShown(m));
    // Turns the row list round and lays the screen out again. The total and the panel must come
    // from all rows together; if each row set the panel by itself, the last one visited would
    // decide.
    std::reverse(m.menu().arrowStores.begin(), m.menu().arrowStores.end());
    m.menu().SetArrowStoreScreen();
    EXPECT_EQ(m.menu().RefillArrowCoins, 20);
    EXPECT_TRUE(refillPanelShown(m)) << "a full row laid out last hid the panel";
}

TEST(MenuStores, BuyingTheLastMissingArrowFillsTheRowAndThenNothingMoreIsSold) {
    PlayerData p = atLevel(0);
    p.weapon.Arrows[0] = 39;
    Menu m(p, storeRecords);
    openWeapons(m);
    ASSERT_EQ(m.menu().RefillArrowCoins, 5);
    m.tap("ArrowStore0/BtnBuy");
    EXPECT_EQ(m.text("tCoin"), "95");
    EXPECT_EQ(rowText(m, 0), "40/40");
    EXPECT_EQ(m.menu().RefillArrowCoins, 0);
    EXPECT_EQ(m.menu().playerData.weapon.Arrows[0], 40);
    // The second tap meets a full row: the coins and the count both have to stay, so neither half
    // of a purchase happens alone.
    m.tap("ArrowStore0/BtnBuy");
    EXPECT_EQ(m.text("tCoin"), "95");
    EXPECT_EQ(m.menu().playerData.weapon.Arrows[0], 40);
    EXPECT_EQ(stored().Coins, 100) << "the menu's purchases are written when the battle starts";
}

TEST(MenuStores, RefillAllNeedsTheWholePriceThenFillsEveryShownRow) {
    // One coin short of the price, then exactly the price, which has to be enough.
    for (int coins : {29, 30}) {
        PlayerData p = atLevel(2, coins);
        p.weapon.Arrows = {38, 4, 4, 0, 0, 0};  // 2 x 5 + 1 x 10 + 1 x 10; kind 3 is not offered
        Menu m(p, storeRecords);
        openWeapons(m);
        ASSERT_EQ(m.menu().RefillArrowCoins, 30);
        m.tap("BtnRefillAll");
        if (coins < 30) {
            EXPECT_EQ(m.text("tCoin"), "29");
            EXPECT_EQ(rowText(m, 0), "38/40");
            EXPECT_TRUE(refillPanelShown(m));
            continue;
        }
        EXPECT_EQ(m.text("tCoin"), "0");
        EXPECT_EQ(rowText(m, 0), "40/40");
        EXPECT_EQ(rowText(m, 1), "5/5");
        EXPECT_EQ(rowText(m, 2), "5/5");
        EXPECT_EQ(m.menu().playerData.weapon.Arrows[3], 0) << "a kind not shown is not refilled";
        EXPECT_EQ(m.text("tRefillAllCoins"), "0");
        EXPECT_FALSE(refillPanelShown(m));
    }
}

TEST(MenuStores, TrapsAreBoughtOneAtATimeWithoutLimit) {
    PlayerData p = atLevel(0, 100);
    p.weapon.Traps = {0, 41, 0};
    Menu m(p, storeRecords);
    openWeapons(m);
    m.tapAndSettle("TrapBtn");
    EXPECT_TRUE(m.shown("TrapStore1"));
    EXPECT_EQ(m.text("TrapStore1/tArrows"), "41");
    for (int bought = 1; bought <= 3; ++bought) {
        m.tap("TrapStore1/BtnBuy");
        EXPECT_EQ(m.text("TrapStore1/tArrows"), std::to_string(41 + bought));
    }
    // Three traps at 30 coins take 90 of the 100. A fourth would need 30, so the next tap must
    // change nothing.
    EXPECT_EQ(m.text("tCoin"), "10");
    m.tap("TrapStore1/BtnBuy");
    EXPECT_EQ(m.text("TrapStore1/tArrows"), "44") << "bought with too few coins";
    EXPECT_EQ(m.menu().playerData.weapon.Traps[1], 44);
}

TEST(MenuStores, BeforeTheFirstTrapOpensTheTrapPanelSaysWhen) {
    // Traps open at levels 4, 2 and 6: the first one opens at level 2.
    const auto records = [](DesignData& d) {
        // storeRecords sets each trap's level to 0, so it runs first and the levels below
        // overwrite it.
        storeRecords(d);
        const int levels[] = {4, 2, 6};
        // The bound of 3 keeps the index inside levels if the records hold more traps.
        for (std::size_t i = 0; i < d.traps.size() && i < 3; ++i) d.traps[i].MaxLevel = levels[i];
    };
    const struct {
        // Levels 1 and 2 lie on either side of the first opening. That trap is the second in the
        // list, so the caption has to go by the lowest level instead of taking the first trap.
        int level;
        bool none;
    } cases[] = {{0, true}, {1, true}, {2, false}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Menu m(atLevel(c.level), records);
        openWeapons(m);
        m.tapAndSettle("TrapBtn");
        EXPECT_EQ(m.shown("TrapStore/NoTrapsYet"), c.none);
        EXPECT_EQ(m.shown("TrapStore1"), c.level >= 2);
        if (c.none)
            EXPECT_EQ(m.text("NoTrapsYet/caption"), m.menu().trapStores[1]->trapView->data.TrapName +
                                                        " opens at experience level 2");
    }
}

TEST(MenuStores, TheTabsShowOnePanelAndMarkTheirTab) {
    Menu m(atLevel(0), storeRecords);
    openWeapons(m);
    // The arrow panel is open when the screen comes up, so its tab goes last and each tap changes
    // the panel.
    const struct {
        const char* tab;
        const char* panel;
    } tabs[] = {{"BowBtn", "BowStore"}, {"TrapBtn", "TrapStore"}, {"ArrowBtn", "ArrowStore"}};
    for (const auto& t : tabs) {
        m.tap(t.tab);
        for (const auto& other : tabs) {
            // Both pointers come from this one table, so equal addresses mean the same entry.
            EXPECT_EQ(m.shown(other.panel), other.panel == t.panel) << t.tab << " " << other.panel;
            // A tab is marked by the colour of its image, and the two Sprite fields hold the
            // colours to compare with.
            const glm::vec4 look = m.find(other.tab)->getComponent<eng::ui::Image>()->color();
            EXPECT_EQ(look, other.tab == t.tab ? m.menu().ActiveBtnSprite : m.menu().DisableBtnSprite);
        }
    }
    m.tap("BowBtn");
    EXPECT_EQ(m.text("tSelectBowName"), game::Design::get().bows[0].Name);
    EXPECT_EQ(m.text("tSelectBowDetails"), "Normal Arrow : 40\nSpecial Arrow : 5");
}

TEST(MenuStores, BuyingABowSelectsItSavesItAndChargesOnceForTwoTaps) {
    Menu m(atLevel(0, 1000), storeRecords);
    openWeapons(m);
    m.tap("BowBtn");
    EXPECT_EQ(m.text("Bow0/Unlock/tStatus"), "Selected");
    EXPECT_TRUE(m.shown("Bow0/Unlock/CheckMark"));
    EXPECT_TRUE(m.shown("Bow2/Lock")) << "not owned: the price shows";
    EXPECT_EQ(m.text("Bow2/Lock/tPrice"), "700");
    // The ex part shows the level a bow needs and stays hidden when just the coins decide, as for
    // bow 2 at level 0.
    EXPECT_FALSE(m.shown("Bow2/Lock/ex"));
    EXPECT_TRUE(m.shown("Bow3/Lock/ex")) << "below the bow's level";
    EXPECT_EQ(m.text("Bow3/Lock/ex/tLevel"), "5");

    // Two taps in one frame: the second finds the bow bought and only selects it.
    game::BowView& bow2 = *m.menu().Bows[2];
    bow2.BtnSelectBow();
    bow2.BtnSelectBow();
    EXPECT_EQ(m.text("tCoin"), "300");
    EXPECT_EQ(m.text("Bow2/Unlock/tStatus"), "Selected");
    EXPECT_TRUE(m.shown("Bow2/Unlock/CheckMark"));
    EXPECT_EQ(m.text("Bow0/Unlock/tStatus"), "Active");
    EXPECT_FALSE(m.shown("Bow0/Unlock/CheckMark"));
    EXPECT_EQ(m.text("tSelectBowName"), game::Design::get().bows[2].Name);
    // A bow is written to the store at once, unlike arrows, which stay in memory until the battle
    // starts.
    const PlayerData saved = stored();
    EXPECT_TRUE(saved.weapon.BowPurchaseStatus[2]);
    EXPECT_EQ(saved.weapon.CurrentBow, 2);
    EXPECT_EQ(saved.Coins, 300);

    // Back to the owned starter: free.
    m.tap("Bow0");
    EXPECT_EQ(m.text("tCoin"), "300");
    EXPECT_EQ(stored().weapon.CurrentBow, 0);
    EXPECT_EQ(m.text("Bow2/Unlock/tStatus"), "Active");

    // Locked by level, or too dear: nothing, nothing saved.
    m.tap("Bow3");
    PlayerData poor = stored();
    EXPECT_EQ(poor.weapon.CurrentBow, 0);
    EXPECT_FALSE(poor.weapon.BowPurchaseStatus[3]);
    // Bow 1 is open at level 0, so raising its price above the 300 coins left makes the price the
    // one reason to refuse.
    m.menu().Bows[1]->data.Coins = 5000;
    m.menu().Bows[1]->BtnSelectBow();
    EXPECT_FALSE(stored().weapon.BowPurchaseStatus[1]);
    EXPECT_EQ(m.text("tCoin"), "300");
}

TEST(MenuStores, TheArrowRowsCountAgainstTheBowJustTakenInHand) {
    Menu m(atLevel(0, 1000), storeRecords);
    openWeapons(m);
    const auto& bows = game::Design::get().bows;
    // Without a larger capacity the row's text would be the same for both bows and the later
    // checks would prove nothing.
    ASSERT_GT(bows[2].NormalArrowMax, bows[0].NormalArrowMax);
    const int held = stored().weapon.Arrows[0];
    const auto row = [&] { return m.text("ArrowStore0/tArrows"); };
    EXPECT_EQ(row(), std::to_string(held) + "/" + std::to_string(bows[0].NormalArrowMax));
    m.tap("BowBtn");
    // Buying also takes the bow in hand, and the arrow row has to follow while the bow tab is the
    // one open.
    m.menu().Bows[2]->BtnSelectBow();
    EXPECT_EQ(row(), std::to_string(held) + "/" + std::to_string(bows[2].NormalArrowMax));
    m.tap("ArrowBtn");
    // The quiver is full for bow 0, 40 of 40, so this purchase goes through because bow 2 holds
    // 60.
    m.tap("ArrowStore0/BtnBuy");
    EXPECT_EQ(stored().weapon.Arrows[0], held) << "bought in memory, saved at the start";
    EXPECT_EQ(m.menu().playerData.weapon.Arrows[0], held + 1) << "the roomier bow takes one more";
    m.tap("BowBtn");
    // The smaller bow doesn't cut the count: the row then reads 41/40.
    m.tap("Bow0");
    EXPECT_EQ(row(), std::to_string(held + 1) + "/" + std::to_string(bows[0].NormalArrowMax))
        << "back to the starter's capacity (the count kept from the roomier bow)";
}

TEST(MenuStores, UnlockedRowsTakeTheSlotsOfTheLayoutForTheirCount) {
    Menu m(atLevel(3), storeRecords);
    const auto& layouts = m.menu().ArrowStorePos;
    ASSERT_GE(layouts.size(), 4u);
    // Layouts are picked by the number of rows, at index count - 1. Kinds 0 to 3 are open at level
    // 3, so four rows use entry 3.
    const eng::Transform& four = *layouts[3];
    ASSERT_EQ(four.childCount(), 4u);
    for (int j = 0; j < 4; ++j) {
        const eng::Transform& slot = four.child(static_cast<std::size_t>(j));
        ASSERT_EQ(slot.childCount(), 1u) << "slot " << j;
        EXPECT_EQ(slot.child(0).gameObject().name(), "ArrowStore" + std::to_string(j));
        // The row sits exactly on its slot; an offset kept from elsewhere would show here.
        EXPECT_EQ(slot.child(0).localPosition(), glm::vec3(0.0f));
    }
    // Side by side in order, left to right.
    const float x0 = eng::ui::placementOf(four.child(0).gameObject()).screenCenter().x;
    const float x3 = eng::ui::placementOf(four.child(3).gameObject()).screenCenter().x;
    EXPECT_LT(x0, x3);
}

TEST(MenuStores, TheStartButtonSavesThePurchasesAndPlaysTheChosenDay) {
    PlayerData p = atLevel(0);
    // Day 1, picked below, differs from the profile's level 3, so the result tells the chosen day
    // from the current one.
    p.CurrentLevel = 3;
    p.weapon.Arrows[0] = 30;
    Menu m(p, storeRecords);
    m.tapAndSettle("BtnPlay");
    m.tapAndSettle("DayGrid/1");
    m.tap("ArrowStore0/BtnBuy");
    m.tap("BtnStartGame");
    // The menu's scene has been left here, so the checks read the static level and the stored
    // profile, not m.menu().
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game");
    EXPECT_EQ(MenuManager::SelectedLevel, 1);
    EXPECT_EQ(stored().weapon.Arrows[0], 31);
    EXPECT_EQ(stored().Coins, 95);
}
