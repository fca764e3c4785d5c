// Pause, the weapon screen, the settings toggles, sharing and rating, and
// leaving the battle, through the real "Game" scene.
#include <gtest/gtest.h>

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

namespace {
// Changes to the profile that begin has to see, such as the bow or the arrow counts, are made
// before this call; the level is set here for the same reason.
void start(Battle& b, int level = 0) {
    b.singleKindLevel("Enemy_Grunt", 5);
    b.gm().playerData.ExperienceLevel = level;
    b.begin();
}

// The rows of the weapon screen, in the order of their slots of ArrowStorePos[k-1].
std::vector<game::ArrowStore*> rowsInSlots(Battle& b, std::size_t k) {
    // There is one layout for each number of rows, and k is that number, hence k - 1. Slots are
    // visited in child order, so the result follows the slots; an empty slot adds nothing and
    // shows up as a shorter list.
    std::vector<game::ArrowStore*> out;
    const eng::Transform& layout = *b.ui().ArrowStorePos[k - 1];
    for (std::size_t j = 0; j < layout.childCount(); ++j)
        for (eng::Transform* child : layout.child(j).children())
            if (auto* row = child->gameObject().getComponent<game::ArrowStore>()) out.push_back(row);
    return out;
}
}  // namespace

TEST(Pause, WritesTheBooksFreezesAndClosesTheGateResumeReopensIt) {
    Battle b;
    start(b);
    // One shot and one kill give each of the books something to write; the shot also takes the
    // normal arrows from 40 to 39.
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
    // The two captions mirror each other: the one for the current state is black, the other white,
    // and only the matching knob is visible.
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
    // The pause wrote the profile before the toggles were tapped, so the store still has the sound
    // on while the profile in memory has it off.
    EXPECT_TRUE(stored().IsSound) << "the toggles leave the write to the next save";
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_TRUE(b.gm().playerData.IsSound);
    expectLook("SoundBase", true);
}

TEST(Toggles, TheSoundOwnerFollowsThemAtOnce) {
    // Declared before the battle so that it is destroyed after it, and after the audio sources in
    // its scene.
    testsupport::LoopbackDevice device;
    Battle b;
    eng::GameObject& owner = b.scene().createObject("SoundManager");
    auto& sound = owner.addComponent<game::SoundManager>();
    auto& music = owner.addComponent<eng::AudioSource>();
    // Five seconds outlast the few frames of the taps, so a stop seen below comes from the toggle
    // and not from the end of the clip.
    music.setClip(testsupport::sineClip(5.0));
    auto& click = owner.addComponent<eng::AudioSource>();
    click.setClip(testsupport::sineClip(0.1));
    sound.asBG = &music;
    sound.asBtn = &click;
    // Both sources are wired and the setting is made before start, because the volume is expected
    // to be right as soon as the battle has begun.
    b.gm().playerData.IsSound = false;  // a profile saved with the sound off
    start(b);
    EXPECT_EQ(click.volume(), 0.0f) << "the button sound follows the profile from the start";
    music.play();

    tap(b, "GamePlayScreen/BtnPause");
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_EQ(click.volume(), 1.0f);
    tap(b, "PauseScreen/card/SoundBase");
    EXPECT_EQ(click.volume(), 0.0f);
    tap(b, "PauseScreen/card/MusicBase");
    // The two toggles act differently: the sound toggle moves the button's volume between 0 and 1,
    // the music toggle stops and restarts playback.
    EXPECT_FALSE(music.isPlaying());
    tap(b, "PauseScreen/card/MusicBase");
    EXPECT_TRUE(music.isPlaying());
}

