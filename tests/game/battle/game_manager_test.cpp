// The battle director through the real "Game" scene: path table, release
// timing, kill bookkeeping, the path switch, win and loss, traps; the end of a
// battle with a draw held or a dialog open, the shooting gate around trap
// laying, and the enemies at the tower after the path switch.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "LinesOfFire.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/BattleInput.h"
#include "game/battle/ScreensFixture.h"
#include "game/battle/TrapGame.h"
#include "game/battle/TrapGameStore.h"

#include <glm/gtx/quaternion.hpp>

using namespace battletest;
using namespace screenstest;
using game::GameManager;

TEST(BattlePaths, DrawTableAtItsBoundaries) {
    const struct {
        int r, first, second;
    } cases[] = {{0, 0, 1}, {19, 0, 1}, {20, 0, 2}, {39, 0, 2}, {40, 1, 0}, {69, 1, 0}, {70, 2, 0}, {99, 2, 0}};
    for (const auto& c : cases) {
        const auto paths = GameManager::pathsForDraw(c.r);
        EXPECT_EQ(paths[0], c.first) << "r = " << c.r;
        EXPECT_EQ(paths[1], c.second) << "r = " << c.r;
    }
}

TEST(BattleRelease, FirstEnemyTwoSecondsAfterTheStartAtTheFirstPath) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().playerData.weapon.Traps = {4, 0, 0};  // spikes cannot be laid on a path
    b.begin();
    EXPECT_TRUE(b.ui().IsGamePlaying) << "without rock or bomb traps the battle starts at once";
    EXPECT_FALSE(b.shows("BeforeGameScreen"));
    EXPECT_EQ(b.ui().tLeftEnemy->text(), "3");
    b.run(1.9f);
    EXPECT_EQ(b.alive(), 0);
    b.run(0.2f);
    ASSERT_EQ(b.alive(), 1);
    const auto spawn = b.gm().SpawnPoint[b.gm().firstSP()]->position();
    EXPECT_LT(glm::distance(b.enemies()[0]->transform().position(), spawn), 0.5f);
}

TEST(BattleRelease, KillsReleaseTheNextAndSwitchPathsOnce) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);  // the switch comes at the second kill
    b.begin();
    b.run(2.1f);
    const int first = b.gm().firstSP();
    const int second = b.gm().secondSP();
    EXPECT_EQ(b.gm().thisSPEnemy(), 2);

    b.enemies()[0]->die(false, false);
    EXPECT_EQ(b.gm().enemyNo(), 2) << "a kill releases the next enemy at once";
    b.run(0.05f);
    ASSERT_EQ(b.alive(), 1);
    EXPECT_EQ(b.gm().CurrentSP, first);

    b.enemies()[0]->die(false, false);
    EXPECT_EQ(b.gm().CurrentSP, second);
    EXPECT_EQ(b.gm().enemyNo(), 2) << "the kill that switches paths releases nobody";
    b.run(0.9f);
    EXPECT_EQ(b.alive(), 0);
    b.run(0.2f);
    ASSERT_EQ(b.alive(), 1) << "one enemy 1 s after the switch";
    const auto spawn = b.gm().SpawnPoint[second]->position();
    EXPECT_LT(glm::distance(b.enemies()[0]->transform().position(), spawn), 0.5f);

    b.enemies()[0]->die(false, false);
    b.run(0.1f);
    EXPECT_EQ(b.outcome(), "won");
    EXPECT_EQ(b.ui().tGOTitle->text(), "VICTORY");
    EXPECT_EQ(b.ui().EarnCoins, 3 * game::GameUI::kCoinsPerKill);
    EXPECT_EQ(b.gm().playerData.EnemyHits, 3);
    EXPECT_EQ(b.ui().achievementData.KillEnemy, 3);
    EXPECT_EQ(b.ui().achievementData.OskunKillEnemy, 3);
    EXPECT_EQ(b.ui().Mdata.KillEnemies, 3);
}

