// The menu's challenge and achievement lists, through the real "Menu" scene:
// the stored flags they keep one per authored entry, what each entry shows,
// the claim of an achievement's coins and the start of a challenge.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"
#include "MenuFixture.h"

using game::AchiementData;
using game::AchiementPData;
using game::AchiementType;
using game::ChallengesData;
using game::DesignData;
using game::MenuManager;
using game::PlayerConfig;
using menutest::Menu;

namespace {

using Flags = std::vector<bool>;

// Records stored now are what the next visit reads: leave the menu and come back.
void revisit(Menu& m) {
    // An ASSERT in a helper returns from the helper only: a failed load is recorded, but the
    // calling test goes on with its next line.
    ASSERT_TRUE(eng::SceneManager::loadNow("Menu"));
    m.engine().frame(menutest::kFrame);
}

// Sets just the fields the lists tests share; Arrow and killType keep their defaults unless a test
// assigns them afterwards. The "x" in the wording stands where the target is shown: "Defeat x
// enemies" with a target of 50 reads "Defeat 50 enemies" in the menu.
AchiementData achievement(std::string wording, AchiementType type, int target, int coin = 100) {
    AchiementData a;
    a.Achiement = std::move(wording);
    a.AchiType = type;
    a.TargetValue = target;
    a.Coin = coin;
    return a;
}

// The shipped challenges cut or padded (copies of the first, renumbered) to `n`.
void challenges(DesignData& d, std::size_t n) {
    // Taken as a copy before resize() changes the list it comes from. front() needs at least one
    // challenge in the records.
    const game::ChallengeData first = d.challenges.front();
    d.challenges.resize(n, first);
    // Copies carry the id of the first challenge, so all are numbered again to keep each id equal
    // to its place in the list.
    for (std::size_t i = 0; i < n; ++i) d.challenges[i].ChallengeID = static_cast<int>(i);
}

// Targets rise by ten: two entries get 10 and 20, five get 10 to 50. A kill counter below 10
// therefore reaches none of them.
void achievements(DesignData& d, std::size_t n) {
    d.achievements.clear();
    for (std::size_t i = 0; i < n; ++i)
        d.achievements.push_back(achievement("Defeat x enemies", AchiementType::enemy, 10 * static_cast<int>(i + 1)));
}

// An entry's part is shown (its screen may be away: the entries are built all the same).
bool on(Menu& m, const std::string& path) {
    eng::GameObject* go = m.find(path);
    // Looks at the object's own switch, where Menu::shown() also needs its parents to be active. A
    // path that finds nothing gives false too.
    return go && go->activeSelf();
}

// Gives -1 when the entry, its button or the image is not found, a value no expected alpha
// matches, so a wrong path fails the comparison.
float claimAlpha(Menu& m, const std::string& entry) {
    eng::GameObject* go = m.find(entry + "/LockBtn");
    auto* image = go ? go->getComponent<eng::ui::Image>() : nullptr;
    return image ? image->color().w : -1.0f;
}

}  // namespace

// The fixture stores only the player record before it builds the scene, so the two flag lists are
// left for the menu's first visit to write.
TEST(MenuLists, AFirstVisitStoresOneFalseFlagPerAuthoredEntryAndShowsThemAll) {
    Menu m;
    const auto& design = game::Design::get();
    // The last index below is size() - 1 in unsigned arithmetic, which would wrap round on an
    // empty list.
    ASSERT_GE(design.challenges.size(), 2u);
    EXPECT_EQ(PlayerConfig::GetChallengesData().IsCompleted, Flags(design.challenges.size(), false));
    EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, Flags(design.achievements.size(), false));
    const std::string lastChallenge = "List/Challenge" + std::to_string(design.challenges.size() - 1);
    const std::string lastAchievement = "List/Achievement" + std::to_string(design.achievements.size() - 1);
    EXPECT_NE(m.find(lastChallenge), nullptr);
    // Indexes start at 0, so an entry named after the size would be one too many; finding none
    // shows the list ends where the records do.
    EXPECT_EQ(m.find("List/Challenge" + std::to_string(design.challenges.size())), nullptr);
    EXPECT_NE(m.find(lastAchievement), nullptr);
    EXPECT_EQ(m.find("List/Achievement" + std::to_string(design.achievements.size())), nullptr);
    EXPECT_EQ(m.text(lastChallenge + "/tChallenge"), design.challenges.back().ChallengeText);
    EXPECT_FALSE(m.shown("NotiIcon")) << "a new profile has nothing to claim";
}

