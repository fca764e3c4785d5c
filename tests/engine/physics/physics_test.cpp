// The physics world through real engine frames: bodies under gravity, triggers,
// solid contacts, queries, sweeps of fast bodies, joints and time scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace eng;

namespace {

// Builds small scenes inside a real engine, runs it frame by frame and checks what the physics
// world did through three channels: contact callbacks, transforms and spatial queries. The fixture
// owns the engine and one log; its helpers create objects, and listeners append their callbacks to
// that log in the order they arrive, so a test can judge number, order and silence alike. Tests
// set the scene up first, then run frames, then compare, and those that loop over cases destroy
// their objects and run one more frame before the next case. Expected numbers assume a step of a
// sixtieth of a second: ten frames at 6 units/s must give 1 unit.
constexpr float kDt = 1.0f / 60.0f;

// Records the contacts its object is told about, as "enter:Other", "exit:Other", "hit:Other".
struct ContactLog : Behaviour {
    // Borrowed, not owned. Listeners in one test share the same vector, which is what makes the
    // order of entries from different objects comparable.
    std::vector<std::string>* out = nullptr;
    // Taken inside the callback, because a swept body stands at its touching point at that moment
    // and has flown on by the end of the frame. Index 0 is this object's first entry.
    std::vector<glm::vec3> positionsAtEnter;
    // Overwritten by each new hit, so it describes the latest one; a test that reads it should
    // also check that there was a single hit.
    Collision lastCollision;
    explicit ContactLog(std::vector<std::string>& o) : out(&o) {}
    void OnTriggerEnter(Collider& other) override {
        // The listener comes first, the other collider's object second. With a collider on a child
        // the two sides are not mirror images: the body's object logs "Walker enter:Gate" while
        // the gate logs "Gate enter:Foot".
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
    // Moving in FixedUpdate ties the distance to physics steps rather than to rendered frames: a
    // step of 0.1 at 60 steps a second is 6 units/s.
    void FixedUpdate() override { transform().translate(step, true); }
};

// Compares whole strings, so "Ball1 hit:Ground" is not counted for "Ball10 hit:Ground". The cast
// gives a plain int to compare with the literals in the tests.
int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// GoogleTest constructs a new fixture for every test, so scene and log start empty. The layer
// table and the time scale are static and outlive it: a test that changes them has to put them
// back itself.
class PhysicsTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the scene reference needs the
    // engine, and the physics reference needs the scene. Keep these three in this order.
    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld& physics = scene.system<PhysicsWorld>();
    std::vector<std::string> log;

    // The size is the full edge length, so {1, 1, 1} reaches 0.5 to either side of the position.
    // No body is added: the collider is static until the caller adds a RigidBody or hangs it below
    // one.
    GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        auto& go = scene.createObject(name);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return go;
    }
    GameObject& sphere(const std::string& name, glm::vec3 pos, float radius, bool trigger = false) {
        auto& go = scene.createObject(name);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        return go;
    }
    // The height includes both caps: radius 0.5 and height 3 put the cap centres 1 above and 1
    // below the middle, and the ends at 1.5.
    GameObject& capsule(const std::string& name, glm::vec3 pos, float radius, float height) {
        auto& go = scene.createObject(name);
        go.transform().setPosition(pos);
        auto& c = go.addComponent<CapsuleCollider>();
        c.setRadius(radius);
        c.setHeight(height);
        return go;
    }
    // Call it once per object, as a second listener would double the entries. The returned
    // reference is for tests that also need the recorded positions or the last collision.
    ContactLog& listen(GameObject& go) { return go.addComponent<ContactLog>(log); }
};

}  // namespace

