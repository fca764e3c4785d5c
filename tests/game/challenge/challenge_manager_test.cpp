// The challenge director in the real "Challenge" scene: shots through the real
// input (the archer's press, drag and release), kills as an arrow's kill calls
// them on the enemy, buttons tapped through the event system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/SkullMenBomb.h"
#include "game/challenge/ChallengeManager.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

game::ChallengeData challengeOf(const std::string& kind, int enemies, int arrows, int winCoin = 40) {
    return game::ChallengeData{.WinCoin = winCoin,
                               .TotalArrow = arrows,
                               .ArrowPrefab = "Arrow_Normal",
                               .Enemies = {{.Prefab = kind, .EnemyCount = enemies}}};
}

// One challenge in the "Challenge" scene, on a fresh in-memory profile.
class Challenge {
public:
    explicit Challenge(game::ChallengeData data, game::XpLevels xp = {{0, 1000, 2000}}) : data_(std::move(data)), xp_(std::move(xp)) {
        previousStore_ = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        game::registerContent();
        if (!game::Design::loaded()) {
            std::string error;
            EXPECT_TRUE(game::Design::load(game::Design::defaultDir(), &error)) << error;
        }
        eng::Input::reset();
        game::MenuManager::SelectedChallenge = 0;
        engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{.seed = 3});
        load();
    }
    ~Challenge() {
        engine_.reset();
        eng::Input::reset();
        eng::Time::timeScale = 1.0f;
        game::MenuManager::IsChallengeMode = false;
        (void)eng::PreferenceStore::setCurrent(std::move(previousStore_));
    }
    Challenge(const Challenge&) = delete;
    Challenge& operator=(const Challenge&) = delete;

    // The scene as loaded now, with this test's records, through its first frame.
    void load() {
        EXPECT_TRUE(eng::SceneManager::loadNow("Challenge"));
        wire();
    }
    void wire() {
        cm().ChaData = {data_};
        cm().XpData = xp_;
        frame();
    }

    game::ChallengeManager& cm() { return *game::ChallengeManager::Instance; }
    eng::Scene& scene() { return engine_->scene(); }
    eng::Engine& engine() { return *engine_; }
    void frame() { engine_->frame(kFrame); }
    void run(float seconds) { engine_->runSeconds(seconds, kFrame); }
    bool runUntil(const std::function<bool()>& done, float seconds) {
        return engine_->runUntil(done, static_cast<int>(seconds / kFrame) + 1, kFrame);
    }

    // The live enemy (walking or bomber), or null.
    eng::GameObject* enemy() {
        for (auto* root : scene().roots()) {
            if (eng::gone(*root)) continue;  // parked copies built ahead included
            if (auto* e = root->getComponent<game::EnemyManager>(); e && !e->dead()) return root;
            if (auto* b = root->getComponent<game::SkullMenBomb>(); b && !b->done()) return root;
        }
        return nullptr;
    }
    bool waitForEnemy() { return runUntil([&] { return enemy() && cm().IsCanShoot; }, 5.0f); }
    // Kills the live walking enemy as a killing arrow does.
    void kill() {
        auto* e = enemy();
        ASSERT_NE(e, nullptr);
        auto* walker = e->getComponent<game::EnemyManager>();
        points_ += walker->XpPoints;  // a kill at the first hit brings the kind's whole points
        walker->hit(true);
        frame();
    }
    // The experience points of the enemies kill() killed.
    [[nodiscard]] int points() const { return points_; }

    // One shot through the pointer, high over the field so that it strikes nothing.
    void shoot() {
        const glm::vec2 at{640.0f, 216.0f};
        send(eng::PointerEvent::Type::Down, at);
        send(eng::PointerEvent::Type::Move, at + glm::vec2(0, -300));
        frame();
        send(eng::PointerEvent::Type::Up, at + glm::vec2(0, -300));
        run(0.6f);  // past the archer's cool-down
    }
    void send(eng::PointerEvent::Type type, glm::vec2 at) {
        eng::Input::queue({.type = type, .fingerId = eng::Input::kMouse, .position = at});
        frame();
    }
    void tap(const std::string& path) {
        eng::GameObject* go = scene().find(path);
        ASSERT_NE(go, nullptr) << "no object " << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path << " is hidden";
        const glm::vec2 at = eng::ui::placementOf(*go).screenCenter();
        send(eng::PointerEvent::Type::Down, at);
        send(eng::PointerEvent::Type::Up, at);
    }
    std::string text(const eng::Ref<eng::ui::Text>& t) { return t ? t->text() : "<none>"; }
    bool waitForSave() { return runUntil([&] { return cm().saved(); }, 30.0f); }

