// The arrow in the real "Game" scene: real templates, real physics contacts,
// enemies standing still.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "ArcherKit.h"
#include "game/battle/Explosion.h"
#include "game/battle/FreezeArea.h"
#include "game/content/Arrows.h"
#include "game/content/Effects.h"
#include "game/content/SoundClips.h"
#include "game/content/TemplateNames.h"

namespace archertest {
namespace {

namespace templates = game::templates;
using game::EnemyManager;

using Arrows = StillField;

// Each row shoots one normal arrow at a fresh enemy and compares what it struck, the lives lost
// and the sound. The head row, for instance, expects headDamage off the lives with pitch 1 and
// volume 1, while the ground row expects full lives, pitch 3 and volume 0.4.
TEST_F(Arrows, TheBodyPartStruckDecidesTheHitAndItsSound) {
    const struct {
        const char* part;  // nullptr: the ground in front of the enemy
        // A pointer to member lets a row name the damage field, whose value is then read from the
        // enemy itself, so the expectation follows whatever the template sets. Null stands for no
        // lives lost.
        int EnemyManager::*damage;
        float pitch, volume;
    } cases[] = {
        {EnemyManager::kHead, &EnemyManager::headDamage, 1.0f, 1.0f},
        {EnemyManager::kChest, &EnemyManager::chestDamage, 1.0f, 0.8f},
        {EnemyManager::kLegs, &EnemyManager::legDamage, 1.0f, 0.7f},
        {nullptr, nullptr, 3.0f, 0.4f},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part ? c.part : "ground");
        // A new spot for each row keeps the enemy and the stuck arrow of one row out of the next
        // shot.
        auto& enemy = enemyAt(kBrute, spot(i++));
        // The plain reference would dangle if the hit destroyed the enemy, so this Ref is asserted
        // before the lives are read again.
        const eng::Ref<EnemyManager> ref = enemy;
        const float lives = enemy.lives;
        // The ground target lies 1.5 in front of the enemy on the side the arrow comes from. Its
        // start is 6 up and 8 back, and sqrt(36 + 64) = 10, so it flies as far as the shots at the
        // body.
        const glm::vec3 target = c.part ? partCentre(enemy, c.part) : enemy.transform().position() + glm::vec3(0, 0, -1.5f);
        // Ten units off: twenty physics steps of half a unit, none may pass through.
        const glm::vec3 from = c.part ? target + glm::vec3(0, 0, -10) : target + glm::vec3(0, 6, -8);
        const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, from, target);
        battle.run(0.5f);
        ASSERT_FALSE(arrow->flying);
        EXPECT_EQ(arrow->struckName(), c.part ? c.part : "Ground");
        EXPECT_EQ(arrow->transform().parent()->gameObject().name(), arrow->struckName()) << "stuck into what it struck";
        // Kinematic and with its collider off, the stuck arrow is carried by its parent alone and
        // makes no further contacts.
        EXPECT_TRUE(arrow->rigidbodyComponent->isKinematic());
        EXPECT_FALSE(arrow->gameObject().getComponent<eng::Collider>()->enabled());
        ASSERT_TRUE(ref);
        EXPECT_FLOAT_EQ(enemy.lives, lives - (c.damage ? static_cast<float>(enemy.*c.damage) : 0.0f));
        EXPECT_EQ(arrow->audioSource->clip(), game::soundClips().arrowHit);
        EXPECT_FLOAT_EQ(arrow->audioSource->pitch(), c.pitch);
        EXPECT_FLOAT_EQ(arrow->audioSource->volume(), c.volume);
    }
}

