#pragma once
// A battle under way in the real "Game" scene, with the pointer driven through
// the runtime's input and helpers to reach the archer, enemies and arrows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/battle/Arrow.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/PlayerManager.h"

namespace archertest {

using battletest::kFrame;

class BattleUnderWay : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input::reset();
        battle.begin();
        ASSERT_TRUE(battle.runUntil([&] { return battle.ui().IsGamePlaying; }, 5.0f)) << "the battle never started";
    }
    void TearDown() override { eng::Input::reset(); }

    game::PlayerManager& archer() {
        auto& gm = battle.gm();
        return *gm.Players[static_cast<std::size_t>(gm.CurrentPlayer)]->getComponent<game::PlayerManager>();
    }
    eng::Animator& heroAnimator() { return *archer().animator; }
    eng::Animator& bowAnimator() { return *archer().bow->getComponent<eng::Animator>(); }

    // A point of the open battlefield, clear of every widget (pixels, origin bottom-left).
    static glm::vec2 field() { return {640.0f, 216.0f}; }

    void frame() { battle.engine().frame(kFrame); }
    void frames(int n) { battle.engine().runFrames(n, kFrame); }
    void send(eng::PointerEvent::Type type, glm::vec2 at) {
        eng::Input::queue({.type = type, .fingerId = eng::Input::kMouse, .position = at});
        frame();
    }
    void press(glm::vec2 at = field()) { send(eng::PointerEvent::Type::Down, at); }
    void move(glm::vec2 at) { send(eng::PointerEvent::Type::Move, at); }
    void release(glm::vec2 at = field()) { send(eng::PointerEvent::Type::Up, at); }
    // Press, drag `dy` pixels up, hold a frame, release.
    void shoot(float dy = 20.0f) {
        press();
        move(field() + glm::vec2(0, dy));
        frame();
        release(field() + glm::vec2(0, dy));
    }
    // Lets the cool-down and the reload run out.
    void rest() { battle.run(1.0f); }

    // Arrows present in the scene, flying or stuck, wherever they hang.
    int arrows() {
        int n = 0;
        for (auto* root : battle.scene().roots())
            for (auto* a : root->getComponentsInChildren<game::Arrow>(true))
                if (!a->gameObject().destroyPending()) ++n;
        return n;
    }

    battletest::Battle battle;
};

// The same with the field held still: enemies neither walk nor drain, so an
// arrow can be sent at a body part that stays where it was.
class StillField : public BattleUnderWay {
protected:
    void SetUp() override {
        BattleUnderWay::SetUp();
        battle.ui().IsGamePlaying = false;
        for (auto* e : battle.enemies()) eng::Destroy(e->gameObject());
        frame();
    }

    // An enemy of `kind` standing at `at`, facing the tower.
    game::EnemyManager& enemyAt(std::string_view kind, const glm::vec3& at) {
        eng::GameObject* go = battle.scene().instantiate(kind, at, eng::quatFromEuler({0, 180, 0}));
        EXPECT_NE(go, nullptr);
        frame();
        return *go->getComponent<game::EnemyManager>();
    }
    // The world centre of a body part's hit volume.
    static glm::vec3 partCentre(game::EnemyManager& enemy, const char* part) {
        eng::Transform* t = enemy.transform().findDeep(part);
        EXPECT_NE(t, nullptr) << part;
        auto* c = t->gameObject().getComponent<eng::Collider>();
        return t->transformPoint(c ? c->center() : glm::vec3(0.0f));
    }
    // A copy of an arrow template flying straight (no gravity) from `from` to `to` at 30 units/s.
    eng::Ref<game::Arrow> launch(std::string_view kind, const glm::vec3& from, const glm::vec3& to) {
        eng::GameObject* go = battle.scene().instantiate(kind, from, glm::quat(1, 0, 0, 0));
        EXPECT_NE(go, nullptr);
        go->transform().lookAt(to);
        auto* body = go->getComponent<eng::RigidBody>();
        body->setUseGravity(false);
        body->setVelocity(glm::normalize(to - from) * 30.0f);
        return eng::Ref<game::Arrow>(go->getComponent<game::Arrow>());
    }
    // Frames until the arrow has struck something (or is gone); false after a second.
    bool untilStruck(const eng::Ref<game::Arrow>& arrow) {
        return battle.runUntil([&] { return !arrow || !arrow->flying; }, 1.0f);
    }
    // Killed: dying this frame or already removed.
    static bool killed(const eng::Ref<game::EnemyManager>& enemy) { return !enemy || enemy->dead(); }
};

// An enemy with 30 lives: one hit of any kind leaves it standing.
inline constexpr const char* kBrute = "Enemy_Brute";

// A spot of the meadow far from the paths, `i` places along.
inline glm::vec3 spot(int i) { return {-40.0f + 6.0f * static_cast<float>(i), 0.0f, -20.0f}; }

// Roots of the scene carrying a `T`, not about to go.
template <class T>
int countOf(eng::Scene& scene) {
    int n = 0;
    for (auto* root : scene.roots())
        if (root->getComponent<T>() && !root->destroyPending()) ++n;
    return n;
}

}  // namespace archertest