TEST_F(PhysicsTest, ArrowLikeBodyLandsWhereTheBallisticFormulaSays) {
    // The landing time below is worked out with 9.81, so a different default gravity shows up here
    // first and not as a puzzling landing error.
    EXPECT_EQ(physics.gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    // One unit thick and centred at -0.5, which puts its top surface at y = 0, the height the
    // formula solves for.
    box("Ground", {0, -0.5f, 0}, {200, 1, 200});
    const float h = 2.0f;
    const glm::vec3 v0{12.0f, 5.0f, 0.0f};
    auto& arrow = sphere("Arrow", {0, h, 0}, 0.02f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setMass(0.1f);
    body.setVelocity(v0);
    auto& rec = listen(arrow);

    // Stops at the first entry, so the exact comparison of the log that follows is not disturbed
    // by what the arrow meets later inside the ground.
    engine.runUntil([&] { return !rec.positionsAtEnter.empty(); }, 600);
    ASSERT_EQ(log, std::vector<std::string>{"Arrow enter:Ground"});
    const float g = 9.81f;
    // The positive root of h + v0.y t - g t^2 / 2 = 0. Here (5 + sqrt(25 + 39.24)) / 9.81 is about
    // 1.327 s, which puts the landing near x = 15.9; one step of travel, 0.2, is the tolerance.
    const float tLand = (v0.y + std::sqrt(v0.y * v0.y + 2 * g * h)) / g;
    const glm::vec3 at = rec.positionsAtEnter[0];
    EXPECT_NEAR(at.x, v0.x * tLand, v0.x * kDt) << "landing point off by more than one step";
    // The arrow's centre is one radius above the surface when it touches, hence 0.02 and not 0.
    EXPECT_NEAR(at.y, 0.02f, 0.01f) << "reported away from the ground's surface";
}

TEST_F(PhysicsTest, KinematicBodyMovedIntoATriggerReportsOnceOnBothSides) {
    auto& gate = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    listen(gate);
    auto& walker = scene.createObject("Walker");
    // The odd 0.05 keeps rounding out of the result. Foot and gate touch at x = -0.6, and the
    // walker stands at -0.65 and then -0.55, half a step to either side.
    walker.transform().setPosition({-3.05f, 0, 0});
    auto& walkerBody = walker.addComponent<RigidBody>();
    walkerBody.setKinematic(true);
    walker.addComponent<Mover>(glm::vec3(0.1f, 0, 0));
    // The collider sits on a child: the body's object hears about it too.
    auto& foot = scene.createObject("Foot", &walker.transform());
    auto& footCollider = foot.addComponent<BoxCollider>();
    footCollider.setSize({0.2f, 0.2f, 0.2f});
    // Asked before any frame has run: the answer must come from the hierarchy as it stands, with
    // the body found on the parent.
    EXPECT_EQ(footCollider.attachedRigidbody(), &walkerBody);
    EXPECT_EQ(gate.getComponent<Collider>()->attachedRigidbody(), nullptr);
    listen(walker);

    std::vector<float> xAtEnter;
    // A ContactLog on the gate would record the gate's own position. This one reads the walker's
    // from inside the gate's callback, which shows how far the walker had come when the gate was
    // told.
    struct Probe : Behaviour {
        std::vector<float>* xs;
        Transform* walker;
        Probe(std::vector<float>& x, Transform& w) : xs(&x), walker(&w) {}
        void OnTriggerEnter(Collider&) override { xs->push_back(walker->position().x); }
    };
    gate.addComponent<Probe>(xAtEnter, walker.transform());

    engine.runFrames(60);  // from x = -3.05 to +2.95, through the gate
    // Neither side names the other in the same way: the gate hears of the collider's object, Foot,
    // while the walker hears through its body although it has no collider itself.
    EXPECT_EQ(count(log, "Gate enter:Foot"), 1);
    EXPECT_EQ(count(log, "Walker enter:Gate"), 1);
    EXPECT_EQ(count(log, "Gate exit:Foot"), 1);
    EXPECT_EQ(count(log, "Walker exit:Gate"), 1);
    // Seen in the very step the move made them overlap: the foot's leading face
    // (x + 0.1) passes the gate's face (-0.5) once x reaches -0.55.
    ASSERT_EQ(xAtEnter.size(), 1u);
    // One step later the walker would be at -0.45, a hundred times the tolerance away, so a delay
    // of a single step cannot pass.
    EXPECT_NEAR(xAtEnter[0], -0.55f, 1e-3f) << "trigger saw the kinematic body a step late";
}

TEST_F(PhysicsTest, TriggerOffsetFromItsBodyReportsLikeAnyOther) {
    // A trap: a kinematic body whose trigger sits above its origin. Box against
    // box is decided by Bullet's own test, through the offset wrapper.
    for (const bool sphereFoot : {false, true}) {
        SCOPED_TRACE(sphereFoot ? "sphere foot" : "box foot");
        log.clear();
        auto& trap = box("Trap", {0, 0, 0}, {1.8f, 1.4f, 1.4f}, true);
        // Half of the height 1.4, so the volume spans y = 0 to 1.4. The foot occupies 1.2 to 1.4;
        // if the offset were lost, the volume would end at 0.7 and the foot would pass above it.
        trap.getComponent<BoxCollider>()->setCenter({0, 0.7f, 0});
        trap.addComponent<RigidBody>().setKinematic(true);
        listen(trap);
        auto& walker = scene.createObject("Walker");
        walker.transform().setPosition({-3, 0, 0});
        walker.addComponent<RigidBody>().setKinematic(true);
        walker.addComponent<Mover>(glm::vec3(0.05f, 0, 0));
        auto& foot = sphereFoot ? sphere("Foot", {}, 0.1f) : box("Foot", {}, glm::vec3(0.2f));
        foot.transform().setParent(&walker.transform(), false);
        foot.transform().setLocalPosition({0, 1.3f, 0});  // above the trap's origin, inside its volume
        // 120 steps of 0.05 take the walker from -3 to 3. The foot is inside from about x = -1 to
        // 1, so entry and exit both fall well within the run.
        engine.runFrames(120);
        // Compares the whole log, which also proves the order and that nothing was repeated during
        // the many steps of overlap.
        EXPECT_EQ(log, (std::vector<std::string>{"Trap enter:Foot", "Trap exit:Foot"}));
        scene.destroy(trap);
        scene.destroy(walker);
        // Lets the world run once without the old trap and walker before the next pass builds new
        // ones under the same names in the same place.
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, TriggerWalkingPastThingsLongAtRestMeetsEachOnce) {
    // Bodies that have settled and gone to sleep, a collider on a child of one of
    // them, colliders that never moved and a still trigger: a kinematic trigger
    // parked until all of that has long been quiet then walks along the row.
    box("Ground", {0, -0.5f, 0}, {60, 1, 10});
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back("Rock" + std::to_string(i));
        box(names.back(), {2.0f * i, 0.25f, 0}, glm::vec3(0.5f)).addComponent<RigidBody>();
    }
    // The handle has no body of its own and belongs to Rock3's. It sits 0.6 to the side, apart
    // from the rock's box, so the sweeper has to meet it as a separate collider.
    auto& handle = scene.createObject("Handle", &scene.find("Rock3")->transform());
    handle.transform().setLocalPosition({0, 0, 0.6f});
    handle.addComponent<BoxCollider>().setSize(glm::vec3(0.2f));
    names.push_back("Handle");
    for (int i = 0; i < 3; ++i) {
        names.push_back("Post" + std::to_string(i));
        box(names.back(), {10.0f + 2.0f * i, 0.25f, 0}, glm::vec3(0.5f));
    }
    names.push_back("Zone");
    box("Zone", {16, 0.25f, 0}, glm::vec3(0.5f), true);

    // The placing matters: the lowest point is at y = 0.05, just clear of the ground, and z runs
    // from 0 to 0.6, which reaches both the rocks (up to z = 0.25) and the handle (from z = 0.5).
    auto& sweeper = sphere("Sweeper", {-3, 0.35f, 0.3f}, 0.3f, true);
    sweeper.addComponent<RigidBody>().setKinematic(true);
    listen(sweeper);
    engine.runFrames(300);
    // Proves that the sweeper is parked clear of everything, so entries counted later come from
    // its walk alone.
    ASSERT_TRUE(log.empty());

    // The mover is added now and not at the start, because the row must be quiet for 300 frames
    // first. 440 steps of 0.05 are 22 units, past the zone's far face at 16.25.
    sweeper.addComponent<Mover>(glm::vec3(0.05f, 0, 0));
    engine.runFrames(440);  // to x = 19
    for (const std::string& n : names) {
        EXPECT_EQ(count(log, "Sweeper enter:" + n), 1) << n;
        EXPECT_EQ(count(log, "Sweeper exit:" + n), 1) << n;
    }
    // One enter and one exit for each name and nothing else: a contact with the ground would pass
    // the loop above but fail here.
    EXPECT_EQ(log.size(), 2 * names.size());
}

TEST_F(PhysicsTest, AChangeOfParentAloneMovesAColliderToAnotherBody) {
    auto& gate = box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    auto& walker = scene.createObject("Walker");
    walker.transform().setPosition({5, 0, 0});
    auto& walkerBody = walker.addComponent<RigidBody>();
    walkerBody.setKinematic(true);
    listen(walker);
    // Starts inside the gate. Neither has a body, so the overlap goes unreported until the shield
    // comes under the walker's.
    auto& shield = box("Shield", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto& shieldCollider = *shield.getComponent<Collider>();
    engine.runFrames(2);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);
    EXPECT_TRUE(log.empty()) << "two static colliders report nothing";

    // Nothing registers or unregisters: only the hierarchy changes.
    shield.transform().setParent(&walker.transform());
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody) << "asked before the next step";
    engine.runFrames(1);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody);
    // setParent keeps the world position here: the shield stays at the origin inside the gate
    // while its new parent stands at x = 5. The contact is therefore due to the new body alone,
    // not to movement.
    EXPECT_EQ(count(log, "Walker enter:Gate"), 1) << "the body's object hears about its new collider";

    shield.transform().setParent(nullptr);
    engine.runFrames(1);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);

    // A change of parent two levels above a collider moves it too, both ways.
    auto& strap = scene.createObject("Strap");
    auto& buckle = box("Buckle", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    buckle.transform().setParent(&strap.transform());
    auto& buckleCollider = *buckle.getComponent<Collider>();
    // The shield joins the buckle under the strap, so a single change further up has to carry two
    // colliders over.
    shield.transform().setParent(&strap.transform());
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), nullptr);
    // The colliders' own parents do not change here. Noticing a move by looking at the direct
    // parent alone would miss it.
    strap.transform().setParent(&walker.transform());
    EXPECT_EQ(buckleCollider.attachedRigidbody(), &walkerBody);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody);
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), &walkerBody) << "as the world has it after a step";
    EXPECT_EQ(shieldCollider.attachedRigidbody(), &walkerBody) << "as the world has it after a step";
    strap.transform().setParent(nullptr);
    engine.runFrames(1);
    EXPECT_EQ(buckleCollider.attachedRigidbody(), nullptr);
    EXPECT_EQ(shieldCollider.attachedRigidbody(), nullptr);
    (void)gate;
}

