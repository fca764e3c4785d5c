// The freeze area in the real "Game" scene, among enemies standing still.
#include <algorithm>

#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "ArcherKit.h"
#include "game/battle/FreezeArea.h"
#include "game/content/Arrows.h"
#include "game/content/Effects.h"
#include "game/content/TemplateNames.h"

namespace archertest {
namespace {

namespace templates = game::templates;
using game::EnemyManager;

using Arrows = StillField;

TEST_F(Arrows, AFreezeAreaFreezesEachEnemyOnceAndPaintsItKeepingItsFormerColours) {
    auto& enemy = enemyAt(kBrute, spot(0));
    // An arrow stuck in it before the ice keeps its colours.
    const glm::vec3 chest = partCentre(enemy, EnemyManager::kChest);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, chest + glm::vec3(0, 0, -6), chest);
    ASSERT_TRUE(untilStruck(arrow));
    const glm::vec4 arrowColour = arrow->gameObject().getComponent<eng::Drawable>()->material().color();
    // Taken after the arrow has struck and before the area exists, so these are the colours that
    // the freeze has to remember.
    std::vector<std::pair<eng::Drawable*, glm::vec4>> before;
    for (eng::Drawable* r : enemy.gameObject().getComponentsInChildren<eng::Drawable>())
        before.emplace_back(r, r->material().color());

    eng::GameObject* areaObject =
        battle.scene().instantiate(game::content::fx::FreezeArea, enemy.transform().position(), glm::quat(1, 0, 0, 0));
    auto& area = *areaObject->getComponent<game::FreezeArea>();
    battle.run(3.0f);
    // Three colliders bring the wait from 0.3 down to 0, yet the list must still hold a single
    // entry.
    ASSERT_EQ(area.frozenEnemies.size(), 1u) << "one enemy, listed once whatever its colliders";
    EXPECT_TRUE(enemy.freeze);
    // Each of its colliders started a freeze; each took a tenth off the wait.
    EXPECT_NEAR(area.waitTimeBeforeFreezing, 0.3f - 0.1f * 3.0f, 1e-5f);
    const glm::vec4 ice = battle.gm().IceColor;
    std::vector<eng::Drawable*> recorded;
    // The records are checked against the snapshot: each renderer must be known from before the
    // ice and appear once. A second record made after the painting could take the ice for the
    // former colour.
    for (const auto& entry : enemy.renderers) {
        eng::Drawable* r = entry.renderer.get();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), r), 0) << "a renderer recorded twice";
        recorded.push_back(r);
        const auto was = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == r; });
        ASSERT_NE(was, before.end());
        ASSERT_FALSE(entry.originalColors.empty());
        EXPECT_EQ(entry.originalColors[0], was->second) << "the colour kept is the one from before the ice";
        EXPECT_EQ(r->material().color(), ice);
    }
    // Without this, an enemy with no records would pass the loop above unchecked.
    EXPECT_FALSE(recorded.empty());
    EXPECT_EQ(arrow->gameObject().getComponent<eng::Drawable>()->material().color(), arrowColour);
}

TEST_F(Arrows, AFreezeAreaStopsItsParticlesAtFourFifthsAndThawsAtItsEnd) {
    auto& enemy = enemyAt(kBrute, spot(0));
    eng::GameObject* areaObject =
        battle.scene().instantiate(game::content::fx::FreezeArea, enemy.transform().position(), glm::quat(1, 0, 0, 0));
    // The raw pointer serves only while the area lives; this reference is what can still be tested
    // once the area has been destroyed.
    const eng::Ref<eng::GameObject> area = areaObject;
    // The times below are written out for this lifetime, so a changed constant stops the test here
    // instead of failing at a misleading step.
    ASSERT_EQ(game::content::kFreezeAreaLifetime, 5.0f);
    // Looks at the direct children only, and one playing system is enough to count as emitting.
    const auto emitting = [&] {
        bool any = false;
        for (eng::Transform* c : areaObject->transform().children())
            if (auto* ps = c->gameObject().getComponent<eng::ParticleSystem>()) any = any || ps->isPlaying();
        return any;
    };
    battle.run(3.9f);
    EXPECT_TRUE(emitting());
    battle.run(0.2f);
    EXPECT_FALSE(emitting());
    EXPECT_TRUE(enemy.freeze);
    battle.run(0.8f);
    EXPECT_FALSE(enemy.unfreezing);
    battle.run(0.2f);
    EXPECT_TRUE(enemy.unfreezing);
    // The thaw starts first and the area goes after it, so one more frame is allowed before the
    // reference must be empty.
    frame();
    EXPECT_FALSE(area) << "the area outlived its thaw";
}

}  // namespace
}  // namespace archertest
