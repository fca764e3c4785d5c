// A battle's enemies come from the scene's pool: a dead one's copy walks again,
// and whoever held it sees it gone while it is parked.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/ObjectPool.h"
#include "engine/ui/Graphic.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemySlider.h"

namespace battletest {
namespace {

using game::EnemyManager;

// Three grunts: the first two on one path, the third, 1 s after the path
// switches, on the other (a copy parked by then is taken again).
struct ThreeGrunts {
    Battle b;
    int first = 0;
    ThreeGrunts() {
        b.singleKindLevel("Enemy_Grunt", 3);
        b.begin();
        b.run(2.1f);
        first = b.gm().firstSP();
    }
    game::EnemySlider& marker(int path) { return *b.ui().EnemyOnMap[static_cast<std::size_t>(path)]; }
};

TEST(EnemyPool, TheMapMarkerHidesWhenItsEnemyIsParked) {
    ThreeGrunts t;
    ASSERT_EQ(t.b.alive(), 1);
    t.b.enemies()[0]->die(false, false);
    t.b.run(0.05f);
    ASSERT_EQ(t.b.alive(), 1);
    game::EnemySlider& marker = t.marker(t.first);
    ASSERT_TRUE(marker.isEnemy()) << "it follows the second enemy";
    eng::GameObject& second = t.b.enemies()[0]->gameObject();
    t.b.enemies()[0]->die(false, false);  // switches paths: nobody follows on this one
    t.b.run(0.1f);
    ASSERT_TRUE(t.b.scene().findSystem<eng::ObjectPool>()->owns(second));
    EXPECT_FALSE(second.activeSelf()) << "parked, not destroyed";
    EXPECT_FALSE(marker.isEnemy());
    EXPECT_FALSE(marker.HandleImage->gameObject().activeSelf()) << "the handle hides";
}

TEST(EnemyPool, ADeadEnemysCopyWalksAgainAsAFreshOne) {
    ThreeGrunts t;
    auto& pool = *t.b.scene().findSystem<eng::ObjectPool>();
    // What a life can leave on an enemy: a burn, a frost, a stuck arrow, lost
    // lives. Both of the first two carry it, whichever copy comes back.
    const auto scar = [&](EnemyManager& e) {
        e.HitByFireArrow();
        e.freeze = true;
        e.lives = 3;
        auto& arrow = t.b.scene().createObject("Arrow_Normal", e.transform().findDeep("chest"));
        arrow.setTag(game::kArrowTag);
        e.die(false, false);
    };
    EnemyManager& one = *t.b.enemies()[0];
    scar(one);
    t.b.run(0.05f);
    EnemyManager& two = *t.b.enemies()[0];
    scar(two);
    t.b.run(1.2f);
    ASSERT_EQ(t.b.alive(), 1);
    ASSERT_GE(pool.reused(), 1) << "the third enemy is a parked copy";
    EnemyManager& again = *t.b.enemies()[0];
    EXPECT_TRUE(&again == &one || &again == &two);
    EXPECT_FALSE(eng::gone(again.gameObject()));
    // Set against a copy built now, standing where it stands.
    eng::GameObject* built = t.b.scene().instantiate("Enemy_Grunt", again.transform().position(),
                                                     again.transform().rotation());
    ASSERT_NE(built, nullptr);
    t.b.run(0.02f);
    const EnemyManager& fresh = *built->getComponent<EnemyManager>();
    const auto shows = [](const eng::Ref<eng::GameObject>& fx) { return fx && fx->activeSelf(); };
    const auto arrows = [](const EnemyManager& e) { return e.transform().findDeep("Arrow_Normal") != nullptr; };
    const struct {
        const char* what;
        float reused, fresh;
    } looks[] = {
        {"lives", again.lives, fresh.lives},
        {"dead", float(again.dead()), float(fresh.dead())},
        {"frozen", float(again.freeze || again.unfreezing), float(fresh.freeze || fresh.unfreezing)},
        {"frozen renderers", float(again.renderers.size()), float(fresh.renderers.size())},
        {"burning", float(shows(again.FirePE)), float(shows(fresh.FirePE))},
        {"struck", float(shows(again.StrikePE)), float(shows(fresh.StrikePE))},
        {"health bar shown", float(shows(again.healthBar)), float(shows(fresh.healthBar))},
        {"at the tower", float(again.IsReachToTower), float(fresh.IsReachToTower)},
        {"arrow left in it", float(arrows(again)), float(arrows(fresh))},
        {"speed", again.currentSpeed(), fresh.currentSpeed()},
        {"non-lethal hits", float(again.totalArrow()), float(fresh.totalArrow())},
        {"body of a death", float(bool(again.newRagdoll())), float(bool(fresh.newRagdoll()))},
    };
    for (const auto& l : looks) EXPECT_EQ(l.reused, l.fresh) << l.what;
}

}  // namespace
}  // namespace battletest