private:
    game::ChallengeData data_;
    game::XpLevels xp_;
    int points_ = 0;
    std::unique_ptr<eng::PreferenceStore> previousStore_;
    std::unique_ptr<eng::Engine> engine_;
};

bool completedFlag(int id) {
    const auto flags = game::PlayerConfig::GetChallengesData().IsCompleted;
    return id < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(id)];
}

TEST(ChallengeManager, ThreeEnemiesWonWithOneArrowEachPayTheCoinsOneByOne) {
    // The coins outlast the points: 300 frames of coins against 30 points.
    game::ChallengeData data = challengeOf("Enemy_Grunt", 3, 3, 300);
    data.ArrowPrefab = "Arrow_Explosion";  // the challenge's kind replaces the archer's
    Challenge c(data);
    EXPECT_EQ(c.text(c.cm().tEnemyCount), "3");
    EXPECT_EQ(c.text(c.cm().tArrrow), "3");
    EXPECT_EQ(c.cm().Player->getComponent<game::PlayerManager>()->arrow, "Arrow_Explosion");
    EXPECT_EQ(c.enemy(), nullptr) << "the first enemy comes after 1 s";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c.waitForEnemy()) << "enemy " << i;
        c.shoot();
        c.kill();
    }
    EXPECT_EQ(c.text(c.cm().tArrrow), "0");
    EXPECT_EQ(c.text(c.cm().tEnemyCount), "3") << "the enemy label keeps the start's number";
    ASSERT_TRUE(c.cm().decided());
    EXPECT_TRUE(c.cm().won());
    EXPECT_TRUE(completedFlag(0)) << "the win is marked before the counts";
    EXPECT_EQ(c.text(c.cm().tGOTitle), "VICTORY");

    std::vector<int> shown;
    ASSERT_TRUE(c.runUntil([&] {
        const int v = std::stoi(c.text(c.cm().tCoins));
        if (shown.empty() || shown.back() != v) shown.push_back(v);
        return c.cm().saved();
    }, 30.0f));
    ASSERT_GE(shown.size(), 300u);
    for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_EQ(shown[i] - shown[i - 1], 1) << "at " << i;
    EXPECT_EQ(c.text(c.cm().tGOMsg), "EARNED COINS");

    const game::PlayerData stored = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.Coins, 100 + 300);
    EXPECT_EQ(stored.ExperiencePoints, c.points());
    EXPECT_EQ(stored.ArrowFire, 3);
    EXPECT_EQ(stored.EnemyHits, 3);
    const game::MissionData missions = game::PlayerConfig::GetMissionData();
    EXPECT_EQ(missions.ArrowShoot, 3);
    EXPECT_EQ(missions.KillEnemies, 3);
    EXPECT_TRUE(c.scene().find("ChWinBtns")->activeInHierarchy());
    EXPECT_FALSE(c.scene().find("ChLoseBtns")->activeInHierarchy());
}