// The arrow starts 9 before the first head and has to cross two trigger volumes before it gets
// there. A reaction to either would stop it early with another struck name, and a second hit would
// show in the lives of the enemy behind.
TEST_F(Arrows, AnArrowReactsToTheFirstThingOnItsPathOnly) {
    // Two heads one behind the other, closer together than a physics step, and
    // a freeze area and a trigger volume on the way: only the first head counts.
    auto& first = enemyAt(kBrute, spot(0));
    // A gap of 0.3 is less than the half unit flown in one physics step, so a single step can
    // reach both heads.
    auto& second = enemyAt(kBrute, spot(0) + glm::vec3(0, 0, 0.3f));
    const glm::vec3 head = partCentre(first, EnemyManager::kHead);
    battle.scene().instantiate(game::content::fx::FreezeArea, head + glm::vec3(0, -1, -5), glm::quat(1, 0, 0, 0));
    eng::GameObject& reach = battle.scene().createObject("Tower");
    reach.transform().setPosition(head + glm::vec3(0, 0, -2.5f));
    // The sphere's centre lies on the line of flight, so the arrow can't miss it. Being a trigger,
    // it must not count as something struck.
    reach.addComponent<eng::SphereCollider>().setTrigger(true);
    frame();
    // Read after the frame, so that the comparison covers the shot and nothing before it.
    const float secondLives = second.lives;
    // The aim point is 1 beyond the first head and so past the second one at 0.3, which puts both
    // on the arrow's line.
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, head + glm::vec3(0, 0, -9), head + glm::vec3(0, 0, 1));
    battle.run(0.5f);
    EXPECT_EQ(arrow->struckName(), EnemyManager::kHead);
    // Both enemies have a part of this name, so the name can't tell which was struck; the parent
    // chain can.
    EXPECT_TRUE(arrow->transform().isChildOf(first.transform()));
    EXPECT_FLOAT_EQ(second.lives, secondLives);
}

// A leg hit normally starts a stagger and adds to LegShot. The triple arrow is aimed at the legs
// to show that its kill bypasses that: the enemy dies and the counter keeps the value read before
// the shot.
TEST_F(Arrows, AThreeArrowKillsAtOnceWithoutALegSequence) {
    const eng::Ref<EnemyManager> enemy = enemyAt(kBrute, spot(0));
    const int legShots = battle.ui().achievementData.LegShot;
    const glm::vec3 legs = partCentre(*enemy, EnemyManager::kLegs);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowThree, legs + glm::vec3(0, 0, -6), legs);
    ASSERT_TRUE(untilStruck(arrow));
    EXPECT_TRUE(killed(enemy));
    EXPECT_EQ(battle.ui().achievementData.LegShot, legShots) << "a leg sequence ran";
    ASSERT_TRUE(arrow) << "the arrow goes with the body";
    // Pitch 1 and volume 0.8 are what a chest hit gives with a normal arrow; a leg hit would have
    // volume 0.7.
    EXPECT_FLOAT_EQ(arrow->audioSource->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(arrow->audioSource->volume(), 0.8f);
}

// There is no enemy here, so the area has to come from the ground hit itself.
TEST_F(Arrows, AFreezeArrowIntoTheGroundStillLeavesAFreezeArea) {
    const glm::vec3 ground = spot(0);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowFrozen, ground + glm::vec3(0, 5, -5), ground);
    ASSERT_TRUE(untilStruck(arrow));
    // The roots are searched one frame after the strike, which gives the new area time to be in
    // the scene.
    frame();
    int areas = 0;
    // The distance check ties the area to this arrow's resting place. Counting instead of stopping
    // at the first match also catches an area spawned twice.
    for (auto* root : battle.scene().roots())
        if (root->getComponent<game::FreezeArea>() && glm::distance(root->transform().position(), arrow->transform().position()) < 0.01f)
            ++areas;
    EXPECT_EQ(areas, 1);
}

// Both rows stop the enemy with a leg hit and then wait out the stagger. What differs is whether
// the arrow still exists to finish the sequence and give the enemy its speed back.
TEST_F(Arrows, ALegSequenceBelongsToTheArrowThatStartedIt) {
    // A normal arrow stays, so the stagger ends and the enemy runs again; a fire
    // arrow is gone at the end of the frame it struck, and its sequence with it.
    const struct {
        std::string_view kind;
        bool runsAgain;
    } cases[] = {{templates::ArrowNormal, true}, {templates::ArrowFire, false}};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto& enemy = enemyAt(kBrute, spot(i++));
        const glm::vec3 legs = partCentre(enemy, EnemyManager::kLegs);
        const eng::Ref<game::Arrow> arrow = launch(c.kind, legs + glm::vec3(0, 0, -6), legs);
        // No flames this time: the enemy must outlive its stagger.
        arrow->FireArea.clear();
        // The speed has to be checked right after the strike, while the stagger holds in both
        // rows.
        ASSERT_TRUE(untilStruck(arrow));
        EXPECT_EQ(enemy.currentSpeed(), 0.0f);
        frame();
        // The Ref turns empty once its arrow is destroyed, so this holds for the normal arrow and
        // fails for the fire arrow.
        EXPECT_EQ(static_cast<bool>(arrow), c.kind == templates::ArrowNormal);
        // The extra 0.2 s puts the check past the end of the stagger. The same wait shows that the
        // enemy hit by the fire arrow is still standing.
        battle.run(enemy.legHitWaitTime + 0.2f);
        EXPECT_EQ(enemy.currentSpeed() > 0.0f, c.runsAgain);
    }
}

