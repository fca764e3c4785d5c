// Enemies and their fallen bodies taken again from an object pool: a reused
// copy is the fresh copy it stands in for, and without a pool spawn and
// despawn are plain instantiate and destroy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ObjectPool.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Content.h"
#include "game/menu/MenuManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kGrunt = "Enemy_Grunt";

// Stands in for an arrow: the owner of the hit sequences it runs.
class ArrowStandIn final : public eng::Behaviour {};

struct Field {
    Field() : previousStore(eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory())) {
        game::registerContent();
        // Enemies walk and react outside a battle only in challenge mode.
        game::MenuManager::IsChallengeMode = true;
    }
    ~Field() {
        game::MenuManager::IsChallengeMode = false;
        (void)eng::PreferenceStore::setCurrent(std::move(previousStore));
    }
    eng::Scene& scene() { return engine.scene(); }
    void run(int frames) { engine.runFrames(frames, kFrame); }

    std::unique_ptr<eng::PreferenceStore> previousStore;
    eng::Engine engine{eng::EngineConfig{.seed = 5}};
};

// Every object of the tree, parents first.
std::vector<eng::GameObject*> tree(eng::GameObject& root) {
    std::vector<eng::GameObject*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (eng::Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
    return out;
}

void expectSameVec(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The two trees look and stand alike, object by object.
void expectSameTree(eng::GameObject& reused, eng::GameObject& fresh) {
    const auto a = tree(reused), b = tree(fresh);
    ASSERT_EQ(a.size(), b.size()) << "the reused copy carries more or fewer objects";
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& name = b[i]->name();
        ASSERT_EQ(a[i]->name(), name);
        EXPECT_EQ(a[i]->activeSelf(), b[i]->activeSelf()) << name;
        expectSameVec(a[i]->transform().position(), b[i]->transform().position(), name + " position");
        const glm::quat qa = a[i]->transform().rotation(), qb = b[i]->transform().rotation();
        EXPECT_NEAR(std::abs(glm::dot(qa, qb)), 1.0f, 1e-4f) << name << " rotation";
        auto* da = a[i]->getComponent<eng::Drawable>();
        auto* db = b[i]->getComponent<eng::Drawable>();
        ASSERT_EQ(da == nullptr, db == nullptr) << name;
        if (da) {
            for (std::size_t m = 0; m < db->materials().size(); ++m)
                EXPECT_EQ(da->materials()[m].color(), db->materials()[m].color()) << name << " material " << m;
        }
        auto* pa = a[i]->getComponent<eng::ParticleSystem>();
        auto* pb = b[i]->getComponent<eng::ParticleSystem>();
        if (pa && pb) {
            EXPECT_EQ(pa->particleCount(), pb->particleCount()) << name;
        }
    }
}

void expectSameEnemy(const game::EnemyManager& a, const game::EnemyManager& b) {
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.dead(), b.dead());
    EXPECT_EQ(a.freeze, b.freeze);
    EXPECT_EQ(a.unfreezing, b.unfreezing);
    EXPECT_EQ(a.IsReachToTower, b.IsReachToTower);
    EXPECT_EQ(a.currentSpeed(), b.currentSpeed());
    EXPECT_EQ(a.totalArrow(), b.totalArrow());
    ASSERT_TRUE(a.animator() && b.animator());
    EXPECT_EQ(a.animator()->currentStateName(0), b.animator()->currentStateName(0));
    EXPECT_EQ(a.animator()->speed(), b.animator()->speed());
    for (const char* p : {"Idle", "Walking", "Leg Hit", "Headshot", "HitTower"})
        EXPECT_EQ(a.animator()->getBool(p), b.animator()->getBool(p)) << p;
}

// Everything a life can leave on an enemy: hits of each kind, a freeze's tint,
// fire, an arrow stuck in the chest; then its death.
void liveAndDie(Field& f, game::EnemyManager& e) {
    f.run(20);
    e.hit();
    auto& runner = f.scene().createObject("runner").addComponent<ArrowStandIn>();
    runner.StartSequence(e.legHit());
    f.run(5);
    eng::GameObject& arrow = f.scene().createObject("arrow");
    arrow.setTag(game::kArrowTag);
    arrow.transform().setParent(e.transform().findDeep(game::EnemyManager::kChest), false);
    for (auto* d : e.gameObject().getComponentsInChildren<eng::Drawable>()) d->material().setColor({0.6f, 0.85f, 1, 1});
    e.freeze = true;
    if (e.FirePE) e.FirePE->setActive(true);
    f.run(10);
    e.die(false, false);
}

}  // namespace

