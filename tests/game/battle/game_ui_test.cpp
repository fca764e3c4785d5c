// The battle's screens through the real "Game" scene: the books (shots and
// kills counted into the profile, the daily missions and the achievements;
// coins and experience into the purse; blows at the tower), pause, the weapon
// screen, the settings toggles, sharing and rating, and leaving the battle.

#include <gtest/gtest.h>

#include <climits>

#include "ScreensFixture.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/core/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "game/presentation/SoundManager.h"
#include "game/content/StartScenes.h"
#include "game/store/ArrowStore.h"
#include "support/AudioTestKit.h"

using namespace screenstest;

TEST(Bookkeeping, ShotsAndKillsCountByKindAndByHero) {
    // Mirova (hero 1) has no counter of her own.
    const struct {
        int hero;
        int oskunShots, tarselShots, oskunKills, tarselKills;
    } cases[] = {{0, 2, 0, 1, 0}, {1, 0, 0, 0, 0}, {2, 0, 2, 0, 1}};
    // Two shots and one kill are booked for each hero. Hero 0 moves only the Oskun counters and
    // hero 2 only the Tarsel ones, while the totals by kind and for the missions come out the same
    // for all three.
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero));
        Battle b;
        b.singleKindLevel("Enemy_Grunt", 4);
        b.gm().playerData.CurrentPlayer = c.hero;
        b.gm().playerData.ExperienceLevel = 2;
        b.begin();
        // The choice of the explosion arrow lasts for one shot: the second call, with no tap
        // between, is counted as a normal arrow.
        tap(b, "ArrowGame1");
        b.ui().ArrowFire();  // an explosion arrow
        b.ui().ArrowFire();  // then a normal one
        // One call does all the books of a kill: 3 is the number of enemies left, shown on the
        // label, and 12 is the experience.
        b.ui().SetEnemyText(3, true, 12);

        const game::AchiementPData& a = b.ui().achievementData;
        EXPECT_EQ(a.ExplosionArrowFire, 1);
        EXPECT_EQ(a.NormalArrowFire, 1);
        EXPECT_EQ(a.OskunArrowFire, c.oskunShots);
        EXPECT_EQ(a.TarselArrowFire, c.tarselShots);
        EXPECT_EQ(a.KillEnemy, 1);
        EXPECT_EQ(a.OskunKillEnemy, c.oskunKills);
        EXPECT_EQ(a.TarselKillEnemy, c.tarselKills);
        EXPECT_EQ(b.ui().Mdata.ArrowShoot, 2);
        EXPECT_EQ(b.ui().Mdata.KillEnemies, 1);
        EXPECT_EQ(b.gm().playerData.ArrowFire, 2);
        EXPECT_EQ(b.ui().tLeftEnemy->text(), "3");
    }
}

TEST(Bookkeeping, EveryKindHasItsOwnShotCounter) {
    using Counter = int game::AchiementPData::*;
    // The position in this table is the arrow kind, so kind 2 must raise FrozenArrowFire. A new
    // kind needs its entry here and a higher bound in both loops.
    const Counter counters[] = {&game::AchiementPData::NormalArrowFire, &game::AchiementPData::ExplosionArrowFire,
                                &game::AchiementPData::FrozenArrowFire, &game::AchiementPData::ThreeArrowFire,
                                &game::AchiementPData::FireArrowFire,   &game::AchiementPData::SparkArrowFire};
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 4);
    b.begin();
    for (int kind = 0; kind < 6; ++kind) {
        // A fresh copy for each kind, so the difference below is the work of one call and does not
        // add up over the loop.
        const game::AchiementPData before = b.ui().achievementData;
        b.ui().SetAchievementArrowData(kind);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(b.ui().achievementData.*counters[other], before.*counters[other] + (other == kind ? 1 : 0))
                << "kind " << kind << ", counter " << other;
    }
    const game::AchiementPData before = b.ui().achievementData;
    // Kind 9 lies outside the six, so no kind counter may move, but the hero's own count still
    // does.
    b.ui().SetAchievementArrowData(9);
    EXPECT_EQ(b.ui().achievementData.OskunArrowFire, before.OskunArrowFire + 1) << "an unknown kind still counts by hero";
    for (Counter c : counters) EXPECT_EQ(b.ui().achievementData.*c, before.*c);
}