TEST_F(PhysicsTest, ABodyComingOrGoingTakesOrGivesBackTheCollidersBelowIt) {
    // Root (body) > Arm > Hand (collider); Arm gains a body of its own, then loses it.
    auto& root = scene.createObject("Root");
    auto& rootBody = root.addComponent<RigidBody>();
    rootBody.setKinematic(true);
    auto& arm = scene.createObject("Arm", &root.transform());
    auto& hand = box("Hand", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    hand.transform().setParent(&arm.transform());
    auto& handCollider = *hand.getComponent<Collider>();
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody);

    // The hand now has two bodies above it, and the nearest one must win although the collider
    // itself was not touched.
    auto& armBody = arm.addComponent<RigidBody>();
    armBody.setKinematic(true);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &armBody);
    // The component stays on the arm while disabled, so the search upwards has to pass over
    // disabled bodies and not stop at the first one it finds.
    armBody.setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &rootBody) << "back to the body further up";
    rootBody.setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), nullptr);
    // The root's body is still off at this point, so the arm's body must be found again by itself.
    armBody.setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(handCollider.attachedRigidbody(), &armBody);

    // Taken from under a body that is destroyed before the world looks again:
    // the collider must not keep the body that is gone.
    hand.transform().setParent(nullptr);
    scene.destroy(arm);
    engine.runFrames(2);
    EXPECT_EQ(handCollider.attachedRigidbody(), nullptr);
    EXPECT_TRUE(physics.overlapSphere(hand.transform().position(), 0.05f).size() == 1) << "the hand is still there";
}

TEST_F(PhysicsTest, SphereOverlapCountsATouchAtTheSurface) {
    struct Case {
        const char* name;
        glm::vec3 surfacePoint;  // a point on the collider's surface
        glm::vec3 outward;       // the surface normal there
    };
    box("Box", {0, 0, 0}, {2, 2, 2});
    sphere("Ball", {10, 0, 0}, 1.0f);
    capsule("Pill", {20, 0, 0}, 0.5f, 3.0f);  // caps centred at y = +-1
    const Case cases[] = {
        {"Box", {0, 1, 0}, {0, 1, 0}},
        {"Ball", {11, 0, 0}, {1, 0, 0}},
        {"Pill", {20, 1.5f, 0}, {0, 1, 0}},
        {"Pill", {19.5f, 0, 0}, {-1, 0, 0}},
    };
    // A quarter can be added without rounding, so the box case tests a centre at exactly y = 1.25
    // against a surface at y = 1. With 0.1 the outcome of "just touching" could depend on the last
    // bit.
    const float r = 0.25f;  // distances below stay exact in binary
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 touching = c.surfacePoint + c.outward * r;
        EXPECT_TRUE(physics.checkSphere(touching, r));
        const auto found = physics.overlapSphere(touching, r);
        // An ASSERT, since the next line reads found[0]. The other two shapes are about ten units
        // away and must not turn up.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->name(), c.name);
        // A thousandth further out must already miss, so the test pins the boundary from both
        // sides.
        EXPECT_FALSE(physics.checkSphere(touching + c.outward * 1e-3f, r));
    }
}

TEST_F(PhysicsTest, SphereOverlapHonoursTriggerAndLayerFilters) {
    auto& zone = box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    auto& wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    wall.getComponent<Collider>()->setLayer(3);
    // With the default arguments a query sees every layer and triggers as well, hence the zone and
    // the wall.
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 0.1f).size(), 2u);
    const auto solidOnly = physics.overlapSphere({0, 0, 0}, 0.1f, kAllLayers, false);
    ASSERT_EQ(solidOnly.size(), 1u);
    EXPECT_EQ(solidOnly[0]->name(), "Wall");
    // The mask has one bit for each layer: 1u << 3 selects layer 3 alone, and its complement on
    // the next line selects all the others. The final false leaves out triggers, so the wall is
    // the sole candidate in both.
    EXPECT_TRUE(physics.checkSphere({0, 0, 0}, 0.1f, 1u << 3, false));
    EXPECT_FALSE(physics.checkSphere({0, 0, 0}, 0.1f, ~(1u << 3), false));
    zone.setActive(false);
    // No frame runs between the deactivation and this query: queries must respect it at once and
    // not from the next step on.
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 0.1f).size(), 1u) << "an inactive collider was found";
}

TEST_F(PhysicsTest, RayMissesASurfaceAtExactlyItsLength) {
    // Each target's near surface is 1.5 from the origin along +z.
    struct Case {
        const char* name;
        // Creation is deferred so that one target exists at a time; all three would otherwise
        // stand in the same ray.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"Box", [&] { box("Box", {0, 0, 2.5f}, {2, 2, 2}); }},
        {"Ball", [&] { sphere("Ball", {0, 0, 2.5f}, 1.0f); }},
        {"Pill", [&] {
             auto& p = capsule("Pill", {0, 0, 2.0f}, 0.5f, 3.0f);
             // Turned about z, the capsule's long axis lies along x and the ray meets its round
             // side: 2.0 less the radius 0.5 gives the common 1.5.
             p.transform().setEulerAngles({0, 0, 90});  // lying across the ray
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        RaycastHit hit;
        // The length is exclusive: a surface at exactly 1.5 is not hit by a ray of 1.5. Sphere
        // overlaps follow the other rule and count an exact touch.
        EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 1.5f, hit));
        ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 2}, 1.501f, hit));  // direction need not be unit
        EXPECT_EQ(hit.collider->name(), c.name);
        EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
        EXPECT_NEAR(hit.point.z, 1.5f, 1e-5f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
        scene.destroy(*scene.find(c.name));
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, RayFromInsideAColliderFindsWhatLiesBeyond) {
    box("Head", {0, 0, 0}, {1, 1, 1});
    box("Wall", {0, 0, 3}, {4, 4, 0.2f});
    RaycastHit hit;
    // The ray starts at the head's centre. A collider that contains the origin is passed over, so
    // something can look out from inside its own collider.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
    // A zero vector has no direction to normalise, so the query must answer false, even though the
    // origin lies inside a box.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 10.0f, hit)) << "a zero direction hit something";
}

