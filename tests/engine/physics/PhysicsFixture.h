#pragma once
// What the physics tests share: a scene in a real engine, colliders made in one
// line, a behaviour that logs what its object is told, and one that moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"

namespace physicstest {

using namespace eng;

inline constexpr float kDt = 1.0f / 60.0f;

// Records the contacts its object is told about, as "enter:Other", "exit:Other", "hit:Other".
struct ContactLog : Behaviour {
    std::vector<std::string>* out = nullptr;
    std::vector<glm::vec3> positionsAtEnter;
    Collision lastCollision;
    explicit ContactLog(std::vector<std::string>& o) : out(&o) {}
    void OnTriggerEnter(Collider& other) override {
        out->push_back(gameObject().name() + " enter:" + other.gameObject().name());
        positionsAtEnter.push_back(transform().position());
    }
    void OnTriggerExit(Collider& other) override {
        out->push_back(gameObject().name() + " exit:" + other.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        out->push_back(gameObject().name() + " hit:" + c.gameObject().name());
        lastCollision = c;
    }
};

// Moves its object by a fixed step every physics step.
struct Mover : Behaviour {
    glm::vec3 step;
    explicit Mover(glm::vec3 s) : step(s) {}
    void FixedUpdate() override { transform().translate(step, true); }
};

inline int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// Objects with one collider at `pos`.
inline GameObject& addBox(Scene& scene, const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    auto& go = scene.createObject(name);
    go.transform().setPosition(pos);
    auto& c = go.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return go;
}
inline GameObject& addSphere(Scene& scene, const std::string& name, glm::vec3 pos, float radius, bool trigger = false) {
    auto& go = scene.createObject(name);
    go.transform().setPosition(pos);
    auto& c = go.addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    return go;
}

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld& physics = scene.system<PhysicsWorld>();
    std::vector<std::string> log;

    GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        return addBox(scene, name, pos, size, trigger);
    }
    GameObject& sphere(const std::string& name, glm::vec3 pos, float radius, bool trigger = false) {
        return addSphere(scene, name, pos, radius, trigger);
    }
    GameObject& capsule(const std::string& name, glm::vec3 pos, float radius, float height) {
        auto& go = scene.createObject(name);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<CapsuleCollider>();
        c.setRadius(radius);
        c.setHeight(height);
        return go;
    }
    ContactLog& listen(GameObject& go) { return go.addComponent<ContactLog>(log); }
};

}  // namespace physicstest