TEST(BattleRelease, TwoEnemiesNeverSwitchPaths) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 2);
    b.begin();
    b.run(2.1f);
    const int first = b.gm().firstSP();
    b.enemies()[0]->die(false, false);
    EXPECT_EQ(b.gm().CurrentSP, first);
    EXPECT_EQ(b.gm().enemyNo(), 2);
}

TEST(BattleRelease, SeveralKindsAreShuffledOneKindKeepsItsOrder) {
    Battle b;
    b.gm().Levels = {game::LevelData{.LevelEnemies = {{.Prefab = "Enemy_Grunt", .EnemyCount = 6},
                                                      {.Prefab = "Enemy_Runner", .EnemyCount = 6}}}};
    b.begin();
    const auto& list = b.gm().levelEnemies();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "Enemy_Runner"), 6);
    std::vector<std::string> authored(6, "Enemy_Grunt");
    authored.insert(authored.end(), 6, "Enemy_Runner");
    EXPECT_NE(list, authored) << "a two-kind level should be shuffled (1 chance in 924 to fail by luck)";
}

TEST(BattleEnd, ASecondEndRequestIsIgnored) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 2);
    b.begin();
    b.run(2.1f);
    b.gm().GameComplete(false);
    // A burning enemy dying after the loss books the last kill.
    b.gm().KillEnemy(10, true, false);
    b.gm().KillEnemy(10, true, false);
    b.run(0.6f);
    EXPECT_EQ(b.outcome(), "lost");
    EXPECT_EQ(b.ui().tGOTitle->text(), "TRY AGAIN");
}

TEST(BattleEnd, NoOneShootingLosesWithTheTowerAndTheHero) {
    Battle b;
    b.singleKindLevel("Enemy_Brute", 4);
    b.begin();
    const int hero = b.gm().CurrentPlayer;
    ASSERT_TRUE(b.runUntil([&] { return b.gm().battleEnded(); }, 240.0f));
    b.run(0.6f);
    EXPECT_EQ(b.outcome(), "lost");
    EXPECT_LE(b.towerHealth(), 0.0f);
    EXPECT_FALSE(b.gm().Tower->activeSelf());
    EXPECT_TRUE(b.gm().TowerPS->activeSelf());
    EXPECT_FALSE(b.gm().Players[hero]->activeSelf());
    EXPECT_TRUE(b.gm().PlayersRagdoll[hero]->activeSelf());
    EXPECT_FALSE(b.gm().IsCanShoot);

    // Nothing walks or drains once the battle is over. Those at the tower stand
    // still anyway, so two walkers join them on the path, one of them frozen.
    const glm::vec3 spawn = b.gm().SpawnPoint[b.gm().CurrentSP]->position();
    for (const float x : {0.0f, 2.0f}) b.scene().instantiate("Enemy_Brute", spawn + glm::vec3(x, 0, 0));
    b.engine().frame(kFrame);
    auto standing = b.enemies();
    std::vector<game::EnemyManager*> walkers;
    for (auto* e : standing)
        if (!e->IsReachToTower) walkers.push_back(e);
    ASSERT_GE(walkers.size(), 2u);
    walkers[0]->freeze = true;
    const float lives = walkers[0]->lives;
    std::vector<glm::vec3> where;
    for (auto* e : standing) where.push_back(e->transform().position());
    b.run(2.0f);
    for (std::size_t i = 0; i < standing.size(); ++i)
        EXPECT_EQ(standing[i]->transform().position(), where[i]);
    EXPECT_EQ(walkers[0]->lives, lives) << "a frozen enemy drained after the end";
}