TEST(Bookkeeping, EveryKillIsWorthThirtyCoinsAlsoAtTheTower) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 7);
    b.begin();
    // The enemies left run from 6 down to 2, never reaching zero. Five kills at 30 coins make 150,
    // and five times 10 points make 50.
    for (int i = 0; i < 5; ++i) b.ui().SetEnemyText(6 - i, true, 10);
    EXPECT_EQ(b.ui().EarnCoins, 150);
    EXPECT_EQ(b.ui().EarnedXPPoints, 50);
    b.gm().EnemyDieAtTower();
    EXPECT_EQ(b.ui().EarnCoins, 180);
    EXPECT_EQ(b.ui().EarnedXPPoints, 50) << "a death at the tower brings no experience";
    EXPECT_EQ(b.gm().playerData.Coins, 100) << "the purse reaches the profile only at the end";
}

TEST(Bookkeeping, FourBlowsOfAThirdFellTheTowerAndLaterOnesAreIgnored) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    for (int blow = 1; blow <= 3; ++blow) {
        b.ui().HitTower(0.3f);
        EXPECT_TRUE(b.ui().IsGamePlaying) << "blow " << blow;
    }
    // Three blows of 0.3 leave 0.1 of a full tower, compared with a tolerance because 0.3 has no
    // exact float. The fourth would give -0.2, and the exact zero below shows that the health is
    // held at the bottom.
    EXPECT_NEAR(b.towerHealth(), 0.1f, 1e-5f);
    b.ui().HitTower(0.3f);
    EXPECT_FALSE(b.ui().IsGamePlaying);
    EXPECT_EQ(b.towerHealth(), 0.0f);
    b.run(0.1f);
    EXPECT_EQ(b.outcome(), "lost");
    // The bar is refilled by hand because at zero a further blow could not be seen; from 0.5 it
    // would drop to 0.2.
    b.ui().TowerHealth->setFillAmount(0.5f);
    b.ui().HitTower(0.3f);
    EXPECT_EQ(b.towerHealth(), 0.5f) << "a blow after the end changes nothing";
}

