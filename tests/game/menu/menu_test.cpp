// The menu's home, day levels, heroes, settings and screens, through the real
// "Menu" scene and taps by object path.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/BattleFixture.h"
#include "game/content/StartScenes.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/battle/ScreensFixture.h"
#include "MenuFixture.h"

using game::MenuManager;
using game::PlayerData;
using menutest::Menu;
using menutest::stored;

TEST(MenuHome, ANewProfileShowsItsCoinsLevelAndDayOneAsTheOnlyOpenDay) {
    // Set to a day that is not open, so the 0 expected below can only come from the start of the
    // menu.
    MenuManager::SelectedLevel = 9;
    Menu m;
    EXPECT_EQ(m.text("tCoin"), "100");
    EXPECT_EQ(m.text("tXpLevel"), "0");
    EXPECT_EQ(m.text("tCurrentLevel"), "Day\n1");
    EXPECT_EQ(m.text("tPercentage"), "0%");
    EXPECT_EQ(m.menu().StatisticsBar->fillAmount(), 0.0f);
    EXPECT_EQ(MenuManager::SelectedLevel, 0) << "every menu start plays the highest open day by default";
    EXPECT_EQ(MenuManager::CurrentScene, 1);
    // The wake writes the first date; the check at the start finds it old, shows the news and moves it on.
    EXPECT_TRUE(m.shown("NewGameScreen"));
    EXPECT_NE(eng::PreferenceStore::current().getText(game::PlayerConfig::AdsTimeKey), "2019-01-01 00:00:00");
    EXPECT_TRUE(m.shown("Oskun")) << "the chosen hero stands in the backdrop";
    EXPECT_FALSE(m.shown("Mirova"));

    m.tapAndSettle("BtnPlay");
    EXPECT_TRUE(m.shown("PlayerBtnEffect"));
    EXPECT_NEAR(m.screenY("LevelScreen"), 0.0f, 1e-3f);
    // The two screens move together: the home screen leaves downwards by the same distance the
    // level screen came from above.
    EXPECT_NEAR(m.screenY("HomeScreen"), -MenuManager::kOffScreen, 1e-3f);
    // The grid objects are named from 0 and their labels count from 1, so object 0 is day 1. The
    // loop below starts at 1 to leave out this open day.
    EXPECT_EQ(m.text("DayGrid/0/tDay"), "1");
    for (int d = 1; d < static_cast<int>(m.menu().DayLevels.size()); ++d)
        EXPECT_EQ(m.text("DayGrid/" + std::to_string(d) + "/tDay"), "LOCK") << "day " << d + 1;
}

// The label is rounded and the bar is not: 2 of 3 gives 67% over a bar of 0.667, and 1 of 8 is
// 12.5%, shown as 13%. With no arrow fired the share is 0 instead of a division by zero.
TEST(MenuHome, StatisticsShowTheShareOfHitsRounded) {
    struct Case {
        int fired, hits;
        const char* shown;
        float bar;
    } cases[] = {{3, 2, "67%", 2.0f / 3.0f}, {0, 0, "0%", 0.0f}, {8, 1, "13%", 0.125f}, {5, 5, "100%", 1.0f}};
    for (const Case& c : cases) {
        PlayerData p;
        p.ArrowFire = c.fired;
        p.EnemyHits = c.hits;
        Menu m(p);
        m.tap("BtnStatistics");
        // The runs are timed around the half-second wait: about 0.4 s is still before the growth,
        // 0.8 s is within it and 1.3 s is after it. A change to the delay or the length of the
        // pop-up needs new numbers here.
        m.run(0.4f);
        EXPECT_EQ(m.scale("StatisticsScreen"), 0.0f) << "the pop-up waits half a second";
        m.run(0.4f);
        EXPECT_GT(m.scale("StatisticsScreen"), 1.0f) << "it overshoots as it grows (OutBack)";
        m.run(0.5f);
        EXPECT_NEAR(m.scale("StatisticsScreen"), 1.0f, 1e-3f);
        EXPECT_EQ(m.text("tPercentage"), c.shown) << c.fired << " fired, " << c.hits << " hits";
        EXPECT_NEAR(m.menu().StatisticsBar->fillAmount(), c.bar, 1e-5f);
        EXPECT_EQ(m.text("tArrowFire"), "Total Arrow fired : " + std::to_string(c.fired));
        EXPECT_EQ(m.text("tEnemyKills"), "Enemy Hits : " + std::to_string(c.hits));
        // Closed, the veil leaves too: the home screen takes taps again.
        m.tapAndSettle("StatisticsScreen/BtnClose");
        EXPECT_FALSE(m.shown("StatBG"));
        // Repeated for each case because a veil that stays active, even fully faded, would catch
        // this tap and the level screen would not come.
        m.tapAndSettle("BtnPlay");
        EXPECT_NEAR(m.screenY("LevelScreen"), 0.0f, 1e-3f) << "the faded veil still swallowed the tap";
    }
}