TEST(ChallengeManager, TheLastArrowMissingLosesTwoSecondsLaterKeepingEarlierKillsPoints) {
    Challenge c(challengeOf("Enemy_Grunt", 2, 2));
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();
    c.kill();
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();  // 0.6 s of the grace gone
    EXPECT_FALSE(c.cm().IsCanShoot) << "shooting stops with the arrows";
    c.run(1.2f);
    EXPECT_FALSE(c.cm().decided()) << "the last arrow may still kill";
    c.run(0.3f);
    ASSERT_TRUE(c.cm().decided());
    EXPECT_FALSE(c.cm().won());
    EXPECT_EQ(c.text(c.cm().tGOTitle), "CHALLENGE FAIL");
    ASSERT_TRUE(c.waitForSave());
    const game::PlayerData stored = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.Coins, 100) << "a loss pays nothing";
    EXPECT_EQ(stored.ExperiencePoints, c.points()) << "the first kill's points stay";
    EXPECT_FALSE(completedFlag(0));
    EXPECT_TRUE(c.scene().find("ChLoseBtns")->activeInHierarchy());
}

struct GraceCase {
    const char* name;
    bool killInTime;
    bool won;
};

class ChallengeGrace : public ::testing::TestWithParam<GraceCase> {};

TEST_P(ChallengeGrace, TheLastArrowKillingANonLastEnemyLeavesTwoSecondsForTheNext) {
    Challenge c(challengeOf("Enemy_Grunt", 3, 2));
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();
    c.kill();
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();
    c.kill();  // the last arrow's kill releases the third enemy at once
    ASSERT_NE(c.enemy(), nullptr);
    EXPECT_TRUE(c.cm().IsCanShoot);
    c.shoot();
    EXPECT_EQ(c.text(c.cm().tArrrow), "-1") << "shots in the grace go below zero";
    EXPECT_EQ(c.cm().arrowsFired(), 3);
    if (GetParam().killInTime) c.kill();
    c.run(1.0f);
    ASSERT_TRUE(c.cm().decided());
    EXPECT_EQ(c.cm().won(), GetParam().won);
    ASSERT_TRUE(c.waitForSave());
    EXPECT_EQ(completedFlag(0), GetParam().won);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChallengeGrace,
                         ::testing::Values(GraceCase{"killed", true, true}, GraceCase{"alive", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChallengeManager, PointsCrossingTwoThresholdsRaiseTheLevelTwice) {
    // Thresholds set by the points two kills bring, whatever a grunt is worth.
    const auto twoKills = [] {
        Challenge probe(challengeOf("Enemy_Grunt", 1, 1));
        EXPECT_TRUE(probe.waitForEnemy());
        return 2 * probe.enemy()->getComponent<game::EnemyManager>()->XpPoints;
    }();
    ASSERT_GE(twoKills, 4);
    const int first = twoKills / 4, second = twoKills / 2 + 1;
    Challenge c(challengeOf("Enemy_Grunt", 2, 2), game::XpLevels{{0, first, second, 10 * twoKills}});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(c.waitForEnemy());
        c.shoot();
        c.kill();
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(c.runUntil([&] {
        const std::string t = c.text(c.cm().tNextLevelPoints);
        if (!t.empty() && (lines.empty() || lines.back() != t)) lines.push_back(t);
        return c.cm().saved();
    }, 30.0f));
    EXPECT_EQ(c.cm().levelUps(), 2);
    const auto next = [](int points) { return "Next Level Points : " + std::to_string(points); };
    EXPECT_EQ(lines, (std::vector<std::string>{next(first), next(second), next(10 * twoKills)}));
    const game::PlayerData stored = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.ExperienceLevel, 2);
    EXPECT_EQ(stored.ExperiencePoints, twoKills);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().NewLeves, 2);
}

TEST(ChallengeManager, ASecondWinAfterRestartPaysAgainAndKeepsTheFlag) {
    Challenge c(challengeOf("Enemy_Grunt", 1, 1));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(c.waitForEnemy());
        c.shoot();
        c.kill();
        ASSERT_TRUE(c.waitForSave());
        c.run(1.0f);  // the buttons slide in
        EXPECT_TRUE(completedFlag(0));
        EXPECT_EQ(game::PlayerConfig::GetPlayerData().Coins, 100 + 40 * (round + 1));
        if (round == 0) {
            c.tap("ChWinBtns/BtnRestart");
            EXPECT_EQ(eng::SceneManager::activeSceneName(), "Challenge");
            c.wire();
        }
    }
}