// Each case has two visits. The first runs with two entries of each kind; then the stored flags
// and the records are both replaced, and the second visit has to bring them together. With flags
// {true, false, true} and five authored entries, two false flags are added at the end and the
// first three stay as they were.
TEST(MenuLists, AuthoredEntriesAddedLaterAreAppendedAsFalseAndStoredFlagsKept) {
    const struct Case {
        const char* what;
        Flags stored;
        std::size_t authored;
        Flags after;
    } cases[] = {
        {"new entries at the end", {true, false, true}, 5, {true, false, true, false, false}},
        {"as many as authored", {false, true, true}, 3, {false, true, true}},
        // A later content update may bring the extra entries back.
        {"more flags than entries", {true, false, true, true, false, true}, 4, {true, false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m({}, [](DesignData& d) {
            challenges(d, 2);
            achievements(d, 2);
        });
        // Written after the Menu is built, because the first visit stores flags of its own for the
        // two entries and would otherwise meet the case's flags too early.
        PlayerConfig::SetChallengesData({c.stored});
        AchiementPData progress;
        // Below the lowest target of 10, so no entry becomes claimable; the value is there to show
        // that rewriting the flags leaves the counters alone.
        progress.KillEnemy = 7;
        progress.IsCompleted = c.stored;
        PlayerConfig::SetAchiementData(progress);
        DesignData grown = game::Design::get();
        challenges(grown, c.authored);
        achievements(grown, c.authored);
        // The enlarged records must be installed before the revisit, since the entries are built
        // while the scene loads.
        game::Design::install(grown);
        revisit(m);
        EXPECT_EQ(PlayerConfig::GetChallengesData().IsCompleted, c.after);
        EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, c.after);
        EXPECT_EQ(PlayerConfig::GetAchiementData().KillEnemy, 7) << "the counters are kept with the flags";
        // Runs over the authored entries and not over the flags: in the last case six flags are
        // kept, but only four entries exist to show them.
        for (std::size_t i = 0; i < c.authored; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(on(m, "Challenge" + n + "/Completebtn"), c.after[i]) << "challenge " << n;
            EXPECT_EQ(on(m, "Achievement" + n + "/CompleteBtn"), c.after[i]) << "achievement " << n;
        }
    }
}

// The cases sit on both sides of the target of 50: 49 is short, 50 is enough, and 51 is shown as
// "51/50" without being cut to the target.
TEST(MenuAchievements, ACounterAtItsTargetIsClaimableAndBelowItNothingHappens) {
    const struct Case {
        int counter;
        const char* status;
        bool claimable;
    } cases[] = {{49, "49/50", false}, {50, "50/50", true}, {51, "51/50", true}, {0, "0/50", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        game::PlayerData player;
        player.Coins = 40;
        Menu m(player, [](DesignData& d) { d.achievements = {achievement("Defeat x enemies", AchiementType::enemy, 50, 250)}; });
        AchiementPData progress;
        progress.KillEnemy = c.counter;
        PlayerConfig::SetAchiementData(progress);
        // The constructor has already built the list with no progress stored, so the new counter
        // shows only after the scene is loaded again.
        revisit(m);
        EXPECT_EQ(m.text("Achievement0/AchiementText"), "Defeat 50 enemies");
        EXPECT_EQ(m.text("Achievement0/tStatus"), c.status);
        EXPECT_TRUE(on(m, "Achievement0/LockBtn"));
        EXPECT_FALSE(on(m, "Achievement0/CompleteBtn"));
        // The claim button is present in both states and its alpha tells them apart: 1 when the
        // reward can be taken, 100/255 or about 0.39 when it cannot.
        EXPECT_NEAR(claimAlpha(m, "Achievement0"), c.claimable ? 1.0f : 100.0f / 255.0f, 1e-6f);
        EXPECT_EQ(m.shown("NotiIcon"), c.claimable) << "the marker on the home screen";

        // The achievement screen has to be in view first, because tap() asserts that the centre of
        // its target lies on the screen.
        m.tapAndSettle("BtnAchievement");
        m.tap("Achievement0/LockBtn");
        // A paid claim gives 40 + 250 = 290; a tap below the target leaves the 40.
        const int coins = c.claimable ? 290 : 40;
        EXPECT_EQ(m.text("tCoin"), std::to_string(coins));
        EXPECT_EQ(menutest::stored().Coins, coins);
        // The braces build a list of one flag holding this value, not a list of that length.
        EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, Flags{c.claimable});
        EXPECT_EQ(on(m, "Achievement0/CompleteBtn"), c.claimable);
        EXPECT_EQ(on(m, "Achievement0/LockBtn"), !c.claimable);
        EXPECT_FALSE(m.shown("NotiIcon"));

        // The reward pays once: a second tap where the claim button was, and the next visit, pay nothing.
        m.tap(c.claimable ? "Achievement0/CompleteBtn" : "Achievement0/LockBtn");
        // Loading the scene again makes the entry come from the stored record, so the checks below
        // cover what was saved and not just what the last tap drew.
        revisit(m);
        EXPECT_EQ(menutest::stored().Coins, coins);
        EXPECT_EQ(m.text("tCoin"), std::to_string(coins));
        EXPECT_EQ(on(m, "Achievement0/CompleteBtn"), c.claimable);
        EXPECT_EQ(on(m, "Achievement0/LockBtn"), !c.claimable);
        EXPECT_EQ(m.text("Achievement0/tStatus"), c.status) << "a claim leaves the counter as it was";
        EXPECT_FALSE(m.shown("NotiIcon"));
    }
}

// The purse has room for 10 coins and the reward is 250. A plain addition would pass INT_MAX by
// 240, and overflow of a signed int is undefined in C++. The flag must still be set, so the reward
// counts as taken although only part of it fitted.
TEST(MenuAchievements, AClaimOnANearlyFullPurseStopsAtTheTopAndIsStillMarkedClaimed) {
    game::PlayerData player;
    player.Coins = INT_MAX - 10;
    Menu m(player, [](DesignData& d) { d.achievements = {achievement("Defeat x enemies", AchiementType::enemy, 5, 250)}; });
    AchiementPData progress;
    progress.KillEnemy = 5;
    PlayerConfig::SetAchiementData(progress);
    revisit(m);
    m.tapAndSettle("BtnAchievement");
    m.tap("Achievement0/LockBtn");
    EXPECT_EQ(menutest::stored().Coins, INT_MAX) << "a full purse stays full rather than wrapping round into debt";
    EXPECT_EQ(m.text("tCoin"), std::to_string(INT_MAX));
    EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, Flags{true});
}