// CurrentLevel counts from 0, so 4 opens the days 1 to 5 and grid object 5, day 6, is the first
// locked one.
TEST(MenuDays, OpenDaysUpToCurrentLevelAndALockedDayDoesNothing) {
    PlayerData p;
    p.CurrentLevel = 4;
    Menu m(p);
    EXPECT_EQ(MenuManager::SelectedLevel, 4);
    EXPECT_EQ(m.text("tCurrentLevel"), "Day\n5");
    m.tapAndSettle("BtnPlay");
    for (int d = 0; d < 5; ++d) EXPECT_EQ(m.text("DayGrid/" + std::to_string(d) + "/tDay"), std::to_string(d + 1));
    EXPECT_EQ(m.text("DayGrid/5/tDay"), "LOCK");
    // Locked days wear the lock and the disabled colour; open ones neither.
    for (const int d : {4, 5}) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        const bool locked = d == 5;
        EXPECT_EQ(m.shown("DayGrid/" + std::to_string(d) + "/LockIcon"), locked);
        eng::GameObject* day = m.menu().DayLevels[static_cast<std::size_t>(d)].get();
        ASSERT_NE(day, nullptr);
        // One comparison covers both days: the colours must be equal for the locked day and must
        // differ for the open one.
        EXPECT_EQ(day->getComponent<eng::ui::Image>()->color() == m.menu().DisableBtnSprite, locked);
    }

    m.tapAndSettle("DayGrid/5");
    EXPECT_EQ(MenuManager::SelectedLevel, 4);
    EXPECT_NEAR(m.screenY("LevelScreen"), 0.0f, 1e-3f) << "a locked day moved the screens";
    EXPECT_FALSE(m.shown("WeaponScreen"));

    // Any open day can be picked, not just the highest. Object 2 is day 3, so the stored choice is
    // 2 and the home label reads 3.
    m.tapAndSettle("DayGrid/2");
    EXPECT_EQ(MenuManager::SelectedLevel, 2);
    EXPECT_EQ(m.text("tCurrentLevel"), "Day\n3");
    // The level screen goes back up while the weapon screen arrives from the other side.
    EXPECT_NEAR(m.screenY("LevelScreen"), MenuManager::kOffScreen, 1e-3f);
    EXPECT_NEAR(m.screenY("WeaponScreen"), 0.0f, 1e-3f) << "the weapon screen rises from below";
}

// The whole name must be a number in range. "2x" and "1.5" would pass a parser that stops at the
// first bad character, " 2" one that skips spaces, and the long one does not fit an int. With the
// days up to index 4 open, reading "2x" as 2 would change the choice and be noticed.
TEST(MenuDays, AButtonNameThatIsNoDayNumberDoesNothing) {
    PlayerData p;
    p.CurrentLevel = 4;
    Menu m(p);
    for (const char* name : {"", "abc", "-1", "2x", " 2", "99999999999999999999", "1.5"}) {
        // Called directly, since the grid has no button with such a name to tap.
        m.menu().BtnDayLevel(name);
        EXPECT_EQ(MenuManager::SelectedLevel, 4) << "'" << name << "'";
        EXPECT_FALSE(m.shown("WeaponScreen")) << "'" << name << "'";
    }
    // A good name at the end shows that the same call does choose a day, so the loop above did not
    // pass merely because nothing ever happens.
    m.menu().BtnDayLevel("0");
    EXPECT_EQ(MenuManager::SelectedLevel, 0);
}