TEST(BattleEnd, ADriverKillingEachReleasedEnemyWinsTheDay) {
    Battle b;
    game::MenuManager::SelectedLevel = 11;  // a day with every walking kind and a bomber
    b.begin();
    const int total = b.gm().totalEnemy();
    ASSERT_GT(total, 3);
    int kills = 0;
    const bool ended = b.runUntil(
        [&] {
            for (auto* e : b.enemies())
                if (!e->dead()) {
                    e->die(false, false);
                    ++kills;
                }
            for (auto* bomber : b.bombers()) {
                b.gm().KillEnemy(10, true, false);
                eng::Destroy(bomber->gameObject());
                ++kills;
            }
            return b.gm().battleEnded();
        },
        120.0f);
    ASSERT_TRUE(ended);
    b.run(0.6f);
    EXPECT_EQ(b.outcome(), "won");
    EXPECT_EQ(kills, total);
    EXPECT_EQ(b.ui().EarnCoins, total * game::GameUI::kCoinsPerKill);
    EXPECT_GT(b.towerHealth(), 0.99f);
}

TEST(BattleLevels, ADayPastTheLastPlaysTheLastLevel) {
    Battle b;
    const int last = static_cast<int>(b.gm().Levels.size()) - 1;
    game::MenuManager::SelectedLevel = last + 5;
    b.begin();
    EXPECT_EQ(b.gm().CurrentLevel, last);
    EXPECT_EQ(b.gm().totalEnemy(), b.gm().Levels[last].TotalEnemy());
}

TEST(BattleTraps, LayingTakingBackAndOnePerPath) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().playerData.weapon.Traps = {0, 2, 1};
    b.gm().playerData.ExperienceLevel = 5;  // both kinds unlocked on the trap bar
    b.begin();
    ASSERT_TRUE(b.shows("BeforeGameScreen"));
    EXPECT_FALSE(b.ui().IsGamePlaying);
    auto& gm = b.gm();
    const int first = gm.firstSP();
    EXPECT_TRUE(gm.TrapParticle[first]->activeSelf());

    gm.PlaceTrap(1);
    EXPECT_TRUE(gm.TrapRock[first]->activeSelf());
    EXPECT_TRUE(b.ui().RemoveTrapBtn->activeSelf());
    EXPECT_FALSE(gm.TrapParticle[first]->activeSelf());
    EXPECT_EQ(gm.playerData.weapon.Traps[1], 1);
    // A second trap on the same path would be lost: it lays nothing and takes nothing.
    gm.PlaceTrap(2);
    EXPECT_FALSE(gm.TrapBomb[first]->activeSelf());
    EXPECT_EQ(gm.playerData.weapon.Traps[2], 1);

    gm.NextTrapPath();
    const int other = gm.CurrentSP;
    EXPECT_NE(other, first);
    EXPECT_FALSE(b.ui().RemoveTrapBtn->activeSelf());
    EXPECT_TRUE(gm.TrapParticle[other]->activeSelf());
    gm.NextTrapPath();
    EXPECT_TRUE(b.ui().RemoveTrapBtn->activeSelf()) << "back on the path with the trap";

    gm.RemoveTrap();
    EXPECT_FALSE(gm.TrapRock[first]->activeSelf());
    EXPECT_EQ(gm.playerData.weapon.Traps[1], 2) << "the trap went back to the inventory";
    EXPECT_TRUE(gm.TrapParticle[first]->activeSelf());
    gm.RemoveTrap();
    EXPECT_EQ(gm.playerData.weapon.Traps[1], 2) << "no more back than was laid";

    gm.BtnPlayGame();
    EXPECT_TRUE(b.ui().IsGamePlaying);
    EXPECT_FALSE(b.shows("BeforeGameScreen"));
    b.run(2.1f);
    EXPECT_EQ(b.alive(), 1);
}

TEST(BattleStrike, TheFlashWarmsAndBrightensTheLightThenBackWithABoltAndAShake) {
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    b.run(0.6f);  // the camera has settled on its station
    auto& sun = *b.gm().light;
    const float before = sun.intensity();
    const glm::vec4 colour = sun.color();
    const glm::quat still = b.gm().MainCam->rotation();
    b.gm().StrikeArrowFire();
    EXPECT_NE(b.scene().find("Fx_LightningStrike"), nullptr);
    b.run(0.25f);
    EXPECT_GT(glm::angle(b.gm().MainCam->rotation() * glm::inverse(still)), glm::radians(0.5f)) << "the camera shakes";
    b.run(0.2f);
    EXPECT_GT(sun.intensity(), before * 1.3f) << "brighter";
    EXPECT_LE(sun.intensity(), before * 1.5f + 1e-3f) << "by at most half again";
    EXPECT_LT(sun.color().z, 0.8f) << "warmer";
    b.run(0.15f);
    EXPECT_LT(glm::angle(b.gm().MainCam->rotation() * glm::inverse(still)), glm::radians(0.01f)) << "and settles";
    b.run(0.6f);
    EXPECT_NEAR(sun.intensity(), before, 1e-3f);
    EXPECT_EQ(sun.color(), colour) << "the sun's own colour back";
}