// The arrow is already gone when the fire is looked for, so the fire must be an object of its own
// and not a child of the arrow.
TEST_F(Arrows, AFireArrowLeavesAFireThatSetsTheEnemyAlight) {
    const eng::Ref<EnemyManager> enemy = enemyAt(kBrute, spot(0));
    const glm::vec3 chest = partCentre(*enemy, EnemyManager::kChest);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowFire, chest + glm::vec3(0, 0, -6), chest);
    ASSERT_TRUE(untilStruck(arrow));
    EXPECT_FALSE(arrow) << "gone at the end of the frame it struck";
    EXPECT_NE(battle.scene().find(game::content::fx::FireArea), nullptr);
    // It may burn to death as soon as the frame after it caught fire.
    bool alight = false;
    // Up to 30 frames are allowed for the fire to reach the enemy, and the loop ends early if the
    // enemy is gone or already burning.
    for (int i = 0; i < 30 && enemy && !alight; ++i) {
        frame();
        // The enemy is tested again because the frame just run may have destroyed it.
        alight = enemy && enemy->FirePE->activeSelf();
    }
    EXPECT_TRUE(alight) << "the enemy never met the fire";
}

// The order is the point: on the frame of the strike the chest hit is already counted and one
// explosion exists, and a frame later the enemy is dead. If the blast came first, the hit would
// find a dead enemy and the count could stay as it was.
TEST_F(Arrows, AnExplodingArrowHitsTheChestFirstThenBlows) {
    const eng::Ref<EnemyManager> enemy = enemyAt(kBrute, spot(0));
    const int chestShots = battle.ui().achievementData.ChestShot;
    const glm::vec3 chest = partCentre(*enemy, EnemyManager::kChest);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowExplosion, chest + glm::vec3(0, 0, -6), chest);
    ASSERT_TRUE(untilStruck(arrow));
    EXPECT_EQ(battle.ui().achievementData.ChestShot, chestShots + 1) << "no chest hit before the blast";
    EXPECT_FALSE(arrow) << "the exploding arrow is removed";
    EXPECT_EQ(countOf<game::Explosion>(battle.scene()), 1);
    frame();
    EXPECT_TRUE(killed(enemy));
}

// Each row looks twice, at 0.4 s and at 0.7 s, on either side of the half second. An arrow still
// flying by then kills both enemies and disappears; one that has landed stays and kills nobody.
TEST_F(Arrows, AStrikeArrowCallsTheLightningOnlyAfterHalfASecondInTheAir) {
    const struct {
        float range;  // to the ground ahead; far means it is still flying at 0.5 s
        bool strikes;
    } cases[] = {{100.0f, true}, {3.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const eng::Ref<EnemyManager> a = enemyAt(kBrute, spot(0));
        // The second enemy is of another kind and at another spot, and the arrow is aimed at
        // neither, so both deaths must come from the lightning.
        const eng::Ref<EnemyManager> b = enemyAt("Enemy_Grunt", spot(3));
        const glm::vec3 from = spot(6) + glm::vec3(0, 1, 0);
        // The striking row shoots straight up, where nothing stops the arrow. The other starts 1
        // above its spot and aims 1 down and 3 ahead, so it is in the ground well before half a
        // second.
        const eng::Ref<game::Arrow> arrow = launch(templates::ArrowSpark, from,
                                    c.strikes ? from + glm::vec3(0, 1, 0) : from + glm::vec3(0, -1, c.range));
        battle.run(0.4f);
        EXPECT_FALSE(killed(a));
        EXPECT_TRUE(arrow);
        battle.run(0.3f);
        EXPECT_EQ(killed(a), c.strikes);
        EXPECT_EQ(killed(b), c.strikes);
        EXPECT_EQ(static_cast<bool>(arrow), !c.strikes);
        // All rows use spots 0 and 3, so enemies that lived through a row are removed by hand, and
        // the run at the end of the loop lets that take effect.
        if (!c.strikes) {
            EXPECT_FALSE(arrow->flying);
            eng::Destroy(a->gameObject());
            eng::Destroy(b->gameObject());
        }
        battle.run(0.5f);
    }
}

// The same chest shot is made at a normal enemy and at a frozen one, so every difference in clip,
// pitch and blood comes from the freeze flag.
TEST_F(Arrows, AFrozenEnemySoundsOfIceAndBleedsNothing) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        auto& enemy = enemyAt(kBrute, spot(frozen ? 1 : 0));
        enemy.freeze = frozen;
        const glm::vec3 chest = partCentre(enemy, EnemyManager::kChest);
        const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, chest + glm::vec3(0, 0, -6), chest);
        ASSERT_TRUE(untilStruck(arrow));
        const auto& clips = game::soundClips();
        EXPECT_EQ(arrow->audioSource->clip(), frozen ? clips.iceHit : clips.arrowHit);
        EXPECT_FLOAT_EQ(arrow->audioSource->pitch(), frozen ? 1.5f : 1.0f);
        // Blood is looked for under the arrow's own transform, so blood elsewhere in the scene
        // doesn't count.
        EXPECT_EQ(arrow->transform().find(game::content::fx::Blood) != nullptr, !frozen);
    }
}