TEST(MenuScreens, EveryScreenSlidesInFromTheTopAndBackAndSidewaysMovesNothing) {
    Menu m;
    const struct {
        const char* open;
        const char* screen;
    } screens[] = {{"BtnWeapons", "WeaponScreen"}, {"BtnSetting", "SettingScreen"},
                   {"BtnChallenges", "ChallengeScreen"}, {"BtnMission", "MissionScreen"},
                   {"BtnAchievement", "AchievementScreen"}, {"BtnStore", "StoreScreen"}};
    for (const auto& s : screens) {
        m.tap(s.open);
        // The InBack curve first moves against its direction. This early in the slide the screen
        // is still further out than its resting place, which is what the next check looks for.
        m.run(0.05f);
        EXPECT_GT(m.screenY(s.screen), MenuManager::kOffScreen) << s.screen << " first backs away (InBack)";
        m.run(1.0f);
        EXPECT_NEAR(m.screenY(s.screen), 0.0f, 1e-3f) << s.screen;
        EXPECT_NEAR(m.screenY("HomeScreen"), -MenuManager::kOffScreen, 1e-3f);
        // The path begins with the screen's name because each of these screens has its own card
        // with a BtnBack.
        m.tapAndSettle(std::string(s.screen) + "/card/BtnBack");
        EXPECT_NEAR(m.screenY(s.screen), MenuManager::kOffScreen, 1e-3f) << s.screen;
        EXPECT_TRUE(m.shown(s.screen)) << "a screen that slid away stays shown";
        EXPECT_NEAR(m.screenY("HomeScreen"), 0.0f, 1e-3f);
    }
    eng::Transform& stats = m.find("StatisticsScreen")->transform();
    for (auto pos : {MenuManager::AnimPos::Left, MenuManager::AnimPos::Right}) {
        // Called directly for the two sideways directions. The position must stay at zero even
        // though a time and a distance are passed in.
        m.menu().MoveAnimation(stats, pos, true, 0.5f, 300.0f);
        m.run(1.0f);
        EXPECT_FALSE(m.shown("StatisticsScreen"));
        EXPECT_EQ(stats.localPosition(), glm::vec3(0.0f));
    }
}

