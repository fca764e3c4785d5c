// The fast paths of the physics world against its plain path: each scene of the
// table runs twice, with PhysicsWorld::setFastPaths on and off, and the two runs
// must report the same contacts and trigger events (frame, the two objects,
// enter, exit or hit) and leave every object where, and as fast as, the other
// run left it.
//
// The last scene is the battle stress scene "swarm 20 100" (seed 1), with the
// game's own enemies and arrows: the fast paths were written for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "game/autoplay/Autoplay.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/content/Arrows.h"
#include "game/content/Content.h"
#include "game/content/Effects.h"
#include "game/content/TemplateNames.h"
#include "game/design/Design.h"

using namespace eng;
using namespace physicstest;

namespace {

// How far apart the two runs may leave an object (units), its rotation (1 - |dot|
// of the two quaternions) and its body's velocity. Bullet's integration of a dynamic body
// and the world's own agree to rounding; the rest must agree exactly.
constexpr float kPositionTolerance = 1e-3f;
constexpr float kRotationTolerance = 1e-5f;
constexpr float kVelocityTolerance = 1e-3f;  // units per second

// What one run reported and where it left things. Objects are named by their
// name and the order in which the run first saw them, so that the two runs'
// names match while they do the same thing.
struct Journal {
    int frame = 0;
    std::vector<std::string> events;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> labels;
    std::vector<Ref<GameObject>> seen;