TEST(BattleDeterminism, TheSameSeedPlaysTheSameBattle) {
    // What a battle looks like after a while: the paths, the order of the kinds,
    // where every enemy stands and how much of the tower is left.
    const auto play = [](std::uint64_t seed) {
        Battle b(seed);
        game::MenuManager::SelectedLevel = 11;  // several kinds, shuffled
        b.begin();
        b.run(25.0f);
        std::vector<float> trace{float(b.gm().firstSP()), float(b.gm().secondSP()), b.towerHealth()};
        for (const auto& kind : b.gm().levelEnemies()) trace.push_back(float(std::hash<std::string>{}(kind) % 1000));
        for (auto* e : b.enemies())
            for (int i = 0; i < 3; ++i) trace.push_back(e->transform().position()[i]);
        return trace;
    };
    const auto first = play(42);
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(play(42), first);
}

TEST_F(LinesOfFire, TheAttackSpotsFollowThePathInPlayOneBehindTheOther) {
    auto& gm = battle.gm();
    eng::GameObject& stand = battle.scene().createObject("stand");
    // Path 0 last: the spots are laid out there and must come back.
    for (const int path : {1, 2, 0}) {
        SCOPED_TRACE(path);
        turnTo(path);
        gm.SetEnemyTowerPos(stand);
        const glm::vec3 first = gm.EnemyTowerPos1->position();
        const glm::vec3 later = gm.EnemyTowerPos2->position();
        EXPECT_LT(offPlane(first), kBodyPart);
        EXPECT_LT(offPlane(later), kBodyPart);
        const glm::vec3 approach = gm.EnemyTargetTrans[path]->position();
        EXPECT_LT(glm::distance(first, approach), 2.0f) << "at the gate";
        EXPECT_GT(inFront(later), inFront(first) + 0.5f) << "the later ones stand behind the first";
        EXPECT_NEAR(first.y, approach.y, 1e-4f) << "on the ground";
    }
}

// --- the end of the battle, the shooting gate, the enemies at the tower after the switch ---

namespace {

enum class Open { Nothing, RefillDialog, WeaponScreen, TrapShop, Pause };

struct EndCase {
    const char* name;
    int arrowsHeld;  // normal arrows, the only kind held
    Open open;       // the dialog open when the last enemy dies
};
[[maybe_unused]] void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

using BattleDecided = battletest::BattleCases<EndCase>;

}  // namespace