TEST(RatePrompt, RateNowRemembersTheChoiceAndOpensTheStorePage) {
    // Collects the addresses instead of opening them, so the test can look at what would have been
    // shown.
    std::vector<std::string> opened;
    eng::setSystemShell({.openUrl =
                             [&](const std::string& url) {
                                 opened.push_back(url);
                                 return true;
                             },
                         .setClipboard = {}});
    Battle b;
    start(b);
    // Put up by hand, so the test does not depend on how many battles have been counted.
    b.ui().RateUsScreen->setActive(true);
    tap(b, "RateUsScreen/card/BtnRateNow");
    // The shell is global and its function refers to the local `opened`, so it has to be removed
    // before the test ends.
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
        // From day 0 of three the selection moves to 1 and the battle scene loads again. Day 2 is
        // the last, so the selection stays and the menu follows.
        int selected;
    } cases[] = {{0, 3, "Game", 1}, {2, 3, "Menu", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " of " + std::to_string(c.days));
        Battle b;
        b.gm().Levels.assign(c.days, game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 2}}});
        game::MenuManager::SelectedLevel = c.day;
        b.begin();
        b.ui().BtnNextDay();
        // The button only requests the scene. The selection has already changed at this point, and
        // the next frame makes the switch.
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
        // The time scale is global and outlives the scene. If leaving did not restore it, the next
        // scene would start frozen.
        ASSERT_EQ(eng::Time::timeScale, 0.0f);
        tap(b, std::string("PauseScreen/card/") + c.button);
        EXPECT_EQ(eng::SceneManager::activeSceneName(), c.scene);
        EXPECT_EQ(eng::Time::timeScale, 1.0f);
    }
}

TEST(WeaponScreen, RowsFillTheSlotsOfTheirCountInOrder) {
    Battle b;
    // The profile still has 40 normal arrows, so the larger bow shows 40/50; a label using the
    // first bow's capacity would read 40/40.
    b.gm().playerData.weapon.CurrentBow = 1;  // 50 normal arrows, 6 of each special kind
    start(b, 7);                              // four arrow kinds unlocked
    tap(b, "GamePlayScreen/BtnWeapon");
    EXPECT_TRUE(b.shows("ArrowScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f) << "the weapon screen does not stop the battle";
    const auto rows = rowsInSlots(b, 4);
    ASSERT_EQ(rows.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(rows[j]->arrowView->data.ArrowID, j);
        EXPECT_TRUE(rows[j]->gameObject().activeInHierarchy());
        // Each row sits at the origin of its slot, so the slot alone decides its place.
        EXPECT_EQ(rows[j]->transform().localPosition(), glm::vec3(0.0f));
    }
    // Kind 4 unlocks at level 10, above the 7 used here.
    EXPECT_FALSE(b.ui().arrowStores[4]->gameObject().activeSelf()) << "a kind above the level stays hidden";
    EXPECT_EQ(text(b, "ArrowScreen/card/ArrowStorePos3/slot0/ArrowStore0/tArrows"), "40/50")
        << "capacities of the bow in use";
}

TEST(WeaponScreen, RefillPriceCountsOnlyMissingArrows) {
    // Bow 0 holds 40 normal and 5 of each special kind; level 2 shows kinds 0 and 1.
    const struct {
        const char* name;
        int normal, explosion;
        // Each visible kind adds its missing arrows times its price. 55 of 40 counts as none
        // missing; taken as minus 15 it would lower the total by 30 and hide the 12 for the
        // explosion arrow.
        int price;
        bool panel;
    } cases[] = {
        {"all full", 40, 5, 0, false},
        {"three explosion arrows missing", 40, 2, 3 * 12, true},
        {"normal arrows missing", 30, 5, 10 * 2, true},
        {"a count above capacity adds nothing", 55, 4, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Battle b;
        b.gm().playerData.weapon.Arrows = {c.normal, c.explosion, 5, 5, 5, 5};
        start(b, 2);
        tap(b, "GamePlayScreen/BtnWeapon");
        EXPECT_EQ(b.ui().RefillArrowCoins, c.price);
        EXPECT_EQ(b.ui().tRefillAllCoins->text(), std::to_string(c.price));
        // The panel depends on the price alone: with nothing to pay it is hidden.
        EXPECT_EQ(b.shows("ArrowScreen/card/RefillAllPanel"), c.panel);
    }
}

TEST(WeaponScreen, BuyingOneArrowAndRefillingAll) {
    Battle b;
    b.gm().playerData.weapon.Arrows = {39, 2, 5, 5, 5, 5};
    // One normal arrow at 2 and three explosion arrows at 12 come to 38. The 30 coins pay for the
    // single arrow but not for the lot.
    b.gm().playerData.Coins = 30;
    start(b, 2);
    tap(b, "GamePlayScreen/BtnWeapon");
    ASSERT_EQ(b.ui().RefillArrowCoins, 2 + 3 * 12);

    // Two kinds are unlocked, so the rows are in the layout for two, ArrowStorePos1.
    tap(b, "ArrowScreen/card/ArrowStorePos1/slot0/ArrowStore0/BtnBuy");
    EXPECT_EQ(b.gm().playerData.Coins, 28);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 40);
    EXPECT_EQ(text(b, "ArrowStore0/tArrows"), "40/40");
    // The total follows the purchase at once, from 38 to 36, so it does not charge for the arrow
    // just bought.
    EXPECT_EQ(b.ui().RefillArrowCoins, 36);
    tap(b, "ArrowScreen/card/ArrowStorePos1/slot0/ArrowStore0/BtnBuy");
    EXPECT_EQ(b.gm().playerData.Coins, 28) << "a full row sells nothing";

    // 28 coins against 36: the refusal is shown, and neither coins nor arrows change; there is no
    // partial refill.
    tap(b, "ArrowScreen/card/RefillAllPanel/BtnRefillAll");
    EXPECT_TRUE(b.shows("ArrowScreen/card/NoCoinGO"));
    EXPECT_FALSE(b.shows("ArrowScreen/card/VideoAdBtn")) << "no video is loaded";
    EXPECT_EQ(b.gm().playerData.Coins, 28);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 2);

    // Enough this time: 50 less 36 leaves 14, and the panel goes as nothing is missing any more.
    b.gm().playerData.Coins = 50;
    tap(b, "ArrowScreen/card/RefillAllPanel/BtnRefillAll");
    EXPECT_EQ(b.gm().playerData.Coins, 14);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[1], 5);
    EXPECT_EQ(text(b, "ArrowStore1/tArrows"), "5/5");
    EXPECT_EQ(b.ui().tRefillAllCoins->text(), "0");
    EXPECT_FALSE(b.shows("ArrowScreen/card/RefillAllPanel"));

    // Closing the screen is also what saves: the checks below read the store, and no pause has
    // come in between.
    tap(b, "ArrowScreen/card/BtnClose");
    EXPECT_FALSE(b.shows("ArrowScreen"));
    EXPECT_EQ(text(b, "ArrowGame1/tArrow"), "5") << "the arrow bar is rebuilt";
    EXPECT_EQ(stored().weapon.Arrows[1], 5);
    EXPECT_EQ(stored().Coins, 14);
}