// Six kills pass the targets 5 and 3, while two head shots stay far below 90: entries 0 and 2 wait
// and entry 1 does not. Both kill entries read the same counter, so claiming one must not use up
// the kills the other needs.
TEST(MenuAchievements, TheMarkerStaysUntilTheLastWaitingRewardIsClaimed) {
    Menu m({}, [](DesignData& d) {
        d.achievements = {achievement("Defeat x enemies", AchiementType::enemy, 5, 10),
                          achievement("Land x head shots", AchiementType::KillType, 90, 20),
                          achievement("Defeat x enemies", AchiementType::enemy, 3, 30)};
    });
    AchiementPData progress;
    progress.KillEnemy = 6;
    progress.HeadShot = 2;
    PlayerConfig::SetAchiementData(progress);
    revisit(m);
    EXPECT_TRUE(m.shown("NotiIcon"));
    m.tapAndSettle("BtnAchievement");
    // The last entry is claimed first, which shows that a claim sets the flag at its own index and
    // that the flags need not fill up from the front.
    m.tap("Achievement2/LockBtn");
    EXPECT_TRUE(m.shown("NotiIcon")) << "the first achievement still waits";
    EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, (Flags{false, false, true}));
    m.tap("Achievement1/LockBtn");
    EXPECT_TRUE(m.shown("NotiIcon")) << "a dimmed entry's tap claims nothing";
    m.tap("Achievement0/LockBtn");
    EXPECT_FALSE(m.shown("NotiIcon"));
    EXPECT_EQ(PlayerConfig::GetAchiementData().IsCompleted, (Flags{true, false, true}));
    // A new profile starts with 100 coins. The 20 of the dimmed entry are not in the sum.
    EXPECT_EQ(menutest::stored().Coins, 100 + 10 + 30);
}