// Level and price are checked in that order. At level 9 the dialog stays open even with 5000
// coins; at level 10 with 1999 coins, one short, it closes and the store slides in; with exactly
// 2000 the hero is unlocked and the balance falls to 0.
TEST(MenuHeroes, MirovaUnlocksAtLevelTenForHerPrice) {
    struct Case {
        const char* what;
        int level, coins;
        bool dialogStays, coinScreen, unlocked;
    } cases[] = {
        {"below the level", 9, 5000, true, false, false},
        {"too few coins", 10, 1999, false, true, false},
        {"just enough", 10, 2000, false, false, true},
    };
    for (const Case& c : cases) {
        PlayerData p;
        p.ExperienceLevel = c.level;
        p.Coins = c.coins;
        Menu m(p);
        m.tapAndSettle("BtnHero1");
        // The unlock button can be tapped only with the dialog fully open, so the rest of the case
        // depends on this.
        ASSERT_NEAR(m.scale("UnlockPlayerScreen"), 1.0f, 1e-3f) << c.what;
        EXPECT_EQ(m.text("tStorePlayer"), "Unlock Mirova ?");
        EXPECT_EQ(m.text("tPlayerLevel"), "10");
        EXPECT_EQ(m.text("tPlayerCoin"), "2000");
        m.tapAndSettle("BtnUnlockPlayer");
        EXPECT_NEAR(m.scale("UnlockPlayerScreen"), c.dialogStays ? 1.0f : 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(m.screenY("StoreScreen"), c.coinScreen ? 0.0f : MenuManager::kOffScreen, 1e-3f) << c.what;
        EXPECT_EQ(m.shown("Mirova"), c.unlocked) << c.what;
        EXPECT_EQ(stored().IsMirova, c.unlocked) << c.what;
        EXPECT_EQ(m.text("tCoin"), std::to_string(c.unlocked ? 0 : c.coins)) << c.what;
        // The chosen hero is checked only after a purchase, which both selects Mirova and saves
        // the profile at once.
        if (c.unlocked) {
            EXPECT_EQ(stored().CurrentPlayer, 1);
            EXPECT_EQ(stored().Coins, 0);
            EXPECT_EQ(m.menu().MirovaImage->color(), glm::vec4(1.0f));
            EXPECT_FALSE(m.shown("Oskun"));
        }
    }
}

TEST(MenuHeroes, TheTarselDialogAsksForLevelTwentyAndTheProfilesPrice) {
    PlayerData p;
    p.TarselCoin = 4321;  // the price travels with the profile
    // The level is left at its default, far from the one asked for: opening the dialog needs
    // neither the level nor the coins, which matter only on the unlock button.
    Menu m(p);
    m.tapAndSettle("BtnHero2");
    EXPECT_EQ(m.text("tStorePlayer"), "Unlock Tarsel ?");
    EXPECT_EQ(m.text("tPlayerLevel"), "20");
    EXPECT_EQ(m.text("tPlayerCoin"), "4321");
    m.tapAndSettle("UnlockPlayerScreen/BtnClose");
    EXPECT_NEAR(m.scale("UnlockPlayerScreen"), 0.0f, 1e-3f);
    EXPECT_FALSE(m.shown("UPBG"));
    EXPECT_TRUE(m.shown("Oskun"));
}

// The menu works on its own copy of the profile, playerData. The choice is made there at once,
// while the stored record keeps hero 0 until something saves.
TEST(MenuHeroes, AnUnlockedHeroIsChosenAtOnceAndSavedWithTheNextSave) {
    PlayerData p;
    p.IsTarsel = true;
    Menu m(p);
    m.tapAndSettle("BtnHero2");
    EXPECT_FALSE(m.shown("UnlockPlayerScreen"));
    EXPECT_TRUE(m.shown("Tarsel"));
    EXPECT_FALSE(m.shown("Oskun"));
    EXPECT_EQ(stored().CurrentPlayer, 0) << "choosing a hero saves nothing by itself";
    EXPECT_EQ(m.menu().playerData.CurrentPlayer, 2);
}

TEST(MenuSettings, MusicOffIsStoredByTheNextBattleAndNotByQuitting) {
    for (bool startBattle : {true, false}) {
        Menu m;
        // Taken after the Menu is built, and again in each round, because the instance belongs to
        // the running game and not to the test.
        game::SoundManager& sound = *game::SoundManager::Instance;
        ASSERT_TRUE(sound.asBG->isPlaying());
        m.tapAndSettle("BtnSetting");
        EXPECT_TRUE(m.shown("MusicBase/ON"));
        m.tap("MusicBase");
        EXPECT_FALSE(sound.asBG->isPlaying());
        EXPECT_FALSE(m.shown("MusicBase/ON"));
        EXPECT_TRUE(m.shown("MusicBase/OFF"));
        EXPECT_EQ(m.find("MusicBase/OFFtext")->getComponent<eng::ui::Text>()->color(), glm::vec4(0, 0, 0, 1));
        // The two switches work differently: music is stopped and started, the button sound keeps
        // its source and gets a volume of 0.
        m.tap("SoundBase");
        EXPECT_EQ(sound.asBtn->volume(), 0.0f);
        EXPECT_TRUE(m.shown("SoundBase/OFF"));
        EXPECT_TRUE(stored().IsMusic) << "a switch saves nothing by itself";
        m.tap("MusicBase");
        EXPECT_TRUE(sound.asBG->isPlaying()) << "switching the music on starts it again";
        // The third press leaves the music off, so both branches below start from the same state:
        // off in the menu, still on in the store.
        m.tap("MusicBase");
        if (startBattle) {
            m.menu().StartGame();
            EXPECT_FALSE(stored().IsMusic);
            EXPECT_FALSE(stored().IsSound);
        } else {
            // Nothing is called in this branch; leaving without a save is the case itself, so the
            // stored value must be the old one.
            EXPECT_TRUE(stored().IsMusic) << "quitting from the menu keeps the stored value";
        }
    }
}

// IsCoinAvailable() does more than ask: when it returns true it has taken the coins as well. 101
// is refused and leaves the 100 untouched, while 100 is accepted and leaves 0.
TEST(MenuCoins, ChargesOnlyWhatTheBalanceCoversAndCreditsAreSaved) {
    Menu m;
    EXPECT_FALSE(m.menu().IsCoinAvailable(101));
    EXPECT_EQ(m.text("tCoin"), "100");
    EXPECT_TRUE(m.menu().IsCoinAvailable(100));
    EXPECT_EQ(m.text("tCoin"), "0");
    EXPECT_EQ(stored().Coins, 100) << "a charge is saved with the next save";
    // The credit is added to the menu's own balance and the result is saved: 0 + 250 = 250. Adding
    // to the stored 100 instead would give 350 and bring back the coins already spent.
    m.menu().PurchaseSucess(250);
    EXPECT_EQ(m.text("tCoin"), "250");
    EXPECT_EQ(stored().Coins, 250);
}

TEST(MenuLoop, TheResultsHomeButtonReturnsToAMenuShowingTheNewCoinsAndLevel) {
    battletest::Battle b;
    // More than one level is needed so that winning the first has a next day to open.
    b.gm().Levels.assign(3, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 3}}});
    MenuManager::SelectedLevel = 0;
    b.gm().playerData.ExperiencePoints = b.ui().XpData.XpPoints[1] - 1;  // one point short of level 1
    b.begin();
    b.run(0.1f);
    b.ui().EarnCoins = 90;
    // The profile stands one point below the first step, so these points carry it over and the
    // menu has a new level to show.
    b.ui().EarnedXPPoints = 40;
    b.gm().GameComplete(true);
    // The results are saved some time after the battle ends. Reading the profile before that would
    // still give the old coins.
    ASSERT_TRUE(b.runUntil([&] { return b.ui().results.saved(); }, 60.0f));
    ASSERT_TRUE(b.runUntil([&] { return b.shows("GameOverScreen/winBtn"); }, 30.0f));
    b.run(2.0f);
    const PlayerData after = stored();
    // The 100 coins of a new profile and the 90 earned here.
    ASSERT_EQ(after.Coins, 190);
    ASSERT_GE(after.ExperienceLevel, 1);
    // A level reached may announce what it unlocked; the notices go first.
    for (const char* notice : {"ArrowUnlockScreen", "BowUnlockScreen", "TrapUnlockScreen"})
        if (b.shows(notice)) screenstest::tap(b, std::string(notice) + "/card/BtnOk");
    screenstest::tap(b, "GameOverScreen/winBtn/BtnHome");
    b.run(0.1f);
    ASSERT_EQ(eng::SceneManager::activeSceneName(), "Menu");
    // The menu was reached from the battle fixture, so the Menu helpers are not at hand and the
    // labels are read through its scene.
    auto text = [&](const char* path) { return b.scene().find(path)->getComponent<eng::ui::Text>()->text(); };
    EXPECT_EQ(text("tCoin"), "190");
    EXPECT_EQ(text("tXpLevel"), std::to_string(after.ExperienceLevel));
    EXPECT_EQ(text("tCurrentLevel"), "Day\n2") << "the won day opened the next";
    EXPECT_EQ(MenuManager::SelectedLevel, 1);
    EXPECT_EQ(MenuManager::CurrentScene, 1);
}