TEST(Pause, WritesTheBooksFreezesAndClosesTheGateResumeReopensIt) {
    Battle b;
    start(b);
    // One shot and one kill are booked before the pause, so the stored values read below show that
    // pausing wrote all three records: the profile with its arrows (40 down to 39), the missions
    // and the achievements.
    b.ui().ArrowFire();
    b.ui().SetEnemyText(4, true, 7);
    tap(b, "GamePlayScreen/BtnPause");
    EXPECT_TRUE(b.shows("PauseScreen"));
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_FALSE(b.gm().IsCanShoot);
    EXPECT_EQ(stored().ArrowFire, 1);
    EXPECT_EQ(stored().weapon.Arrows[0], 39);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().ArrowShoot, 1);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().KillEnemies, 1);
    EXPECT_EQ(game::PlayerConfig::GetAchiementData().KillEnemy, 1);

    // Resuming must undo both effects of the pause; with the time scale left at 0 or the gate left
    // shut, the battle would stay stuck.
    tap(b, "PauseScreen/card/BtnBackPause");
    EXPECT_FALSE(b.shows("PauseScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_TRUE(b.gm().IsCanShoot);
}

TEST(Toggles, FlipTheSettingsAndShowTheirState) {
    Battle b;
    start(b);
    tap(b, "GamePlayScreen/BtnPause");
    const glm::vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
    // The two halves must agree: the active side shows its object and has black text, the other
    // side hides its object and has white text.
    const auto expectLook = [&](const char* base, bool on) {
        const std::string p = std::string("PauseScreen/card/") + base + "/";
        EXPECT_EQ(b.shows((p + "ON").c_str()), on) << base;
        EXPECT_EQ(b.shows((p + "OFF").c_str()), !on) << base;
        EXPECT_EQ(b.scene().find(p + "ONtext")->getComponent<eng::ui::Text>()->color(), on ? black : white) << base;
        EXPECT_EQ(b.scene().find(p + "OFFtext")->getComponent<eng::ui::Text>()->color(), on ? white : black) << base;
    };
    expectLook("MusicBase", true);
    expectLook("SoundBase", true);

    tap(b, "PauseScreen/card/MusicBase");
    EXPECT_FALSE(b.gm().playerData.IsMusic);
    EXPECT_TRUE(b.gm().playerData.IsSound);
    expectLook("MusicBase", false);
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_FALSE(b.gm().playerData.IsSound);
    expectLook("SoundBase", false);
    // The pause wrote the profile while the sound was still on. The tap changed only the profile
    // in memory, so the stored copy still says on.
    EXPECT_TRUE(stored().IsSound) << "the toggles leave the write to the next save";
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_TRUE(b.gm().playerData.IsSound);
    expectLook("SoundBase", true);
}

TEST(Toggles, TheSoundOwnerFollowsThemAtOnce) {
    // Declared before the battle so that it outlives it: locals are destroyed in reverse order,
    // and the battle's audio sources go first.
    testsupport::LoopbackDevice device;
    Battle b;
    eng::GameObject& owner = b.scene().createObject("SoundManager");
    auto& sound = owner.addComponent<game::SoundManager>();
    auto& music = owner.addComponent<eng::AudioSource>();
    music.setClip(testsupport::sineClip(5.0));
    auto& click = owner.addComponent<eng::AudioSource>();
    click.setClip(testsupport::sineClip(0.1));
    sound.asBG = &music;
    sound.asBtn = &click;
    // Set before the start, since the first check is that the button sound is already silent
    // without any toggle being touched.
    b.gm().playerData.IsSound = false;  // a profile saved with the sound off
    start(b);
    EXPECT_EQ(click.volume(), 0.0f) << "the button sound follows the profile from the start";
    // Started by hand so that the music toggle has something to stop. The two toggles work
    // differently: sound changes the volume of the click, music stops and restarts its source.
    music.play();

    tap(b, "GamePlayScreen/BtnPause");
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_EQ(click.volume(), 1.0f);
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_EQ(click.volume(), 0.0f);
    tap(b, "PauseScreen/card/MusicBase");
    EXPECT_FALSE(music.isPlaying());
    tap(b, "PauseScreen/card/MusicBase");
    EXPECT_TRUE(music.isPlaying());
}

TEST(RatePrompt, RateNowRemembersTheChoiceAndOpensTheStorePage) {
    std::vector<std::string> opened;
    // The shell is replaced for the whole process, and its function holds a reference to the local
    // list. It records the address and reports success without opening anything.
    eng::setSystemShell({.openUrl =
                             [&](const std::string& url) {
                                 opened.push_back(url);
                                 return true;
                             },
                         .setClipboard = {}});
    Battle b;
    start(b);
    b.ui().RateUsScreen->setActive(true);
    tap(b, "RateUsScreen/card/BtnRateNow");
    // Put back before the checks, because a failed ASSERT returns at once and would leave the
    // shell pointing at a list that no longer exists.
    eng::setSystemShell({});
    EXPECT_FALSE(b.shows("RateUsScreen"));
    EXPECT_EQ(eng::PreferenceStore::current().getInt("ratenow"), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://"));
}

TEST(LeavingTheBattle, NextDayPlaysTheFollowingDayButNeverPastTheLast) {
    const struct {
        int day, days;
        const char* scene;
        int selected;
    } cases[] = {{0, 3, "Game", 1}, {2, 3, "Menu", 2}};
    // Days count from 0. Day 0 of 3 goes on to day 1 in a new battle; day 2 is the last, so the
    // selection stays at 2 and the menu opens instead.
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " of " + std::to_string(c.days));
        Battle b;
        // The level table is replaced before the battle begins, so the number of days comes from
        // the case and not from the game's own content.
        b.gm().Levels.assign(c.days, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 2}}});
        game::MenuManager::SelectedLevel = c.day;
        b.begin();
        b.ui().BtnNextDay();
        // The button only requests the scene. The active one changes in the next frame, which is
        // why a frame is run before its name is read.
        EXPECT_EQ(eng::SceneManager::loadPending(), true);
        EXPECT_EQ(game::MenuManager::SelectedLevel, c.selected);
        b.engine().frame(kFrame);
        EXPECT_EQ(eng::SceneManager::activeSceneName(), c.scene);
    }
}