// The counters below all have different values, so a status read from the wrong one shows up as a
// wrong number. A hero entry whose wording names none of the counted heroes stays at 0, even with
// 55 kills in the general counter. Wording without an "x" is shown unchanged.
TEST(MenuAchievements, EachEntryCountsByItsTypeAndAHeroEntryByTheHeroItsWordingNames) {
    const struct Case {
        AchiementData data;
        const char* text;
        const char* status;
    } cases[] = {
        {achievement("Shoot x arrows as Tarsel", AchiementType::characterArrow, 100), "Shoot 100 arrows as Tarsel", "12/100"},
        {achievement("Defeat x enemies as Tarsel", AchiementType::characterKill, 40), "Defeat 40 enemies as Tarsel", "13/40"},
        {achievement("Shoot x arrows as Oskun", AchiementType::characterArrow, 100), "Shoot 100 arrows as Oskun", "21/100"},
        {achievement("Defeat x enemies as Oskun", AchiementType::characterKill, 40), "Defeat 40 enemies as Oskun", "31/40"},
        {achievement("Shoot x arrows as Mirova", AchiementType::characterArrow, 100), "Shoot 100 arrows as Mirova", "0/100"},
        {achievement("Defeat x enemies with any hero", AchiementType::characterKill, 40), "Defeat 40 enemies with any hero", "0/40"},
        {achievement("Defeat x enemies", AchiementType::enemy, 100), "Defeat 100 enemies", "55/100"},
        {achievement("Win with x frost arrows", AchiementType::arrow, 100), "Win with 100 frost arrows", "4/100"},
        {achievement("Land x leg shots", AchiementType::KillType, 100), "Land 100 leg shots", "6/100"},
        {achievement("Stay in the dark", AchiementType::enemy, 100), "Stay in the dark", "55/100"},
    };
    Menu m({}, [&cases](DesignData& d) {
        d.achievements.clear();
        for (const Case& c : cases) d.achievements.push_back(c.data);
        // These two indexes point at the frost arrow and leg shot rows of the table; a row
        // inserted before them has to move the indexes along. The kinds are set here because
        // achievement() does not take them.
        d.achievements[7].Arrow = game::ArrowType::Frozen;
        d.achievements[8].killType = game::KillType::LegShot;
    });
    AchiementPData progress;
    progress.TarselArrowFire = 12;
    progress.TarselKillEnemy = 13;
    progress.OskunArrowFire = 21;
    progress.OskunKillEnemy = 31;
    progress.KillEnemy = 55;
    progress.FrozenArrowFire = 4;
    // The normal arrows and the head shots further down are decoys: the frost entry must show 4
    // and not 90, the leg shot entry 6 and not 70.
    progress.NormalArrowFire = 90;
    progress.LegShot = 6;
    progress.HeadShot = 70;
    PlayerConfig::SetAchiementData(progress);
    revisit(m);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string entry = "Achievement" + std::to_string(i);
        EXPECT_EQ(m.text(entry + "/AchiementText"), cases[i].text);
        EXPECT_EQ(m.text(entry + "/tStatus"), cases[i].status) << cases[i].text;
    }
}