TEST_F(PhysicsTest, CollidersFollowTheirParentChainAndScale) {
    auto& root = scene.createObject("Root");
    auto& limb = sphere("Limb", {0, 0, 0}, 0.5f);
    limb.transform().setParent(&root.transform());
    limb.transform().setLocalPosition({1, 0, 0});
    // Puts the limb into the world at its first place, (1, 0, 0). Without this frame there would
    // be no old pose for the last check to find.
    engine.frame(kDt);
    root.transform().setPosition({0, 5, 0});
    root.transform().setLocalScale(glm::vec3(2.0f));  // the limb is now at (2, 5, 0), radius 1
    engine.frame(kDt);
    EXPECT_TRUE(physics.checkSphere({2, 5, 0}, 0.01f));
    // A radius of zero makes this a point test. The scaled surface is at x = 3, so 2.99 is inside
    // and 3.01 outside; with the scale ignored the surface would be at 2.5 or nearer.
    EXPECT_TRUE(physics.checkSphere({2.99f, 5, 0}, 0.0f));
    EXPECT_FALSE(physics.checkSphere({3.01f, 5, 0}, 0.0f));
    EXPECT_FALSE(physics.checkSphere({1, 0, 0}, 0.4f)) << "the old pose is still in the world";
}

TEST_F(PhysicsTest, AColliderOnAFallingBodysChildFallsWithIt) {
    // A falling crate carries a small sensor on a child; the sensor meets a zone
    // below, and right after a step queries find it where the crate now is (it
    // falls about a fifth of a unit a step by then, four times its radius). The
    // crate falls from the start, or is let go after hanging as a kinematic body.
    for (const bool heldFirst : {false, true}) {
        SCOPED_TRACE(heldFirst ? "let go" : "falling from the start");
        log.clear();
        auto& crate = box("Crate", {0, 20, 0}, {1, 1, 1});
        auto& body = crate.addComponent<RigidBody>();
        body.setKinematic(heldFirst);
        auto& sensor = sphere("Sensor", {0, 0, 0}, 0.05f, true);
        sensor.transform().setParent(&crate.transform());
        // Two units to the side keeps the sensor clear of the crate and straight above the zone,
        // so the crate itself falls past without touching it.
        sensor.transform().setLocalPosition({2, 0, 0});
        listen(sensor);
        auto& zone = box("Zone", {2, 12, 0}, {1, 1, 1}, true);
        if (heldFirst) {
            // The held frames come on top of the 85 below, so both passes fall for the same time
            // and can share one set of expectations.
            engine.runFrames(10);
            body.setKinematic(false);
        }
        engine.runFrames(85);
        const glm::vec3 at = sensor.transform().position();
        // 85 steps are about 1.42 s, or nearly 10 units of fall: the sensor ends near y = 10,
        // below the zone's underside at 11.5. If it had not got that far, the count that follows
        // would mean nothing.
        ASSERT_LT(at.y, 11.0f) << "the crate did not fall past the zone";
        EXPECT_EQ(count(log, "Sensor enter:Zone"), 1);
        const auto found = physics.overlapSphere(at, 0.01f);
        EXPECT_NE(std::find_if(found.begin(), found.end(), [](Collider* c) { return c->gameObject().name() == "Sensor"; }),
                  found.end())
            << "the sensor is not where its crate took it";
        for (GameObject* go : {&crate, &zone}) scene.destroy(*go);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, FastSmallSphereSweptThroughAThinBoxIsCaughtAtItsSurface) {
    // 30 units/s: half a unit each step, against a box two hundredths thick.
    auto& firstBox = box("First", {0, 0, 2.0f}, {2, 2, 0.02f});
    auto& secondBox = box("Second", {0, 0, 2.05f}, {2, 2, 0.02f});
    listen(firstBox);
    listen(secondBox);
    // Starting at 0.1 with steps of 0.5 it stands at 1.6 and then at 2.1. Both boxes are crossed
    // in that one step, and the first overlaps the arrow at neither end of it.
    auto& arrow = sphere("Arrow", {0, 0, 0.1f}, 0.05f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({0, 0, 30});
    auto& rec = listen(arrow);

    engine.runFrames(20);
    // Both boxes lie inside one step's path: entered in the order of the path,
    // each with the arrow standing where it touched the first box.
    ASSERT_GE(rec.positionsAtEnter.size(), 1u);
    // An entry that is missing gives end(), which also compares as later. The order check
    // therefore relies on the counts further down to prove that both entries exist.
    const auto first = std::find(log.begin(), log.end(), "Arrow enter:First");
    const auto second = std::find(log.begin(), log.end(), "Arrow enter:Second");
    EXPECT_LT(first, second) << "contacts were not reported in the order of the path";
    // The first box's near face is at 1.99, and the centre stops one radius short of it, at 1.94.
    // The end of the step would be 2.1.
    EXPECT_NEAR(rec.positionsAtEnter[0].z, 2.0f - 0.01f - 0.05f, 0.01f);
    EXPECT_EQ(count(log, "Arrow enter:First"), 1);
    EXPECT_EQ(count(log, "First enter:Arrow"), 1);
    EXPECT_EQ(count(log, "Arrow enter:Second"), 1);
    EXPECT_EQ(count(log, "First exit:Arrow"), 1) << "a swept pass-through must end with an exit";
    EXPECT_GT(arrow.transform().position().z, 5.0f) << "the arrow did not fly on after the contact";
}

TEST_F(PhysicsTest, ATriggerBodyTurnedBackMeetsWhatLiesBehindIt) {
    // Bounds that run ahead of a moving trigger must not hide what it meets once
    // it turns: fast (swept) and slow (judged at each step's end).
    for (const int slow : {1, 20}) {
        SCOPED_TRACE(slow == 1 ? "fast" : "slow");
        log.clear();
        auto& behind = box("Behind", {0, 0, -1.0f}, {2, 8, 0.02f});
        auto& above = box("Above", {0, 2.0f, 3.0f}, {2, 0.02f, 2});
        listen(behind);
        listen(above);
        auto& dart = sphere("Dart", {0, 0, 0}, 0.05f, true);
        auto& body = dart.addComponent<RigidBody>();
        body.setUseGravity(false);
        listen(dart);
        // The frame counts grow by the factor the speed shrinks by, so both passes fly the same
        // path: 6 steps of 0.5 or 120 steps of 0.025 are both 3 units.
        const float speed = 30.0f / static_cast<float>(slow);
        body.setVelocity({0, 0, speed});
        engine.runFrames(6 * slow);  // 3 units out
        body.setVelocity({0, speed, 0});
        engine.runFrames(6 * slow);  // up through the roof
        // At the fast speed this is 1 unit down and 0.75 back each step. From (0, 3, 3) the dart
        // crosses the roof at z = 2.25, still over its edge at z = 2, and reaches z = -1 near y =
        // -2.3, within the tall box behind.
        body.setVelocity({0, -2 * speed, -1.5f * speed});
        engine.runFrames(12 * slow);  // back down and behind where it started
        EXPECT_EQ(count(log, "Dart enter:Above"), 2) << "up through the roof, and down through it again";
        EXPECT_EQ(count(log, "Dart enter:Behind"), 1);
        for (GameObject* go : {&behind, &above, &dart}) scene.destroy(*go);
        engine.frame(kDt);
    }
}

TEST_F(PhysicsTest, ATriggerBodyFliesAsASolidOneDoesInOpenAir) {
    // A body whose shape is a trigger touches nothing solid, and is moved by the
    // world itself; in open air it must fly exactly as a solid one does.
    struct Case {
        const char* name;
        bool gravity;
        float drag, angularDrag;
        glm::vec3 spin;
    };
    const Case cases[] = {
        {"gravity alone", true, 0.0f, 0.05f, {0, 0, 0}},
        {"drag and spin", true, 0.4f, 0.3f, {0, 3, 9}},
        {"no gravity, drag", false, 0.8f, 0.05f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Indexed by the trigger flag: 0 is the solid body, 1 the trigger.
        RigidBody* bodies[2];
        for (const bool trigger : {false, true}) {
            // The two start 100 units apart along x, so they cannot meet, and subtracting that
            // offset makes their paths directly comparable.
            auto& go = sphere(trigger ? "Trigger" : "Solid", {trigger ? 50.0f : -50.0f, 10, 0}, 0.1f, trigger);
            auto& b = go.addComponent<RigidBody>();
            b.setUseGravity(c.gravity);
            b.setDrag(c.drag);
            b.setAngularDrag(c.angularDrag);
            b.setVelocity({3, 12, -4});
            b.setAngularVelocity(c.spin);
            bodies[trigger] = &b;
        }
        auto expectAlike = [&](int frame) {
            const Transform& s = bodies[0]->transform();
            const Transform& t = bodies[1]->transform();
            const glm::vec3 offset{100, 0, 0};
            EXPECT_LT(glm::length(t.position() - offset - s.position()), 1e-3f) << "frame " << frame;
            // A quaternion and its negative describe the same rotation, so the absolute value of
            // the dot product is compared with 1.
            EXPECT_GT(std::abs(glm::dot(t.rotation(), s.rotation())), 1.0f - 1e-5f) << "frame " << frame;
            EXPECT_LT(glm::length(bodies[1]->velocity() - bodies[0]->velocity()), 1e-3f) << "frame " << frame;
            EXPECT_LT(glm::length(bodies[1]->angularVelocity() - bodies[0]->angularVelocity()), 1e-3f)
                << "frame " << frame;
            const auto found = physics.overlapSphere(t.position(), 0.01f);
            EXPECT_NE(std::find(found.begin(), found.end(), t.gameObject().getComponent<Collider>()), found.end())
                << "queries do not find the trigger where it flew, frame " << frame;
        };
        for (int i = 0; i < 90; ++i) {
            engine.frame(kDt);
            // The push comes after the frame, and 45 is also a frame that is compared. The new
            // velocity must thus read back alike at once, before any step has used it, and the
            // later comparisons cover the flight it causes.
            if (i == 45)
                for (RigidBody* b : bodies) b->addVelocity({0, 6, 2});
            if (i % 15 == 0) expectAlike(i);
        }
        expectAlike(90);
        EXPECT_GT(bodies[1]->transform().position().y, -40.0f) << "fell without the solid one";
        for (RigidBody* b : bodies) scene.destroy(b->gameObject());
        engine.frame(kDt);
    }

    // A joint takes such a body over: it hangs from its pivot like any other.
    auto& pivot = scene.createObject("Pivot");
    pivot.addComponent<RigidBody>().setKinematic(true);
    auto& bob = sphere("Bob", {1, 0, 0}, 0.1f, true);
    bob.addComponent<RigidBody>();
    // Lets the bob enter the world as a free trigger body first, so that adding the joint has to
    // change how a body already in motion is handled.
    engine.frame(kDt);
    auto& hinge = bob.addComponent<HingeJoint>();
    // In the bob's own space: from x = 1 it points back to the origin, where the pivot stands. The
    // length checked below is therefore the distance to the anchor.
    hinge.setAnchor({-1, 0, 0});
    hinge.setAxis({0, 0, 1});
    hinge.setConnectedBody(pivot.getComponent<RigidBody>());
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        engine.frame(kDt);
        EXPECT_NEAR(glm::length(bob.transform().position()), 1.0f, 0.03f) << "left its anchor at step " << i;
        lowest = std::min(lowest, bob.transform().position().y);
    }
    // Released level, a pendulum of length 1 reaches the bottom after roughly 0.6 s, so the 60
    // steps are enough to see it.
    EXPECT_LT(lowest, -0.95f) << "never swung down";
}

TEST_F(PhysicsTest, ABodyStoppedAtItsFirstContactMeetsNothingFurther) {
    // What an arrow does: stick (kinematic, collider off) in the first thing it meets.
    struct Sticky : Behaviour {
        std::vector<std::string>* hits;
        explicit Sticky(std::vector<std::string>& h) : hits(&h) {}
        void OnTriggerEnter(Collider& other) override {
            hits->push_back(other.name());
            auto* body = gameObject().getComponent<RigidBody>();
            // The callback runs in the middle of handling a step whose path also crosses the
            // chest. Stopping the body, changing its parent and switching the collider off must
            // all take effect before the next contact is delivered.
            body->setVelocity({0, 0, 0});
            body->setKinematic(true);
            transform().setParent(&other.transform());
            gameObject().getComponent<Collider>()->setEnabled(false);
        }
    };
    std::vector<std::string> hits;
    // Both lie on the path of one step (z 1.5 to 2.0).
    box("Head", {0, 0, 1.7f}, {0.2f, 0.2f, 0.2f});
    box("Chest", {0, 0, 1.95f}, {0.2f, 0.2f, 0.2f});
    auto& arrow = sphere("Arrow", {0, 0, 0}, 0.02f, true);
    auto& body = arrow.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({0, 0, 30});
    arrow.addComponent<Sticky>(hits);

    engine.runFrames(30);
    // The chest's near face at 1.85 is also within the step to z = 2.0, so a contact found before
    // the body stuck must be dropped and not merely delayed.
    EXPECT_EQ(hits, std::vector<std::string>{"Head"});
    EXPECT_NEAR(arrow.transform().position().z, 1.6f - 0.02f, 0.01f) << "stuck away from the head's face";
    EXPECT_EQ(arrow.transform().parent()->gameObject().name(), "Head");
}

TEST_F(PhysicsTest, DestroyingAndDisablingInsideTriggerCallbacksIsSafe) {
    // A bomb whose trigger overlaps three targets at once destroys itself and
    // each target it is told about; a shield disables its own collider.
    struct Bomb : Behaviour {
        int* calls;
        explicit Bomb(int& c) : calls(&c) {}
        void OnTriggerEnter(Collider& other) override {
            ++*calls;
            // Both objects ask for destruction while contacts of the same step are still waiting,
            // which is the situation under test: none of those may reach the bomb or the targets
            // afterwards.
            Destroy(other.gameObject());
            Destroy(gameObject());
        }
    };
    struct Shield : Behaviour {
        int calls = 0;
        void OnTriggerEnter(Collider&) override {
            ++calls;
            gameObject().getComponent<Collider>()->setEnabled(false);
        }
    };
    auto& bomb = sphere("Bomb", {0, 0, 0}, 1.0f, true);
    bomb.addComponent<RigidBody>().setKinematic(true);
    // Kept outside the component, because the bomb no longer exists when the count is read.
    int bombCalls = 0;
    bomb.addComponent<Bomb>(bombCalls);
    for (int i = 0; i < 3; ++i) listen(box("Target" + std::to_string(i), {0.2f * i, 0, 0}, {0.5f, 0.5f, 0.5f}));
    // The shield has no body, so A and B carry kinematic ones: a pair of static colliders would
    // report nothing.
    auto& shieldObj = sphere("Shield", {5, 0, 0}, 1.0f, true);
    auto& shield = shieldObj.addComponent<Shield>();
    box("A", {5, 0, 0}, {0.2f, 0.2f, 0.2f}).addComponent<RigidBody>().setKinematic(true);
    box("B", {5.3f, 0, 0}, {0.2f, 0.2f, 0.2f}).addComponent<RigidBody>().setKinematic(true);

    engine.runFrames(3);
    EXPECT_EQ(bombCalls, 1) << "the bomb was called after asking for its own destruction";
    EXPECT_EQ(scene.find("Bomb"), nullptr);
    // The bomb heard of one target, then was gone: the others are still there and
    // were told nothing after the bomb's destruction was asked for.
    int left = 0;
    // The comparison yields 0 or 1, so this counts the survivors. Which target the bomb hears of
    // first is left open; that it is exactly one is not.
    for (int i = 0; i < 3; ++i) left += scene.find("Target" + std::to_string(i)) != nullptr;
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(log.empty()) << log.size() << " calls after the bomb went";
    EXPECT_EQ(shield.calls, 1) << "a disabled trigger kept receiving contacts";
    engine.runFrames(3);
    EXPECT_EQ(shield.calls, 1);
}

TEST_F(PhysicsTest, SolidContactReportsPointNormalAndClosingVelocity) {
    auto& ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    listen(ground);
    auto& ball = sphere("Ball", {0, 1.0f, 0}, 0.25f);
    ball.addComponent<RigidBody>();
    auto& rec = listen(ball);

    // The fall takes about 0.4 s, and the rest of the 1.5 s is spent lying on the ground, so the
    // single hit below also shows that a resting contact is not reported again.
    engine.runFrames(90);
    EXPECT_EQ(count(log, "Ball hit:Ground"), 1);
    EXPECT_EQ(count(log, "Ground hit:Ball"), 1);
    // The ball's own record, so the directions are seen from its side: the normal points towards
    // it, and its approach has a negative y.
    const Collision& c = rec.lastCollision;
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "normal should point from the ground to the ball";
    // Falling 0.75 units: about sqrt(2 g 0.75) = 3.8 units/s downward at impact.
    EXPECT_NEAR(c.relativeVelocity.y, -std::sqrt(2 * 9.81f * 0.75f), 0.3f);
    // The ground has a collider but no body, and the collision must say so with a null.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "the ball did not come to rest on the ground";
}

TEST_F(PhysicsTest, ManyLandingsEachReportOnceAndAgainAfterLeavingTheGround) {
    // More bodies than the contact bookkeeping starts with room for, all resting
    // at once; then every third one is lifted and dropped again.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 150; ++i) {
        // Fifteen columns and ten rows, 2 units apart with a radius of 0.25: no ball touches
        // another, so each can report the ground alone.
        auto& ball = sphere("Ball" + std::to_string(i), {-15.0f + (i % 15) * 2.0f, 0.5f, -10.0f + (i / 15) * 2.0f},
                            0.25f);
        ball.addComponent<RigidBody>();
        listen(ball);
        balls.push_back(&ball);
    }
    engine.runFrames(60);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(count(log, "Ball" + std::to_string(i) + " hit:Ground"), 1) << i;
    ASSERT_EQ(log.size(), 150u) << "a resting contact was reported again";

    log.clear();
    for (int i = 0; i < 150; i += 3) {
        const glm::vec3 p = balls[i]->transform().position();
        balls[i]->transform().setPosition({p.x, 1.0f, p.z});
        // Clears whatever motion is left, so the ball falls from rest at its new height and lands
        // again well within the 60 frames.
        balls[i]->getComponent<RigidBody>()->setVelocity(glm::vec3(0.0f));
    }
    engine.runFrames(60);
    // The untouched balls matter as much as the dropped ones: lifting a neighbour must not make a
    // contact that never ended report again.
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(count(log, "Ball" + std::to_string(i) + " hit:Ground"), i % 3 == 0 ? 1 : 0) << i;
}

TEST_F(PhysicsTest, StaticCollidersAppearingOrVanishingActOnBodiesLongAtRest) {
    // Two rocks settle (long enough to fall asleep): one on the ground, one on a
    // platform. Then the platform goes and a wall appears where the first rock is.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    auto& platform = box("Platform", {5, 0.5f, 0}, {2, 1, 2});
    auto& high = box("High", {5, 1.25f, 0}, glm::vec3(0.5f));
    high.addComponent<RigidBody>();
    listen(high);
    auto& low = box("Low", {0, 0.25f, 0}, glm::vec3(0.5f));
    low.addComponent<RigidBody>();
    listen(low);
    engine.runFrames(300);
    ASSERT_EQ(count(log, "High hit:Platform"), 1);
    ASSERT_EQ(count(log, "Low hit:Ground"), 1);

    log.clear();
    // Bullet does not simulate a sleeping body, so taking its support away has to wake it, or it
    // would hang in the air.
    scene.destroy(platform);
    // Nothing moves in this pair by itself: a new static collider and a sleeping rock already
    // overlap, and the contact has to be found and solved all the same.
    box("Wall", {0.4f, 0.25f, 0}, glm::vec3(0.5f));  // 0.1 into the low rock
    engine.runFrames(60);
    EXPECT_NEAR(high.transform().position().y, 0.25f, 0.02f) << "the rock stayed up where the platform was";
    EXPECT_EQ(count(log, "High hit:Ground"), 1);
    EXPECT_LT(low.transform().position().x, -0.05f) << "the wall did not push the rock out";
    EXPECT_EQ(count(log, "Low hit:Wall"), 1);
}

TEST_F(PhysicsTest, MovingADynamicBodyFromCodeTeleportsItAndKeepsItsVelocity) {
    auto& ball = sphere("Ball", {0, 0, 0}, 0.1f);
    auto& body = ball.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({6, 0, 0});
    engine.runFrames(10);
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-4f);
    // Set between frames, as a behaviour's Update would.
    ball.transform().setPosition({0, 5, 0});
    ball.transform().setEulerAngles({0, 90, 0});
    // One step from the new place: x = 0 + 6 / 60 = 0.1. If the body's former position had won
    // over the transform, x would be 1.1.
    engine.frame(kDt);
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().eulerAngles().y, 90.0f, 1e-3f);
    // Velocity is in world space, so turning the ball by 90 degrees must not turn its flight.
    EXPECT_NEAR(body.velocity().x, 6.0f, 1e-4f);
    EXPECT_TRUE(physics.checkSphere({0.1f, 5, 0}, 0.01f)) << "queries still see the old place";
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
    auto& ball = sphere("Ball", {0, 10, 0}, 0.5f);
    ball.addComponent<RigidBody>().setVelocity({3, 0, 0});
    engine.runFrames(2);
    const glm::vec3 before = ball.transform().position();
    // A static value, so it would carry over into later tests. The check while it is zero is an
    // EXPECT, which lets the test go on to restore it even when that check fails.
    Time::timeScale = 0.0f;
    engine.runFrames(30);
    // Exact equality is intended: with no step taken there is no rounding to allow for.
    EXPECT_EQ(ball.transform().position(), before);
    Time::timeScale = 1.0f;
    engine.runFrames(2);
    EXPECT_GT(ball.transform().position().x, before.x);
    EXPECT_LT(ball.transform().position().y, before.y);
}