// The two rows sit on either side of the limit: at 1.49 there is blood, at exactly 1.5 there is
// none. The contact is reported by hand so that the distance is exact and not the result of a
// flight.
TEST_F(Arrows, BloodShowsOnlyWhereTheForwardRayMeetsTheEnemyCloserThanOneAndAHalf) {
    const struct {
        float distance;
        bool blood;
    } cases[] = {{1.49f, true}, {1.5f, false}};
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // An enemy of one box, its face `distance` ahead of the arrow->
        const glm::vec3 at = spot(i++) + glm::vec3(0, 20, 0);
        eng::GameObject& dummy = battle.scene().createObject("Dummy");
        dummy.transform().setPosition(at);
        // This enemy is built without a template, so its blood effect has to be named here or
        // neither row could show any.
        auto& enemy = dummy.addComponent<EnemyManager>();
        enemy.bloodEffect = std::string(game::content::fx::Blood);
        eng::GameObject& chest = battle.scene().createObject(EnemyManager::kChest, &dummy.transform());
        // The box is 1 deep and centred half a unit further on, so its near face is at the wanted
        // distance: 1.49 + 0.5 - 0.5 = 1.49.
        chest.transform().setLocalPosition({0, 0, c.distance + 0.5f});
        auto& box = chest.addComponent<eng::BoxCollider>();
        box.setSize({1, 1, 1});
        const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, at, at + glm::vec3(0, 0, 1));
        // Without speed the arrow stays where it was launched, and the distance to the box doesn't
        // shrink during the frame below.
        arrow->gameObject().getComponent<eng::RigidBody>()->setVelocity(glm::vec3(0.0f));
        frame();
        // The ray is cast against the physics world, which must know the box at its new position
        // before the contact is reported.
        battle.scene().system<eng::PhysicsWorld>().syncTransforms();
        // The arrow never touches the box, so the callback is called directly with the collider it
        // would have received.
        arrow->OnTriggerEnter(box);
        frame();
        EXPECT_EQ(arrow->transform().find(game::content::fx::Blood) != nullptr, c.blood);
    }
}

// startDistance is the arrow's height relative to the leg point, with its sign. If the leg point
// is at height 0.9 and startDistance is -0.25, the arrow belongs at 0.65, and it must follow as
// the leg point moves.
TEST_F(Arrows, AnArrowInALegKeepsItsHeightOverTheLegPoint) {
    auto& enemy = enemyAt(kBrute, spot(0));
    // Below the leg point: the arrow keeps that side of it.
    const glm::vec3 target = partCentre(enemy, EnemyManager::kLegs) + glm::vec3(0, -0.25f, 0);
    const eng::Ref<game::Arrow> arrow = launch(templates::ArrowNormal, target + glm::vec3(0, 0, -6), target);
    ASSERT_TRUE(untilStruck(arrow));
    EXPECT_LT(arrow->startDistance, 0.0f) << "an arrow below the leg point moved above it";
    // The legs move with the walk, and swing: the arrow stays at its height over the leg point.
    for (const float swing : {0.0f, 35.0f}) {
        // Turning the leg would swing an arrow that merely hung from it to another height; a swing
        // of 0 covers the plain walk.
        enemy.leg->setLocalEulerAngles({swing, 0, 0});
        frames(3);
        EXPECT_NEAR(arrow->transform().position().y, enemy.leg->position().y + arrow->startDistance, 1e-4f);
    }
}

}  // namespace
}  // namespace archertest