TEST(BackButton, ClosesTheFrontDialogElsePausesAndNeverLeavesAResultUnsaved) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 5);
    // With no arrow of any kind left, the refill dialog opens as the battle begins, which gives
    // the back button something to close.
    b.gm().playerData.weapon.Arrows = {0, 0, 0, 0, 0, 0};
    b.begin();
    ASSERT_TRUE(b.shows("RefillArrowScreen"));
    game::handleBack();
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
    EXPECT_EQ(eng::Time::timeScale, 1.0f);

    game::handleBack();
    EXPECT_TRUE(b.shows("PauseScreen")) << "with no dialog open, back pauses";
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    // Back on the pause screen resumes the battle; it does not go on to the menu.
    game::handleBack();
    EXPECT_FALSE(b.shows("PauseScreen"));
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game");

    // 300 coins at five a step take sixty steps, so the counting is still under way when back is
    // pressed after 1.5 seconds.
    b.ui().EarnCoins = 300;
    b.gm().GameComplete(true);
    b.run(1.5f);
    game::handleBack();
    // A scene change takes effect only in the next frame; without this one, a wrongly accepted
    // request would go unnoticed.
    b.engine().frame(kFrame);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Game") << "the results are still being counted";
    ASSERT_TRUE(b.runUntil([&] { return b.ui().results.saved(); }, 30.0f));
    // Unlock notices or the rate prompt may lie over the results. Each press closes one, and only
    // a press with none left leaves for the menu.
    while (b.shows("ArrowUnlockScreen") || b.shows("BowUnlockScreen") || b.shows("TrapUnlockScreen") || b.shows("RateUsScreen"))
        game::handleBack();
    game::handleBack();
    b.engine().frame(kFrame);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Menu");
    // The 100 coins from the start and the full 300 earned: leaving after the write has lost
    // nothing.
    EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 400);
}
