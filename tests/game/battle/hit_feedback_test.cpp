// What a hit answers with, in the frame it lands: the hit-stop, the white
// flash and the pops; and the tower bar's colours with the red edge.
#include "engine/core/Time.h"
#include "engine/render/Drawable.h"
#include "engine/ui/Graphic.h"
#include "ArcherKit.h"
#include "game/battle/HitFeedback.h"
#include "game/content/TemplateNames.h"

namespace archertest {
namespace {

using game::EnemyManager;
using game::HitFeedback;
using HitFeel = StillField;

// The weakest light over the enemy's body materials: the flash lifts all of
// them (not the health bar, which the hit itself brings up).
float leastEmissive(EnemyManager& enemy) {
    float least = 1.0f;
    for (auto* d : enemy.gameObject().getComponentsInChildren<eng::Drawable>()) {
        if (enemy.healthBar && d->transform().isChildOf(enemy.healthBar->transform())) continue;
        for (const auto& m : d->materials()) least = std::min({least, m.emissive().x, m.emissive().y, m.emissive().z});
    }
    return least;
}

int popsNamed(eng::Scene& scene, const char* name, const char* text) {
    int n = 0;
    eng::GameObject* layer = scene.find("HitPops");
    if (!layer) return 0;
    for (auto* t : layer->getComponentsInChildren<eng::ui::Text>())
        if (eng::Transform* pop = t->transform().parent();
            pop && pop->gameObject().name() == name && t->text() == text && !pop->gameObject().destroyPending())
            ++n;
    return n;
}

TEST_F(HitFeel, AHitStopsFlashesAndPopsInItsOwnFrameAndThenLetsGo) {
    const struct {
        const char* part;  // nullptr: the ground in front of the enemy
        bool felt, headshot;
    } cases[] = {{EnemyManager::kHead, true, true}, {EnemyManager::kChest, true, false},
                 {EnemyManager::kLegs, true, false}, {nullptr, false, false}};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part ? c.part : "ground");
        auto& enemy = enemyAt(kBrute, spot(i++));
        const eng::Ref<EnemyManager> ref = enemy;
        const float ownLight = leastEmissive(enemy);
        const glm::vec3 target = c.part ? partCentre(enemy, c.part) : enemy.transform().position() + glm::vec3(0, 0, -1.5f);
        const glm::vec3 from = c.part ? target + glm::vec3(0, 0, -10) : target + glm::vec3(0, 6, -8);
        const eng::Ref<game::Arrow> arrow = launch(game::templates::ArrowNormal, from, target);
        ASSERT_TRUE(untilStruck(arrow));
        // The frame the arrow stuck in has been drawn.
        ASSERT_TRUE(ref);
        EXPECT_FLOAT_EQ(eng::Time::hitStopSeconds, c.felt ? HitFeedback::kHitStopSeconds : 0.0f);
        if (c.felt) EXPECT_GE(leastEmissive(enemy), HitFeedback::kFlashEmissive) << "the enemy shows white";
        EXPECT_EQ(popsNamed(battle.scene(), "HeadshotPop", HitFeedback::kHeadshotText), c.headshot ? 1 : 0);

        const double before = eng::Time::time;
        frames(3);  // the stop's own frames: game time stands
        if (c.felt) EXPECT_NEAR(eng::Time::time, before, 1e-6);
        battle.run(0.2f);
        EXPECT_FLOAT_EQ(leastEmissive(enemy), ownLight) << "the flash gives the enemy its own light back";
        battle.run(1.0f);
        EXPECT_EQ(popsNamed(battle.scene(), "HeadshotPop", HitFeedback::kHeadshotText), 0) << "the pop is gone";
        eng::Destroy(enemy.gameObject());
        frame();
    }
}

TEST_F(HitFeel, AKillPopsItsCoinsBesideTheCounter) {
    battle.ui().SetEnemyText(2, true, 10);
    const std::string coins = "+" + std::to_string(game::GameUI::kCoinsPerKill);
    EXPECT_EQ(popsNamed(battle.scene(), "CoinPop", coins.c_str()), 1);
    battle.ui().SetEnemyText(2, false, 0);
    EXPECT_EQ(popsNamed(battle.scene(), "CoinPop", coins.c_str()), 1) << "a count without a kill pops nothing";
}

TEST_F(HitFeel, TheTowerBarTurnsYellowThenRedWithARedEdge) {
    battle.ui().IsGamePlaying = true;
    eng::ui::Image& bar = *battle.ui().TowerHealth;
    eng::GameObject* edge = battle.scene().find("LowHealthEdge");
    ASSERT_NE(edge, nullptr);
    const glm::vec4 green = bar.color();
    // (blow as a share of the tower, the bar's colour family, the edge shown)
    battle.ui().HitTower(0.2f);  // 0.8 left
    EXPECT_EQ(bar.color(), green);
    EXPECT_FALSE(edge->activeSelf());
    battle.ui().HitTower(0.3f);  // 0.5 left: yellow (red and green high, blue low)
    EXPECT_GT(bar.color().x, 0.8f);
    EXPECT_GT(bar.color().y, 0.6f);
    EXPECT_FALSE(edge->activeSelf());
    battle.ui().HitTower(0.3f);  // 0.2 left: red with the edge
    EXPECT_GT(bar.color().x, 0.8f);
    EXPECT_LT(bar.color().y, 0.4f);
    EXPECT_TRUE(edge->activeSelf());
}

TEST(DayBanner, EveryDayOpensWithItsNumberAndItsEnemiesThenClears) {
    EXPECT_EQ(HitFeedback::dayBannerText(1, 3), "DAY 1 \u00b7 3 enemies");
    EXPECT_EQ(HitFeedback::dayBannerText(12, 1), "DAY 12 \u00b7 1 enemy");
    battletest::Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().CurrentLevel = 0;
    b.begin();
    EXPECT_EQ(popsNamed(b.scene(), "DayBanner", "DAY 1 \u00b7 3 enemies"), 1);
    b.run(3.0f);
    EXPECT_EQ(popsNamed(b.scene(), "DayBanner", "DAY 1 \u00b7 3 enemies"), 0) << "gone once the enemies come";
}

}  // namespace
}  // namespace archertest
