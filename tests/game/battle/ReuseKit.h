#pragma once
// Enemies and their fallen bodies taken again from an object pool, outside a
// battle (in challenge mode enemies walk and react without one), and checks
// that a reused copy is the fresh copy it stands in for.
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
#include "EnemyKit.h"

namespace reusetest {

using battletest::ArrowStandIn;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr const char* kGrunt = "Enemy_Grunt";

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
inline std::vector<eng::GameObject*> tree(eng::GameObject& root) {
    std::vector<eng::GameObject*> out{&root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (eng::Transform* c : out[i]->transform().children()) out.push_back(&c->gameObject());
    return out;
}

inline void expectSameVec(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The two trees look and stand alike, object by object.
inline void expectSameTree(eng::GameObject& reused, eng::GameObject& fresh) {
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

inline void expectSameEnemy(const game::EnemyManager& a, const game::EnemyManager& b) {
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.dead(), b.dead());
    EXPECT_EQ(a.freeze, b.freeze);
    EXPECT_EQ(a.unfreezing, b.unfreezing);
    EXPECT_EQ(a.IsReachToTower, b.IsReachToTower);
    EXPECT_EQ(a.currentSpeed(), b.currentSpeed());
    EXPECT_EQ(a.resting(), b.resting());
    EXPECT_EQ(a.totalArrow(), b.totalArrow());
    ASSERT_TRUE(a.animator() && b.animator());
    EXPECT_EQ(a.animator()->currentStateName(0), b.animator()->currentStateName(0));
    EXPECT_EQ(a.animator()->speed(), b.animator()->speed());
    for (const char* p : {"Idle", "Walking", "Leg Hit", "Headshot", "HitTower"})
        EXPECT_EQ(a.animator()->getBool(p), b.animator()->getBool(p)) << p;
}

// Everything a life can leave on an enemy: hits of each kind, a freeze's tint,
// fire, an arrow stuck in the chest; then its death.
inline void liveAndDie(Field& f, game::EnemyManager& e) {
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

}  // namespace reusetest
