// Cost of the physics work of a busy battle frame: the prediction line's 55
// sphere-overlap queries against a scene of 200 colliders, and one physics step
// with 200 kinematic trigger bodies (walking enemies) and 1,000 rigid bodies.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace eng;

// 200 colliders of the three shapes over a 40 x 40 field, plus the ground.
void buildField(Scene& scene) {
    auto& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({80, 1, 80});
    for (int i = 0; i < 199; ++i) {
        auto& go = scene.createObject("Prop");
        go.transform().setPosition({Random::range(-20.0f, 20.0f), Random::range(0.0f, 3.0f),
                                    Random::range(-20.0f, 20.0f)});
        switch (i % 3) {
            case 0: go.addComponent<BoxCollider>().setSize({0.5f, 1.0f, 0.5f}); break;
            case 1: go.addComponent<SphereCollider>().setRadius(0.4f); break;
            default: go.addComponent<CapsuleCollider>().setRadius(0.3f); break;
        }
    }
}

void BM_PredictionLine55SphereOverlaps(benchmark::State& state) {
    Engine engine;
    buildField(engine.scene());
    engine.frame(1.0f / 60.0f);
    auto& physics = engine.scene().system<PhysicsWorld>();
    const glm::vec3 gravity = physics.gravity();
    int hits = 0;
    for (auto _ : state) {
        // The archer's forward simulation: one unit a point, 55 points at most.
        glm::vec3 p{0, 4, -20}, v{0, 6, 25};
        const float dt = 1.0f / glm::length(v);
        // Every point is tested (the worst frame: a line that touches nothing early).
        for (int n = 0; n < 55; ++n) {
            hits += physics.checkSphere(p, 0.1f);
            v += gravity * dt;
            p += v * dt;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PredictionLine55SphereOverlaps)->Unit(benchmark::kMicrosecond);

struct Walker : Behaviour {
    glm::vec3 velocity;
    explicit Walker(glm::vec3 v) : velocity(v) {}
    void FixedUpdate() override {
        glm::vec3 p = transform().position() + velocity * (1.0f / 60.0f);
        if (std::abs(p.x) > 20.0f) velocity.x = -velocity.x;
        if (std::abs(p.z) > 20.0f) velocity.z = -velocity.z;
        transform().setPosition(p);
    }
};

void BM_Step200KinematicTriggersAnd1000Bodies(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scene();
    auto& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({80, 1, 80});
    for (int i = 0; i < 200; ++i) {
        auto& enemy = scene.createObject("Enemy");
        enemy.transform().setPosition({Random::range(-20.0f, 20.0f), 0.9f, Random::range(-20.0f, 20.0f)});
        enemy.addComponent<RigidBody>().setKinematic(true);
        auto& c = enemy.addComponent<CapsuleCollider>();
        c.setRadius(0.3f);
        c.setHeight(1.8f);
        c.setTrigger(true);
        enemy.addComponent<Walker>(glm::vec3(Random::range(-2.0f, 2.0f), 0, Random::range(-2.0f, 2.0f)));
    }
    // 1,000 bodies dropped side by side on a 40 x 25 grid: they fall, land and settle.
    for (int i = 0; i < 1000; ++i) {
        auto& rock = scene.createObject("Rock");
        rock.transform().setPosition({-20.0f + (i % 40) * 1.0f, 1.0f, -12.5f + (i / 40) * 1.0f});
        if (i % 2)
            rock.addComponent<SphereCollider>().setRadius(0.3f);
        else
            rock.addComponent<BoxCollider>().setSize(glm::vec3(0.5f));
        rock.addComponent<RigidBody>();
    }
    engine.frame(1.0f / 60.0f);
    for (auto _ : state) engine.frame(1.0f / 60.0f);
}
// A fixed run of 4 s of game time: the fall, the landing and the first rest.
BENCHMARK(BM_Step200KinematicTriggersAnd1000Bodies)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace

BENCHMARK_MAIN();