    const std::string& label(GameObject& go) {
        const ObjectId id = Ref<GameObject>(go).id();
        auto [it, fresh] = labels.try_emplace({id.index, id.generation});
        if (fresh) {
            it->second = go.name() + "#" + std::to_string(labels.size());
            seen.emplace_back(go);
        }
        return it->second;
    }
    void add(const char* kind, GameObject& self, GameObject& other) {
        char frameText[16];
        std::snprintf(frameText, sizeof frameText, "%06d", frame);
        events.push_back(std::string(frameText) + " " + kind + " " + label(self) + " " + label(other));
    }
};

struct Recorder final : Behaviour {
    Journal* journal;
    explicit Recorder(Journal& j) : journal(&j) {}
    void OnTriggerEnter(Collider& other) override { journal->add("enter", gameObject(), other.gameObject()); }
    void OnTriggerExit(Collider& other) override { journal->add("exit", gameObject(), other.gameObject()); }
    void OnCollisionEnter(const Collision& c) override { journal->add("hit", gameObject(), c.gameObject()); }
};

// Gives every object with a collider or a body, at or below each root, a recorder (once).
void recordAll(Scene& scene, Journal& journal) {
    std::vector<GameObject*> stack = scene.roots();
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if ((go->getComponent<Collider>() || go->getComponent<RigidBody>()) && !go->getComponent<Recorder>()) {
            (void)journal.label(*go);
            go->addComponent<Recorder>(journal);
        }
        for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
}

// ---------------------------------------------------------------- the small scenes

// Runs frames with the journal kept: a scene's set-up may let things settle.
using Frames = std::function<void(int)>;

GameObject& ball(Scene& scene, const std::string& name, glm::vec3 pos, float radius, bool trigger, glm::vec3 velocity,
                 bool gravity = false) {
    auto& go = addSphere(scene, name, pos, radius, trigger);
    auto& body = go.addComponent<RigidBody>();
    body.setUseGravity(gravity);
    body.setVelocity(velocity);
    return go;
}

// What an arrow does: sticks (kinematic, collider off, under what it hit) in the
// first thing it meets.
struct Sticky final : Behaviour {
    void OnTriggerEnter(Collider& other) override {
        auto* body = gameObject().getComponent<RigidBody>();
        body->setVelocity({0, 0, 0});
        body->setKinematic(true);
        transform().setParent(&other.transform());
        gameObject().getComponent<Collider>()->setEnabled(false);
    }
};

void thinBoxHitAt60(Engine& engine, const Frames&) {
    Scene& scene = engine.scene();
    // One unit a step against boxes two hundredths thick: a trigger sphere (an
    // arrow), and a solid ball that Bullet's own sweep must stop.
    addBox(scene, "Pane", {0, 0, 3.0f}, {2, 2, 0.02f});
    addBox(scene, "PaneBehind", {0, 0, 3.3f}, {2, 2, 0.02f});
    ball(scene, "Arrow", {0, 0.5f, 0}, 0.05f, true, {0, 0, 60});
    addBox(scene, "Wall", {10, 0, 3.0f}, {2, 2, 0.02f});
    ball(scene, "Ball", {10, 0, 0}, 0.1f, false, {0, 0, 60});
}

void triggerPassingCratesAtRest(Engine& engine, const Frames& frames) {
    Scene& scene = engine.scene();
    addBox(scene, "Ground", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 6; ++i) {
        auto& crate = addBox(scene, "Crate", {-5.0f + 2.0f * static_cast<float>(i), 0.6f, 0}, {0.8f, 0.8f, 0.8f});
        crate.addComponent<RigidBody>().setMass(5.0f);
    }
    // Settled and asleep before anything passes.
    frames(240);
    // A free trigger body flying along the row, and a kinematic trigger walking it.
    ball(scene, "Ghost", {-8, 0.5f, 0}, 0.3f, true, {4, 0, 0});
    auto& walker = scene.createObject("Walker");
    walker.transform().setPosition({8, 0.4f, 0.2f});
    walker.addComponent<RigidBody>().setKinematic(true);
    walker.addComponent<Mover>(glm::vec3(-0.05f, 0, 0));
    auto& reach = scene.createObject("Reach", &walker.transform());
    auto& capsule = reach.addComponent<CapsuleCollider>();
    capsule.setTrigger(true);
    capsule.setRadius(0.4f);
    capsule.setHeight(1.2f);
}

void stoppedByItsFirstCallback(Engine& engine, const Frames&) {
    Scene& scene = engine.scene();
    // Both lie on the path of one step, at 30 and at 60 units/s.
    for (const float speed : {30.0f, 60.0f}) {
        const float x = speed / 10.0f;
        addBox(scene, "Head", {x, 0, 1.7f}, {0.2f, 0.2f, 0.2f});
        addBox(scene, "Chest", {x, 0, 1.95f}, {0.2f, 0.2f, 0.2f});
        ball(scene, "Arrow", {x, 0, 0}, 0.02f, true, {0, 0, speed}).addComponent<Sticky>();
    }
    // And one that sticks in a kinematic body's child, which then walks on.
    auto& walker = scene.createObject("Walker");
    walker.transform().setPosition({-3, 0, 2.0f});
    walker.addComponent<RigidBody>().setKinematic(true);
    walker.addComponent<Mover>(glm::vec3(0.02f, 0, 0));
    auto& chest = addBox(scene, "WalkerChest", {-3, 0, 2.0f}, {0.4f, 0.6f, 0.3f});
    chest.transform().setParent(&walker.transform());
    ball(scene, "Arrow", {-3, 0.1f, 0}, 0.02f, true, {0, 0, 40}).addComponent<Sticky>();
}

void kinematicPushingCrates(Engine& engine, const Frames& frames) {
    Scene& scene = engine.scene();
    addBox(scene, "Ground", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 3; ++i)
        addBox(scene, "Crate", {1.0f + 1.2f * static_cast<float>(i), 0.5f, 0}, {1, 1, 1}).addComponent<RigidBody>();
    frames(60);
    auto& paddle = addBox(scene, "Paddle", {-1.0f, 0.5f, 0}, {0.4f, 1, 2});
    paddle.addComponent<RigidBody>().setKinematic(true);
    paddle.addComponent<Mover>(glm::vec3(0.04f, 0, 0));
}

void slowTriggerBodiesDrifting(Engine& engine, const Frames&) {
    Scene& scene = engine.scene();
    // Slower than Bullet's threshold of rest, for longer than it waits before a
    // body is put to sleep: a trigger has nothing to rest on, and drifts on.
    for (int i = 0; i < 4; ++i) addBox(scene, "Buoy", {1.0f + 0.5f * static_cast<float>(i), 0, 0}, {0.1f, 1, 1}, true);
    ball(scene, "Drifter", {0, 0, 0}, 0.1f, true, {0.3f, 0, 0});
    ball(scene, "Spinner", {0, 2, 0}, 0.1f, true, {0.2f, 0, 0}).getComponent<RigidBody>()->setAngularVelocity({0, 0.3f, 0});
}

// Hands a sensor from body to body as it goes, and takes a body away and back:
// which body owns the sensor decides which objects hear of what it meets.
struct Handover final : Behaviour {
    Ref<GameObject> sensor, carrier, crate;
    int step = 0;
    void FixedUpdate() override {
        GameObject* s = sensor.get();
        GameObject* a = carrier.get();
        GameObject* b = crate.get();
        if (!s || !a || !b) return;
        switch (++step) {
            case 40: s->transform().setParent(&b->transform()); break;
            case 80: s->transform().setParent(&a->transform()); break;
            case 120: a->getComponent<RigidBody>()->setEnabled(false); break;
            case 150: a->getComponent<RigidBody>()->setEnabled(true); break;
            case 170: b->getComponent<RigidBody>()->setEnabled(false); break;
            default: break;
        }
    }
};

void collidersHandedBetweenBodies(Engine& engine, const Frames&) {
    Scene& scene = engine.scene();
    addBox(scene, "Ground", {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 8; ++i) addBox(scene, "Post", {1.5f * static_cast<float>(i), 0.6f, 0}, {0.3f, 1.2f, 0.3f});
    auto& carrier = scene.createObject("Carrier");
    carrier.transform().setPosition({-1, 0.6f, 0});
    carrier.addComponent<RigidBody>().setKinematic(true);
    carrier.addComponent<Mover>(glm::vec3(0.06f, 0, 0));
    auto& sensor = scene.createObject("Sensor", &carrier.transform());
    auto& sphere = sensor.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(0.3f);
    auto& crate = addBox(scene, "Crate", {2, 2.5f, 0.5f}, {0.6f, 0.6f, 0.6f});
    crate.addComponent<RigidBody>();
    auto& script = scene.createObject("Script").addComponent<Handover>();
    script.sensor = sensor;
    script.carrier = carrier;
    script.crate = crate;
}

// ---------------------------------------------------------------- the swarm

// The workload of the battle bench's "swarm N A": N enemies walking to the tower,
// A arrows kept in flight at them, an explosion every 2 s at a random enemy.
constexpr float kWalkSpeed = 2.0f;
constexpr float kArrivalRadius = 3.0f;
constexpr float kExplosionEvery = 2.0f;
const glm::vec3 kLaunchPoint{0.0f, 7.0f, 0.0f};

class SwarmWalker final : public Behaviour {
public:
    void Start() override { spawn_ = transform().position(); }
    void Update() override {
        const glm::vec3 p = transform().position();
        const glm::vec3 to{-p.x, 0.0f, -p.z};
        const float d = glm::length(to);
        if (d < kArrivalRadius) {
            transform().setPosition(spawn_);
            return;
        }
        transform().setPosition(p + to / d * (kWalkSpeed * Time::deltaTime));
    }

private:
    glm::vec3 spawn_{0.0f};
};

class SwarmDirector final : public Behaviour {
public:
    SwarmDirector(int enemies, int arrows)
        : enemies_(static_cast<std::size_t>(enemies)), arrows_(static_cast<std::size_t>(arrows)) {}

    void Update() override {
        for (auto& slot : enemies_)
            if (!slot || slot->destroyPending()) slot = spawnEnemy();
        for (auto& slot : arrows_) {
            game::Arrow* arrow = slot.get();
            if (!arrow || arrow->gameObject().destroyPending()) {
                GameObject* go = scene().instantiate(game::templates::ArrowNormal, kLaunchPoint, glm::quat(1, 0, 0, 0));
                slot = go ? go->getComponent<game::Arrow>() : nullptr;
                if (auto* fresh = slot.get()) aim(*fresh);
                continue;
            }
            if (!arrow->flying || arrow->transform().position().y < -1.0f) aim(*arrow);
        }
        sinceBlast_ += Time::deltaTime;
        if (sinceBlast_ >= kExplosionEvery) {
            sinceBlast_ -= kExplosionEvery;
            const auto& victim = enemies_[static_cast<std::size_t>(Random::range(0, static_cast<int>(enemies_.size())))];
            if (victim)
                scene().instantiate(game::content::fx::Explosion, victim->transform().position(), glm::quat(1, 0, 0, 0));
        }
    }

private:
    Ref<GameObject> spawnEnemy() {
        const int kind = Random::range(0, 4);
        const float angle = Random::range(-1.2f, 1.2f);
        const float distance = Random::range(8.0f, 45.0f);
        const glm::vec3 at{std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
        GameObject* enemy = scene().instantiate(game::templates::kEnemies[static_cast<std::size_t>(kind)], at,
                                                quatFromEuler({0, glm::degrees(angle) + 180.0f, 0}));
        if (!enemy) return {};
        if (auto* manager = enemy->getComponent<game::EnemyManager>()) manager->ragdoll.clear();
        auto& reach = enemy->addComponent<CapsuleCollider>();
        reach.setTrigger(true);
        reach.setRadius(0.45f);
        reach.setHeight(1.9f);
        reach.setCenter({0, 0.95f, 0});
        enemy->addComponent<SwarmWalker>();
        return enemy;
    }

    void aim(game::Arrow& arrow) {
        const auto& target = enemies_[static_cast<std::size_t>(Random::range(0, static_cast<int>(enemies_.size())))];
        const glm::vec3 from = kLaunchPoint + glm::vec3(Random::range(-0.5f, 0.5f), 0, 0);
        const glm::vec3 to = target ? target->transform().position() + glm::vec3(0, Random::range(0.3f, 1.7f), 0)
                                    : glm::vec3(0, 0, 20);
        glm::vec3 heading{to.x - from.x, 0.0f, to.z - from.z};
        if (glm::dot(heading, heading) < 1e-4f) heading = {0, 0, 1};
        heading = glm::normalize(heading);
        float bend = 10.0f, flight = 0.0f;
        (void)game::AutoplayBot::bendFor(from, heading, to, game::content::kArrowSpeed, 9.81f, bend, flight);
        const float rise = glm::radians(-bend);
        const glm::vec3 velocity =
            (heading * std::cos(rise) + glm::vec3(0, std::sin(rise), 0)) * game::content::kArrowSpeed;
        arrow.launch(from, velocity);
    }

    std::vector<Ref<GameObject>> enemies_;
    std::vector<Ref<game::Arrow>> arrows_;
    float sinceBlast_ = 0.0f;
};

void swarm20x100(Engine& engine, const Frames&) {
    Scene& scene = engine.scene();
    addBox(scene, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    scene.createObject("Swarm").addComponent<SwarmDirector>(20, 100);
}

// ---------------------------------------------------------------- running a scene both ways

struct Scenario {
    const char* name;
    std::function<void(Engine&, const Frames&)> setUp;
    int frames;  // after setUp
    bool needsGame = false;
};

struct Outcome {
    Journal journal;
    // Of what is left, by label: where it stands, and a body's velocity (zero without one).
    struct Pose {
        std::string label;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 velocity;
    };
    std::vector<Pose> poses;
};

Outcome run(const Scenario& s, bool fastPaths) {
    Outcome out;
    std::unique_ptr<PreferenceStore> previousStore;
    if (s.needsGame) previousStore = PreferenceStore::setCurrent(PreferenceStore::openInMemory());
    {
        Engine engine({.seed = 1});
        Scene& scene = engine.scene();
        scene.system<PhysicsWorld>().setFastPaths(fastPaths);
        Journal& journal = out.journal;
        // Objects made in a frame are first stepped in the next one: a recorder
        // given after the frame hears all they meet.
        const Frames frames = [&](int count) {
            recordAll(scene, journal);
            for (int i = 0; i < count; ++i) {
                engine.frame(kDt);
                ++journal.frame;
                recordAll(scene, journal);
            }
        };
        s.setUp(engine, frames);
        frames(s.frames);
        for (const Ref<GameObject>& ref : journal.seen)
            if (GameObject* go = ref.get(); go && !go->destroyPending())
            {
                const RigidBody* body = go->getComponent<RigidBody>();
                out.poses.push_back({journal.label(*go), go->transform().position(), go->transform().rotation(),
                                     body ? body->velocity() : glm::vec3(0.0f)});
            }
        EXPECT_EQ(scene.system<PhysicsWorld>().fastPaths(), fastPaths);
    }
    if (previousStore) (void)PreferenceStore::setCurrent(std::move(previousStore));
    std::sort(out.journal.events.begin(), out.journal.events.end());
    return out;
}

void registerGame() {
    game::registerContent();
    if (!game::Design::loaded()) {
        std::string error;
        ASSERT_TRUE(game::Design::load(game::Design::defaultDir(), &error)) << error;
    }
}

}  // namespace

const Scenario kScenes[] = {
    {"a thin box hit by a 60 units/s sphere", thinBoxHitAt60, 30},
    {"a trigger body passing crates at rest", triggerPassingCratesAtRest, 330},
    {"a body stopped by its first callback", stoppedByItsFirstCallback, 120},
    {"a kinematic body pushing crates", kinematicPushingCrates, 120},
    {"colliders handed between bodies", collidersHandedBetweenBodies, 200},
    {"slow trigger bodies drifting", slowTriggerBodiesDrifting, 300},
    // Six game seconds: arrows in flight, stuck and shot again, enemies hit and
    // killed, explosions.
    {"swarm 20 100, seed 1", swarm20x100, 360, true},
};

// One scene of the table, by its index (each its own test, so that they run side by side).
class PhysicsFastPaths : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PhysicsFastPaths, TheScenePlaysTheSameWithAndWithoutThem) {
    const Scenario& s = kScenes[GetParam()];
    SCOPED_TRACE(s.name);
    if (s.needsGame) registerGame();
    const Outcome fast = run(s, true);
    const Outcome plain = run(s, false);
    ASSERT_FALSE(plain.journal.events.empty()) << "the scene reported nothing: it tests nothing";
    // The first difference, rather than two long lists.
    const auto [f, p] = std::mismatch(fast.journal.events.begin(), fast.journal.events.end(),
                                      plain.journal.events.begin(), plain.journal.events.end());
    EXPECT_TRUE(f == fast.journal.events.end() && p == plain.journal.events.end())
        << "first difference: fast paths '" << (f == fast.journal.events.end() ? "(none)" : *f)
        << "', plain path '" << (p == plain.journal.events.end() ? "(none)" : *p) << "' ("
        << fast.journal.events.size() << " and " << plain.journal.events.size() << " events)";
    ASSERT_EQ(fast.poses.size(), plain.poses.size());
    for (std::size_t i = 0; i < fast.poses.size(); ++i) {
        const Outcome::Pose& a = fast.poses[i];
        const Outcome::Pose& b = plain.poses[i];
        ASSERT_EQ(a.label, b.label);
        EXPECT_LT(glm::length(a.position - b.position), kPositionTolerance) << a.label;
        EXPECT_LT(1.0f - std::abs(glm::dot(a.rotation, b.rotation)), kRotationTolerance) << a.label;
        EXPECT_LT(glm::length(a.velocity - b.velocity), kVelocityTolerance) << a.label << " velocity";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PhysicsFastPaths, ::testing::Range<std::size_t>(0, std::size(kScenes)));

TEST(PhysicsFastPathsSwitch, TurnedOffAndOnMidRunTheSceneGoesOn) {
    // A change of the switch builds everything again: bodies keep their motion,
    // and what overlaps a trigger is not told again.
    Engine engine;
    Scene& scene = engine.scene();
    Journal journal;
    addBox(scene, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& dart = ball(scene, "Dart", {-1, 0, 0}, 0.1f, true, {1, 0, 0});
    recordAll(scene, journal);
    auto& physics = scene.system<PhysicsWorld>();
    EXPECT_TRUE(physics.fastPaths()) << "on by default";
    engine.runFrames(10);
    physics.setFastPaths(false);
    engine.runFrames(10);
    physics.setFastPaths(true);
    engine.runFrames(10);
    EXPECT_NEAR(dart.transform().position().x, -1.0f + 30.0f * kDt, 1e-3f);
    std::sort(journal.events.begin(), journal.events.end());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"000000 enter Dart#1 Zone#2", "000000 enter Zone#2 Dart#1"}))
        << "a trigger pair was told again after the rebuild";
}