// The last enemy dies while the player holds a draw and maybe has a dialog
// open; the draw is released after the end. No shot leaves, no dialog stays or
// opens, the results count to their end at time scale 1 and write everything.
TEST_P(BattleDecided, FiresNothingClosesItsDialogsAndTheResultsFinishAndWrite) {
    const EndCase& c = GetParam();
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 1);
    b.gm().playerData.weapon.Arrows = {c.arrowsHeld, 0, 0, 0, 0, 0};
    b.gm().playerData.Coins = 500;
    const int pointsBefore = b.gm().playerData.ExperiencePoints;
    b.begin();
    ASSERT_TRUE(b.runUntil([&] { return b.alive() == 1; }, 5.0f));

    mouse(b, eng::PointerEvent::Type::Down, kField);
    mouse(b, eng::PointerEvent::Type::Move, kField + glm::vec2(0, 20));
    ASSERT_TRUE(archer(b).IsTouchDown) << "the draw is held";

    switch (c.open) {
        case Open::Nothing: break;
        case Open::RefillDialog: b.ui().OpenArrowScreen(0); break;
        case Open::WeaponScreen: tap(b, "GamePlayScreen/BtnWeapon"); break;
        case Open::TrapShop: b.ui().trapGames[1]->OpenTrapStore(); break;
        case Open::Pause: tap(b, "GamePlayScreen/BtnPause"); break;
    }
    game::EnemyManager* last = b.enemies().front();
    const int points = last->XpPoints;
    last->die(false, false);  // an arrow already in flight strikes it
    b.engine().frame(kFrame);
    ASSERT_TRUE(b.gm().battleEnded());
    mouse(b, eng::PointerEvent::Type::Up, kField + glm::vec2(0, 20));

    for (const char* dialog : {"RefillArrowScreen", "ArrowScreen", "TrapGameStore", "PauseScreen"})
        EXPECT_FALSE(b.shows(dialog)) << dialog << " is still open over the results";
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_EQ(arrowsInScene(b), 0) << "a shot left after the battle was decided";
    EXPECT_EQ(b.gm().playerData.ArrowFire, 0);

    ASSERT_TRUE(b.runUntil([&] { return b.ui().results.saved(); }, 20.0f)) << "the results never finished";
    b.run(1.0f);
    EXPECT_EQ(b.outcome(), "won");
    EXPECT_EQ(b.ui().GameCompleteBTNsTF->anchoredPosition().y, 0.0f) << "the buttons did not slide in";
    const game::PlayerData saved = stored();
    EXPECT_EQ(saved.Coins, 500 + game::GameUI::kCoinsPerKill);
    EXPECT_EQ(saved.ExperiencePoints, pointsBefore + points);
    EXPECT_EQ(saved.CurrentLevel, 1);
    EXPECT_EQ(saved.weapon.Arrows[0], c.arrowsHeld);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().KillEnemies, 1);
    EXPECT_FALSE(b.shows("RefillArrowScreen"));
}

INSTANTIATE_TEST_SUITE_P(
    AtTheEnd, BattleDecided,
    ::testing::Values(EndCase{"LastArrowNoDialog", 1, Open::Nothing}, EndCase{"ArrowsLeftNoDialog", 40, Open::Nothing},
                      EndCase{"LastArrowRefillDialog", 1, Open::RefillDialog},
                      EndCase{"ArrowsLeftRefillDialog", 40, Open::RefillDialog},
                      EndCase{"LastArrowWeaponScreen", 1, Open::WeaponScreen},
                      EndCase{"ArrowsLeftWeaponScreen", 40, Open::WeaponScreen},
                      EndCase{"LastArrowTrapShop", 1, Open::TrapShop}, EndCase{"ArrowsLeftTrapShop", 40, Open::TrapShop},
                      EndCase{"LastArrowPause", 1, Open::Pause}, EndCase{"ArrowsLeftPause", 40, Open::Pause}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Once decided, the battle's dialogs refuse to open: a dialog opened now would
// stop game time under the results.
TEST(BattleDecidedDialogs, RefuseToOpen) {
    eng::Input::reset();
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 1);
    b.begin();
    ASSERT_TRUE(b.runUntil([&] { return b.alive() == 1; }, 5.0f));
    b.enemies().front()->die(false, false);
    b.engine().frame(kFrame);
    ASSERT_TRUE(b.gm().battleEnded());

    b.ui().OpenArrowScreen(0);
    b.ui().BtnWeapon();
    b.ui().BtnPause();
    b.ui().trapGames[1]->OpenTrapStore();
    for (const char* dialog : {"RefillArrowScreen", "ArrowScreen", "TrapGameStore", "PauseScreen"})
        EXPECT_FALSE(b.shows(dialog)) << dialog;
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_FALSE(b.gm().IsCanShoot);
}

// While traps are laid the arrow bar is hidden and nothing may be shot; "FIGHT" opens the gate.
TEST(ShootingGate, ShutWhileTrapsAreLaidOpenAtFight) {
    eng::Input::reset();
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().playerData.weapon.Traps = {0, 1, 0};
    b.gm().playerData.weapon.Arrows = {40, 0, 0, 0, 0, 0};
    b.begin();
    b.run(0.5f);
    ASSERT_TRUE(b.shows("BeforeGameScreen"));
    EXPECT_FALSE(b.gm().IsCanShoot);

    const auto shoot = [&] {
        mouse(b, eng::PointerEvent::Type::Down, kField);
        mouse(b, eng::PointerEvent::Type::Move, kField + glm::vec2(0, 20));
        b.engine().frame(kFrame);
        mouse(b, eng::PointerEvent::Type::Up, kField + glm::vec2(0, 20));
    };
    shoot();
    EXPECT_EQ(arrowsInScene(b), 0);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 40);

    tap(b, "BtnPlay");
    EXPECT_TRUE(b.gm().IsCanShoot);
    b.run(1.0f);
    shoot();
    EXPECT_EQ(arrowsInScene(b), 1);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 39);
}

