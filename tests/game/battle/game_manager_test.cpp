// The battle director in the real "Game" scene: the end of a battle with a
// draw held or a dialog open, the shooting gate around trap laying, and the
// enemies at the tower after the path switch.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/battle/BattleInput.h"
#include "game/battle/TrapGame.h"
#include "game/battle/TrapGameStore.h"
#include "engine/render/LineRenderer.h"
#include "game/screens/ScreensFixture.h"

using namespace screenstest;
using namespace battletest;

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
    const float pixelsPerDegree = 10.0f / a.sensitivity;
    for (int bend = -static_cast<int>(a.minAimRotation); bend <= static_cast<int>(a.maxAimRotation); ++bend) {
        mouse(b, eng::PointerEvent::Type::Move, kField + glm::vec2(0, static_cast<float>(bend) * pixelsPerDegree));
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