TEST(MenuChallenges, AWonChallengeHasNoPlayButtonAndAnUnwonOneStartsTheChallengeScene) {
    // A static member outlives the scene, so it is set to something other than the 2 expected
    // after the start.
    MenuManager::SelectedChallenge = 0;
    Menu m({}, [](DesignData& d) {
        // The texts and coins are set after this call, which fills the list from the shipped
        // records and would overwrite them.
        challenges(d, 3);
        d.challenges[2].ChallengeText = "Stop them all.";
        d.challenges[2].WinCoin = 345;
    });
    // The outer braces are the record, the inner ones its flag list: challenges 0 and 1 are won, 2
    // is open.
    PlayerConfig::SetChallengesData({{true, true, false}});
    revisit(m);
    for (const char* won : {"Challenge0", "Challenge1"}) {
        EXPECT_TRUE(on(m, std::string(won) + "/Completebtn")) << won;
        EXPECT_FALSE(on(m, std::string(won) + "/PlayBtn")) << won;
    }
    EXPECT_EQ(m.text("Challenge2/tChallenge"), "Stop them all.");
    EXPECT_EQ(m.text("Challenge2/PlayBtn/Reward/tWinCoin"), "345");
    EXPECT_TRUE(on(m, "Challenge2/PlayBtn"));
    EXPECT_FALSE(on(m, "Challenge2/Completebtn"));

    // A setting changed in this visit travels with the record the challenge reads.
    m.menu().BtnSettingMusic();
    // The switch has changed only the menu's own copy so far. The stored value turns false further
    // down, when starting the challenge saves the profile.
    ASSERT_TRUE(menutest::stored().IsMusic);
    m.tapAndSettle("BtnChallenges");
    // The button is hidden, but its object is still found by path and has a place on the screen,
    // so the tap goes to where it would be.
    m.tap("Challenge1/PlayBtn");
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Menu") << "where a won entry's play button would be, nothing starts";
    EXPECT_FALSE(MenuManager::IsChallengeMode);
    m.tap("Challenge2/PlayBtn");
    EXPECT_EQ(eng::SceneManager::activeSceneName(), "Challenge");
    EXPECT_EQ(MenuManager::SelectedChallenge, 2);
    EXPECT_TRUE(MenuManager::IsChallengeMode);
    EXPECT_FALSE(menutest::stored().IsMusic);
    // Both statics are put back because they would otherwise carry challenge mode into the tests
    // that run after this one in the same process.
    MenuManager::IsChallengeMode = false;
    MenuManager::SelectedChallenge = 0;
}

TEST(MenuAchievements, AfterTheLastClaimTheMarkerStaysWhileAMissionRewardWaits) {
    Menu m({}, [](DesignData& d) { d.achievements = {achievement("Defeat x enemies", AchiementType::enemy, 5, 10)}; });
    AchiementPData progress;
    progress.KillEnemy = 5;
    PlayerConfig::SetAchiementData(progress);
    game::MissionData missions;  // dated now: its period runs
    // The mission counters are set high enough for rewards to wait there, independent of the
    // achievement.
    missions.ArrowShoot = missions.KillEnemies = 1000;
    missions.NewLeves = 100;
    PlayerConfig::SetMissionData(missions);
    revisit(m);
    m.tapAndSettle("BtnAchievement");
    m.tap("Achievement0/LockBtn");
    // Makes sure the claim went through; without it the marker could still be lit by the
    // achievement and the next check would prove nothing about missions.
    ASSERT_TRUE(on(m, "Achievement0/CompleteBtn"));
    EXPECT_TRUE(m.shown("NotiIcon")) << "the missions' rewards still wait";
}

// A challenge's task may run to two lines; its box keeps clear of the reward
// pill and the play button beside it (the longer tasks once ran into "WIN").
TEST(MenuChallenges, AnEntrysTaskKeepsClearOfItsRewardAndPlayButton) {
    Menu m({}, [](DesignData& d) { challenges(d, 1); });
    // The rectangles are measured once the slide is over and the screen is at rest.
    m.tapAndSettle("BtnChallenges");
    // ASSERT cannot be used in a lambda that returns a value, so an object not found is recorded
    // with EXPECT and an empty rectangle is returned to let the test run on.
    const auto rect = [&](const std::string& path) {
        eng::GameObject* go = m.find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->getComponent<eng::ui::RectTransform>()->screenRect() : eng::ui::ScreenRect{};
    };
    const eng::ui::ScreenRect task = rect("Challenge0/tChallenge");
    for (const char* beside : {"Challenge0/PlayBtn/Reward", "Challenge0/PlayBtn"}) {
        const eng::ui::ScreenRect r = rect(beside);
        // Compares left and right only, and strictly: a box whose right edge just touches its
        // neighbour fails as well.
        EXPECT_LT(task.max.x, r.min.x) << beside;
    }
}