// --- the enemies at the tower after the path switch ---

namespace {

// The bends (degrees) whose prediction line passes within `reach` of the chest
// of `enemy`, swept over the archer's whole range one degree apart.
std::vector<int> bendsThatReach(Battle& b, game::EnemyManager& enemy, float reach) {
    game::PlayerManager& a = archer(b);
    eng::Transform* chest = enemy.transform().findDeep(game::EnemyManager::kChest);
    EXPECT_NE(chest, nullptr);
    std::vector<int> out;
    if (!chest) return out;
    mouse(b, eng::PointerEvent::Type::Down, kField);
    for (int bend = -static_cast<int>(a.minAimRotation); bend <= static_cast<int>(a.maxAimRotation); ++bend) {
        mouse(b, eng::PointerEvent::Type::Move, kField + glm::vec2(0, a.dragForBend(static_cast<float>(bend))));
        b.engine().frame(kFrame);  // the line of a frame follows the bend of the frame before
        for (const glm::vec3& p : a.lineRenderer->positions())
            if (glm::distance(p, chest->position()) < reach) {
                out.push_back(bend);
                break;
            }
    }
    // Cancelled, the draw ends without a shot.
    mouse(b, eng::PointerEvent::Type::Cancel, kField);
    return out;
}

}  // namespace

// The first enemy reaches the tower, the rest die on the way until the battle
// switches paths: every enemy at the tower must stay within the archer's reach.
TEST(PathSwitch, EnemiesAtTheTowerStayWithinTheArchersReach) {
    std::set<std::pair<int, int>> pathPairs;
    for (std::uint64_t seed = 1; seed <= 12 && pathPairs.size() < 4; ++seed) {
        eng::Input::reset();
        Battle b(seed);
        b.singleKindLevel("Enemy_Grunt", 6);
        b.gm().playerData.weapon.Arrows = {40, 0, 0, 0, 0, 0};
        b.begin();
        const std::pair<int, int> pair{b.gm().firstSP(), b.gm().secondSP()};
        if (!pathPairs.insert(pair).second) continue;
        SCOPED_TRACE("paths " + std::to_string(pair.first) + " then " + std::to_string(pair.second));

        ASSERT_TRUE(b.runUntil([&] { return !b.enemies().empty() && b.enemies().front()->IsReachToTower; }, 60.0f));
        const eng::Ref<game::EnemyManager> first = b.enemies().front();
        // The others die on the way until the path switches.
        ASSERT_TRUE(b.runUntil(
            [&] {
                for (auto* e : b.enemies())
                    if (!e->IsReachToTower) e->die(false, false);
                return b.gm().CurrentSP != pair.first;
            },
            60.0f));
        b.run(1.5f);  // the camera, the archer and the enemies at the tower turn to the new path
        ASSERT_TRUE(first);
        ASSERT_FALSE(first->dead());
        EXPECT_FALSE(bendsThatReach(b, *first, 1.0f).empty()) << "no bend reaches the enemy at the tower";
    }
    EXPECT_EQ(pathPairs.size(), 4u) << "every pair of paths a battle can draw";
}