TEST(MenuBack, ClosesThePopUpThenLeavesTheScreenInViewAndOnHomeDoesNothing) {
    Menu m;
    m.tapAndSettle("BtnPlay");
    m.tapAndSettle("DayGrid/0");
    ASSERT_NEAR(m.screenY("WeaponScreen"), 0.0f, 1e-3f);
    // The weapon screen was reached by way of the level screen, yet one step back leads straight
    // to the home screen.
    game::handleBack();
    m.run(1.2f);
    EXPECT_NEAR(m.screenY("WeaponScreen"), MenuManager::kOffScreen, 1e-3f);
    EXPECT_NEAR(m.screenY("HomeScreen"), 0.0f, 1e-3f);

    m.tapAndSettle("BtnStatistics");
    m.tapAndSettle("BtnSetting");  // under the veil: not taken
    EXPECT_FALSE(m.shown("SettingScreen"));
    // With a pop-up open, back closes it first and takes its veil along; the screens below do not
    // move.
    game::handleBack();
    m.run(1.2f);
    EXPECT_NEAR(m.scale("StatisticsScreen"), 0.0f, 1e-3f);
    EXPECT_FALSE(m.shown("StatBG"));

    game::handleBack();
    m.run(1.2f);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Menu");
    EXPECT_NEAR(m.screenY("HomeScreen"), 0.0f, 1e-3f) << "back on the home screen moved it";
}

// Closing schedules a fade-out that hides the veil at its end. The pop-up is opened again 0.3 s
// later, so that older fade-out must no longer take effect on it.
TEST(MenuPopups, APopUpOpenedAgainWhileItsVeilFadesOutKeepsTheVeil) {
    Menu m;
    m.tapAndSettle("BtnExperience");
    m.tap("ExperienceScreen/BtnClose");
    m.run(0.3f);
    m.menu().BtnExperience();  // before the veil's fade-out has begun
    // Long enough for the old fade-out to have run its course as well as for the new opening, so a
    // late hide would be seen.
    m.run(2.0f);
    EXPECT_NEAR(m.scale("ExperienceScreen"), 1.0f, 1e-3f);
    EXPECT_TRUE(m.shown("ExBG")) << "the earlier fade-out hid the veil of the open pop-up";
    EXPECT_NEAR(m.menu().ExBG->color().w, MenuManager::kDimAlpha, 1e-3f);
}