class ChallengeTower : public ::testing::TestWithParam<const char*> {};

TEST_P(ChallengeTower, AnEnemyReachingTheTowerLosesAtOnceAndLaterRequestsChangeNothing) {
    Challenge c(challengeOf(GetParam(), 2, 5));
    ASSERT_TRUE(c.waitForEnemy());
    const eng::Ref<eng::GameObject> walker = c.enemy();
    const auto arrived = [&] {
        if (!walker) return true;  // the bomber blows up at the tower
        auto* e = walker->getComponent<game::EnemyManager>();
        return e && e->IsReachToTower;
    };
    ASSERT_TRUE(c.runUntil([&] { return arrived() || c.cm().decided(); }, 40.0f));
    EXPECT_TRUE(arrived());
    EXPECT_TRUE(c.cm().decided()) << "decided in the frame of the arrival";
    EXPECT_FALSE(c.cm().won());
    EXPECT_EQ(c.cm().TotalArrow, 5);
    EXPECT_EQ(c.text(c.cm().tGOTitle), "CHALLENGE FAIL");
    // A kill reported after the loss is no kill of the challenge.
    c.cm().KillEnemy(50);
    c.cm().ChallengeComplete(true);
    ASSERT_TRUE(c.waitForSave());
    EXPECT_EQ(c.cm().kills(), 0);
    EXPECT_FALSE(completedFlag(0));
    const game::PlayerData stored = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.Coins, 100);
    EXPECT_EQ(stored.ExperiencePoints, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChallengeTower, ::testing::Values("Enemy_Runner", "Enemy_Skirmisher", "Bomber"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ChallengeManager, TheArrowsOutCheckFindingTheEnemyAtTheTowerChangesNothing) {
    // The tower arrival decides first; the check, 2 s after the last shot, comes later.
    Challenge c(challengeOf("Enemy_Runner", 1, 1));
    ASSERT_TRUE(c.runUntil([&] {
        auto* e = c.enemy();
        return e && e->getComponent<game::EnemyManager>()->IsReachToTower;
    }, 40.0f));
    ASSERT_TRUE(c.cm().decided());
    c.cm().ArrowFire();  // the arrows run out only now
    c.run(2.5f);
    ASSERT_TRUE(c.waitForSave());
    EXPECT_FALSE(c.cm().won());
}

struct LeaveCase {
    const char* button;
    const char* scene;
};

class ChallengeLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(ChallengeLeave, RestartAndHomeFromThePauseSaveNothing) {
    Challenge c(challengeOf("Enemy_Grunt", 3, 3));
    const game::PlayerData before = game::PlayerConfig::GetPlayerData();
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();
    c.kill();
    c.tap("GameplayScreen/BtnPause");
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_TRUE(c.scene().find("PauseScreen")->activeInHierarchy());
    c.tap(std::string("PauseScreen/card/") + GetParam().button);
    EXPECT_EQ(eng::SceneManager::activeSceneName(), GetParam().scene);
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_EQ(game::PlayerConfig::GetPlayerData(), before);
    EXPECT_EQ(game::PlayerConfig::GetMissionData().ArrowShoot, 0);
    EXPECT_FALSE(completedFlag(0));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ChallengeLeave,
                         ::testing::Values(LeaveCase{"BtnRestart", "Challenge"}, LeaveCase{"BtnHome", "Menu"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(ChallengeManager, AStoredListLongerThanTheChallengesKeepsItsExtraEntries) {
    Challenge c(challengeOf("Enemy_Grunt", 1, 1));
    game::ChallengesData stored;
    stored.IsCompleted.assign(20, false);
    stored.IsCompleted[15] = true;
    game::PlayerConfig::SetChallengesData(stored);
    ASSERT_TRUE(c.waitForEnemy());
    c.shoot();
    c.kill();
    const auto flags = game::PlayerConfig::GetChallengesData().IsCompleted;
    ASSERT_EQ(flags.size(), 20u);
    EXPECT_TRUE(flags[0]);
    EXPECT_TRUE(flags[15]);
}

}  // namespace