TEST(LeavingTheBattle, FromThePauseTheNextSceneRunsOnAMovingClock) {
    const struct {
        const char* button;
        const char* scene;
    } cases[] = {{"BtnHome", "Menu"}, {"BtnRestart", "Game"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Battle b;
        start(b);
        tap(b, "GamePlayScreen/BtnPause");
        // Makes sure that the clock really stands still first; otherwise the check for 1 after
        // leaving would prove nothing.
        ASSERT_EQ(eng::Time::timeScale, 0.0f);
        tap(b, std::string("PauseScreen/card/") + c.button);
        EXPECT_EQ(eng::SceneManager::activeSceneName(), c.scene);
        EXPECT_EQ(eng::Time::timeScale, 1.0f);
    }
}

TEST(WeaponScreen, RowsFillTheSlotsOfTheirCountInOrder) {
    Battle b;
    b.gm().playerData.weapon.CurrentBow = 1;  // 50 normal arrows, 6 of each special kind
    start(b, 7);                              // four arrow kinds unlocked
    tap(b, "GamePlayScreen/BtnWeapon");
    EXPECT_TRUE(b.shows("ArrowScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f) << "the weapon screen does not stop the battle";
    // Four unlocked kinds use the layout for four rows, ArrowStorePos3, whose number is one less
    // than the count. Row j must hold arrow kind j and sit exactly at its slot, with no offset
    // left from an earlier parent.
    const auto rows = rowsInSlots(b, 4);
    ASSERT_EQ(rows.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(rows[j]->arrowView->data.ArrowID, j);
        EXPECT_TRUE(rows[j]->gameObject().activeInHierarchy());
        EXPECT_EQ(rows[j]->transform().localPosition(), glm::vec3(0.0f));
    }
    EXPECT_FALSE(b.ui().arrowStores[4]->gameObject().activeSelf()) << "a kind above the level stays hidden";
    // The profile holds 40 normal arrows, and 50 is what bow 1 can carry.
    EXPECT_EQ(text(b, "ArrowScreen/card/ArrowStorePos3/slot0/ArrowStore0/tArrows"), "40/50")
        << "capacities of the bow in use";
}

TEST(BackButton, ClosesTheFrontDialogElsePausesAndNeverLeavesAResultUnsaved) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    // With no arrows at all the refill dialog opens as the battle begins, which gives the first
    // back press a dialog to close.
    b.gm().playerData.weapon.Arrows = {0, 0, 0, 0, 0, 0};
    b.begin();
    ASSERT_TRUE(b.shows("RefillArrowScreen"));
    game::handleBack();
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);

    game::handleBack();
    EXPECT_TRUE(b.shows("PauseScreen")) << "with no dialog open, back pauses";
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    game::handleBack();
    EXPECT_FALSE(b.shows("PauseScreen"));
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game");

    // The profile starts with 100 coins, so the 400 read at the end proves that these 300 were
    // saved before the scene was left.
    b.ui().EarnCoins = 300;
    b.gm().GameComplete(true);
    b.run(1.5f);
    game::handleBack();
    b.engine().frame(kFrame);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game") << "the results are still being counted";
    ASSERT_TRUE(b.runUntil([&] { return b.ui().results.saved(); }, 30.0f));
    // Unlock screens and the rating prompt may lie over the results. Back closes these first, and
    // only with none of them showing does the next press leave for the menu.
    while (b.shows("ArrowUnlockScreen") || b.shows("BowUnlockScreen") || b.shows("TrapUnlockScreen") || b.shows("RateUsScreen"))
        game::handleBack();
    game::handleBack();
    b.engine().frame(kFrame);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Menu");
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 400);
}

TEST(Bookkeeping, CountersAtTheirTopStayThereAndAHugePriceIsNeverAGift) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 4);
    game::PlayerData& player = b.gm().playerData;
    player.ArrowFire = INT_MAX;
    // One below the top: the richest purse that still cannot pay a price of INT_MAX, which the
    // refill check at the end relies on.
    player.Coins = INT_MAX - 1;
    b.begin();
    game::GameUI& ui = b.ui();
    ui.achievementData.NormalArrowFire = INT_MAX;
    ui.achievementData.OskunArrowFire = INT_MAX;
    ui.achievementData.KillEnemy = INT_MAX;
    ui.Mdata.ArrowShoot = INT_MAX;
    ui.Mdata.KillEnemies = INT_MAX;
    // Both sums are placed so close to the top that one kill would pass it: 30 coins on a gap of
    // 10, and 100 points on a gap of 5. Plain addition would wrap to a negative number.
    ui.EarnCoins = INT_MAX - 10;
    ui.EarnedXPPoints = INT_MAX - 5;
    ui.ArrowFire();
    ui.SetEnemyText(3, true, 100);
    for (const int counter : {player.ArrowFire, ui.achievementData.NormalArrowFire, ui.achievementData.OskunArrowFire,
                              ui.achievementData.KillEnemy, ui.Mdata.ArrowShoot, ui.Mdata.KillEnemies, ui.EarnCoins,
                              ui.EarnedXPPoints})
        EXPECT_EQ(counter, INT_MAX);

    // A price times a capacity beyond an integer: the dialog asks the most there is, and it cannot be paid.
    game::ArrowData dear = b.ui().arrowGames[0]->Data;
    // Only this local copy gets the price. At a thousand million each, three arrows already exceed
    // the largest int, about 2,147 million.
    dear.Coins = 1'000'000'000;
    refillDialog(b).SetRefillArrowData(dear);
    EXPECT_EQ(refillDialog(b).RefillCoin, INT_MAX);
    // The purse is one coin short of the capped price, so the purchase must be refused and the
    // coins stay as they were. A wrapped, negative price would have passed as affordable and added
    // coins.
    ui.RefillThisArrows(refillDialog(b).RefillCoin, 0);
    EXPECT_EQ(player.Coins, INT_MAX - 1) << "the coins did not wrap round into a fortune";
}