TEST(EnemyReuse, AReusedEnemyIsTheFreshCopyItStandsIn) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(kGrunt);
    eng::GameObject* first = pool.take(kGrunt, {2, 0, 30}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    auto* enemy = first->getComponent<game::EnemyManager>();
    pool.keep(enemy->ragdoll);
    liveAndDie(f, *enemy);
    // Seen as a dying enemy for the rest of the frame, then parked.
    EXPECT_TRUE(first->activeSelf());
    f.run(1);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.parked(kGrunt), 1);

    const glm::vec3 at{-3, 0, 25};
    const glm::quat facing = eng::quatFromEuler({0, 160, 0});
    eng::GameObject* again = pool.take(kGrunt, at, facing);
    EXPECT_EQ(again, first) << "the parked copy is taken again";
    eng::GameObject& fresh = f.scene().instantiate(*eng::TemplateRegistry::find(kGrunt), at, facing);
    f.run(1);
    expectSameTree(*again, fresh);
    expectSameEnemy(*again->getComponent<game::EnemyManager>(), *fresh.getComponent<game::EnemyManager>());
    // And they go on alike: the same walk, the same animation, the same reactions.
    f.run(30);
    expectSameTree(*again, fresh);
    again->getComponent<game::EnemyManager>()->hit();
    fresh.getComponent<game::EnemyManager>()->hit();
    f.run(30);
    expectSameTree(*again, fresh);
    expectSameEnemy(*again->getComponent<game::EnemyManager>(), *fresh.getComponent<game::EnemyManager>());
}

TEST(EnemyReuse, AFallenBodyComesBackAsBuilt) {
    Field f;
    auto& pool = f.scene().system<eng::ObjectPool>();
    pool.keep(kGrunt);
    auto* enemy = pool.take(kGrunt, {0, 0, 20}, glm::quat(1, 0, 0, 0))->getComponent<game::EnemyManager>();
    const std::string body = enemy->ragdoll;
    pool.keep(body);
    // Frozen, its first life ends in ice; its second, burning, in a body.
    liveAndDie(f, *enemy);
    f.run(1);
    eng::GameObject* fallen = nullptr;
    {
        auto* second = pool.take(kGrunt, {1, 0, 20}, glm::quat(1, 0, 0, 0));
        f.run(2);
        auto* e = second->getComponent<game::EnemyManager>();
        auto& arrow = f.scene().createObject("arrow");
        arrow.setTag(game::kArrowTag);
        arrow.transform().setParent(e->transform().findDeep(game::EnemyManager::kHead), false);
        e->die(true, false);  // burning: the fire moves onto the body's chest
        fallen = e->newRagdoll().get();
    }
    ASSERT_NE(fallen, nullptr);
    EXPECT_TRUE(fallen->getComponent<game::Ragdoll>()->FirePS->activeSelf());
    f.run(static_cast<int>(game::Ragdoll::kLieSeconds / kFrame) + 5);
    EXPECT_FALSE(fallen->activeSelf()) << "it lay its time and went back to the pool";
    EXPECT_EQ(pool.parked(body), 1);

    auto* third = pool.take(kGrunt, {4, 0, 22}, glm::quat(1, 0, 0, 0));
    f.run(2);
    third->getComponent<game::EnemyManager>()->die(false, false);
    eng::GameObject* reused = third->getComponent<game::EnemyManager>()->newRagdoll().get();
    EXPECT_EQ(reused, fallen);
    eng::GameObject& fresh = f.scene().instantiate(*eng::TemplateRegistry::find(body), reused->transform().position(),
                                                   reused->transform().rotation());
    // The fresh one takes no enemy's pose: compare what the build gives both.
    const auto a = tree(*reused), b = tree(fresh);
    ASSERT_EQ(a.size(), b.size()) << "the arrow and the fire's move are undone";
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->name(), b[i]->name());
        EXPECT_EQ(a[i]->activeSelf(), b[i]->activeSelf()) << b[i]->name();
    }
    EXPECT_FALSE(reused->getComponent<game::Ragdoll>()->FirePS->activeSelf());
}

TEST(EnemyReuse, WithoutAPoolSpawnAndDespawnBuildAndDestroy) {
    Field f;
    eng::GameObject* plain = eng::spawn(f.scene(), kGrunt, {0, 0, 10}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(f.scene().findSystem<eng::ObjectPool>(), nullptr) << "spawning sets up no pool";
    eng::despawn(*plain);
    EXPECT_TRUE(plain->destroyPending());

    // A pool that does not keep the template, or an object it did not make.
    auto& pool = f.scene().system<eng::ObjectPool>();
    eng::GameObject* other = eng::spawn(f.scene(), kGrunt, {0, 0, 12}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(pool.owns(*other));
    EXPECT_FALSE(pool.release(*other));
    eng::despawn(*other);
    EXPECT_TRUE(other->destroyPending());
    EXPECT_EQ(eng::spawn(f.scene(), "No_Such_Template", {}, glm::quat(1, 0, 0, 0)), nullptr);
    f.run(1);
    EXPECT_EQ(pool.built(), 0);
}