TEST_F(PhysicsTest, GrowingSphereTriggerReachesWhatWasOutside) {
    // Neither object moves in this test. The change of radius alone has to bring the pair
    // together, with the enemy's kinematic body making it one that can report.
    auto& blast = sphere("Blast", {0, 0, 0}, 0.5f, true);
    auto& enemy = box("Enemy", {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    enemy.addComponent<RigidBody>().setKinematic(true);
    listen(enemy);
    auto& radius = *blast.getComponent<SphereCollider>();
    engine.runFrames(2);
    EXPECT_TRUE(log.empty());
    // Ends with the first entry, so the radius left over is the one that caused it. The enemy's
    // near face is at 1.75: 1.7 still misses and 1.8 reaches it.
    for (int i = 0; i < 20 && log.empty(); ++i) {
        radius.setRadius(radius.radius() + 0.1f);
        engine.frame(kDt);
    }
    EXPECT_EQ(log, std::vector<std::string>{"Enemy enter:Blast"});
    EXPECT_NEAR(radius.radius(), 1.8f, 0.051f) << "the entry came at the wrong radius";
}

TEST_F(PhysicsTest, LayersSetApartMeetInNoPairUntilSetBack) {
    // The layer table is static, and a failed ASSERT returns from the test early. A destructor
    // restores the pairs on every way out.
    struct Restore {
        ~Restore() {
            PhysicsWorld::setLayerCollision(3, 4, true);
            PhysicsWorld::setLayerCollision(4, 5, true);
        }
    } restore;
    PhysicsWorld::setLayerCollision(3, 4, false);
    // On layer 4: a post, a thin pane and a floor. On layer 3: a trigger walking
    // through the post, a fast trigger crossing the pane, a ball over the floor.
    auto& post = box("Post", {0, 0, 5}, {0.4f, 2, 0.4f});
    auto& pane = box("Pane", {5, 0, 2}, {2, 2, 0.02f});
    auto& floor = box("Floor", {0, -3, 0}, {40, 0.2f, 40});
    for (GameObject* go : {&post, &pane, &floor}) go->getComponent<Collider>()->setLayer(4);
    auto& sweeper = sphere("Sweeper", {-3, 0, 5}, 0.3f, true);
    sweeper.addComponent<RigidBody>().setKinematic(true);
    sweeper.addComponent<Mover>(glm::vec3(0.1f, 0, 0));
    auto& dart = sphere("Dart", {5, 0, 0.1f}, 0.05f, true);
    auto& dartBody = dart.addComponent<RigidBody>();
    dartBody.setUseGravity(false);
    auto& ball = sphere("Ball", {-5, -2, 0}, 0.25f);
    auto& ballBody = ball.addComponent<RigidBody>();
    for (GameObject* go : {&sweeper, &dart, &ball}) {
        go->getComponent<Collider>()->setLayer(3);
        listen(*go);
    }
    // Used before each run, since by then the three have moved on or fallen. Velocities are reset
    // too, or the ball would start with the speed of its last fall.
    auto launch = [&] {
        sweeper.transform().setPosition({-3, 0, 5});
        dart.transform().setPosition({5, 0, 0.1f});
        dartBody.setVelocity({0, 0, 30});
        ball.transform().setPosition({-5, -2, 0});
        ballBody.setVelocity({0, 0, 0});
    };

    launch();
    engine.runFrames(60);
    // The message is evaluated when the check fails, which means the log has an entry, so front()
    // is not called on an empty one.
    EXPECT_TRUE(log.empty()) << "first report: " << log.front();
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball did not fall through the floor";
    RaycastHit hit;
    // Cast at x = -8, away from the ball's column at -5. The floor's top is at -2.9, 7.9 below the
    // origin of the ray.
    ASSERT_TRUE(physics.raycast({-8, 5, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor") << "queries must still see both layers";

    // Set back: the pairs are made afresh.
    PhysicsWorld::setLayerCollision(3, 4, true);
    launch();
    engine.runFrames(60);
    EXPECT_EQ(count(log, "Sweeper enter:Post"), 1);
    EXPECT_EQ(count(log, "Dart enter:Pane"), 1);
    EXPECT_EQ(count(log, "Ball hit:Floor"), 1);
    // At rest the centre is 0.25 above the floor's top, at -2.65. The two limits, -3.0 and -3.5,
    // leave a clear gap between resting and falling.
    EXPECT_GT(ball.transform().position().y, -3.0f) << "the ball fell through the floor";

    // Pairs already made are dropped when the table changes, or a collider's
    // layer does, though nothing moves.
    PhysicsWorld::setLayerCollision(3, 4, false);
    engine.runFrames(60);
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball still rests on a floor set apart";
    PhysicsWorld::setLayerCollision(3, 4, true);
    launch();
    engine.runFrames(60);
    // An ASSERT, because the next part is about a ball that loses its floor, and it proves nothing
    // unless the ball is lying there now.
    ASSERT_GT(ball.transform().position().y, -3.0f);
    PhysicsWorld::setLayerCollision(4, 5, false);
    // Setting layers 4 and 5 apart does not concern a ball on layer 3. It is this change of layer
    // that must end the existing contact with the floor.
    ball.getComponent<Collider>()->setLayer(5);
    engine.runFrames(60);
    EXPECT_LT(ball.transform().position().y, -3.5f) << "the ball on layer 5 still rests on the floor";
}

TEST_F(PhysicsTest, SphereCastFindsTheFirstColliderOnItsPath) {
    box("Near", {0, 0, 3}, {1, 1, 0.1f});
    box("Far", {0, 0, 6}, {1, 1, 0.1f});
    box("Around", {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // overlapped at the start: ignored
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 10.0f, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    // The distance is how far the centre travels, not how far the surface lies: the near face at
    // 2.95 less the radius 0.2 gives 2.75. The hit point below is on the face itself.
    EXPECT_NEAR(hit.distance, 3.0f - 0.05f - 0.2f, 0.01f);
    EXPECT_NEAR(hit.point.z, 2.95f, 0.01f);
    // 2.5 is short of the 2.75 needed, although a ray from the same origin would have the box's
    // face less than half a unit further on.
    EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 2.5f, hit));
}

TEST_F(PhysicsTest, JointsHoldABodyAtItsAnchorUnderGravity) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> attach;
        float lowestMin, lowestMax;  // where the limb's centre may swing down to
    };
    const Case cases[] = {
        {"hinge", [](GameObject& bob) {
             auto& j = bob.addComponent<HingeJoint>();
             j.setAnchor({-1, 0, 0});
             j.setAxis({0, 0, 1});
         }, -1.015f, -0.97f},
        {"cone-twist", [](GameObject& bob) {
             auto& j = bob.addComponent<ConeTwistJoint>();
             j.setAnchor({-1, 0, 0});
             // Runs along the limb, from its centre to the pivot, so the swing limits measure how
             // far the limb tilts away from its level start.
             j.setAxis({-1, 0, 0});
             j.setLimits(60, 60, 20);  // stops short of hanging straight down
         }, -std::sin(glm::radians(66.0f)), -std::sin(glm::radians(54.0f))},
    };
    for (const bool pivotShape : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (pivotShape ? " on a pivot with a collider" : " on a bare pivot"));
        // A limb level with its pivot at (0, 0, 0), hanging from its end, swings down.
        auto& pivot = scene.createObject("Pivot");
        if (pivotShape) pivot.addComponent<SphereCollider>().setRadius(0.05f);
        auto& pivotBody = pivot.addComponent<RigidBody>();
        pivotBody.setKinematic(true);
        auto& bob = box("Bob", {1, 0, 0}, {1.8f, 0.2f, 0.2f});
        bob.addComponent<RigidBody>();
        engine.frame(kDt);  // the joint comes after both bodies are in the world
        c.attach(bob);
        // Set after the joint was added, through the common base class, so the same line serves
        // both kinds of joint.
        bob.getComponent<Joint>()->setConnectedBody(&pivotBody);
        float lowest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            engine.frame(kDt);
            const glm::vec3 p = bob.transform().position();
            // Checked at each step and not just at the end: a joint that stretches during the
            // swing and recovers would otherwise go unnoticed.
            EXPECT_NEAR(glm::length(p), 1.0f, 0.03f) << "left its anchor at step " << i;
            lowest = std::min(lowest, p.y);
        }
        EXPECT_TRUE(bob.getComponent<Joint>()->built());
        EXPECT_GE(lowest, c.lowestMin) << "swung past its limit";
        EXPECT_LE(lowest, c.lowestMax) << "never swung down as far as it may";
        scene.destroy(pivot);
        scene.destroy(bob);
        engine.frame(kDt);
    }
}

// Needs two engines one after the other, so it does without the fixture and builds its objects by
// hand.
TEST(PhysicsDeterminism, TheSameSceneRunsTheSameTwice) {
    // Bodies tumbling onto each other and through a trigger: the events and the
    // final poses of two runs must match exactly.
    auto run = [] {
        Engine engine;
        Scene& scene = engine.scene();
        std::vector<std::string> events;
        auto& ground = scene.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({20, 1, 20});
        auto& zone = scene.createObject("Zone");
        zone.transform().setPosition({0, 0.5f, 0});
        auto& zc = zone.addComponent<BoxCollider>();
        zc.setSize({3, 1, 3});
        zc.setTrigger(true);
        zone.addComponent<ContactLog>(events);
        std::vector<GameObject*> rocks;
        for (int i = 0; i < 12; ++i) {
            auto& rock = scene.createObject("Rock" + std::to_string(i));
            // The rocks are stacked with small sideways shifts and tilts, so they fall onto each
            // other and many contacts are solved together, where a changed order of work would
            // show in the results.
            rock.transform().setPosition({0.3f * (i % 3), 1.0f + 0.6f * i, 0.2f * (i % 2)});
            rock.transform().setEulerAngles({10.0f * i, 5.0f * i, 0});
            if (i % 2)
                rock.addComponent<SphereCollider>().setRadius(0.25f);
            else
                rock.addComponent<BoxCollider>().setSize(glm::vec3(0.5f));
            rock.addComponent<RigidBody>();
            rock.addComponent<ContactLog>(events);
            rocks.push_back(&rock);
        }
        engine.runFrames(180);
        std::vector<float> state;
        for (GameObject* r : rocks) {
            const glm::vec3 p = r->transform().position();
            const glm::quat q = r->transform().rotation();
            // Seven floats for each rock, position and then rotation, in the order of creation, so
            // equal indexes mean the same value in both runs.
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return std::make_pair(events, state);
    };
    const auto first = run();
    const auto second = run();
    // Guards the comparison itself: two empty logs would be equal as well.
    EXPECT_GT(first.first.size(), 12u) << "the scene produced too few events to compare";
    EXPECT_EQ(first.first, second.first);
    // Compared without a tolerance. A difference in the last bit already means that the two runs
    // took different paths.
    EXPECT_EQ(first.second, second.second);
}
