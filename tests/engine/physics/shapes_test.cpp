// The exact overlap tests of the trigger pass, against Bullet's own convex
// distance solver as an independent oracle, over random poses and sizes.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <limits>
#include <memory>
#include <random>

#include "engine/physics/Shapes.h"

using namespace eng;
using detail::WorldShape;

namespace {

// Sizes and poses are drawn for every kind alike, including fields a kind may not use. Centres
// stay within 0.8 of the origin on each axis while sizes reach 1.0, so random pairs both overlap
// and miss often enough for the counts the tests demand.
WorldShape randomShape(std::mt19937& rng, ColliderShape kind) {
    std::uniform_real_distribution<float> pos(-0.8f, 0.8f), size(0.1f, 1.0f), angle(-3.1f, 3.1f);
    WorldShape s;
    s.kind = kind;
    s.center = {pos(rng), pos(rng), pos(rng)};
    s.rotation = glm::normalize(glm::angleAxis(angle(rng), glm::normalize(glm::vec3(pos(rng), pos(rng), pos(rng)) +
                                                                           glm::vec3(0.01f))));
    // Half of a size from 0.1 to 1.0, so radii run from 0.05 to 0.5.
    s.radius = size(rng) * 0.5f;
    s.halfExtents = {size(rng), size(rng), size(rng)};
    s.halfSegment = size(rng);
    // The capsule's segment runs along local Y, as Bullet's btCapsuleShape does, so both sides
    // describe the same solid. Needs the rotation set above.
    s.axis = s.rotation * glm::vec3(0, 1, 0);
    // Comes last, once the pose and the sizes it bounds are filled in.
    detail::computeBounds(s);
    return s;
}

// The caller owns the shape and must keep it alive while a collision object points to it.
std::unique_ptr<btCollisionShape> bulletShape(const WorldShape& s) {
    switch (s.kind) {
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Capsule:
            // Bullet wants the full distance between the cap centres: a halfSegment of 0.4 becomes
            // 0.8.
            return std::make_unique<btCapsuleShape>(s.radius, s.halfSegment * 2.0f);
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
            // Bullet rounds a box's corners by its margin, by default up to 0.04. That is more
            // than the 0.01 band the comparison skips, so it is made negligible here.
            box->setMargin(1e-4f);
            return box;
        }
    }
    return nullptr;
}

// Bullet may report several contact points for one pair, and the smallest distance is kept. With
// no report it stays infinite, which reads as apart.
struct Closest : btCollisionWorld::ContactResultCallback {
    float distance = std::numeric_limits<float>::infinity();
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        distance = std::min(distance, static_cast<float>(cp.getDistance()));
        return 0;
    }
};

// Bullet's signed distance between the two shapes (positive apart, negative overlapping).
float bulletDistance(const WorldShape& a, const WorldShape& b) {
    // Built on the first call and shared by the later ones. The two objects are never added to the
    // world, so nothing carries over from pair to pair.
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &config);
    // Declared before the collision objects, which hold only plain pointers to them, so the shapes
    // are destroyed after the objects.
    auto sa = bulletShape(a), sb = bulletShape(b);
    btCollisionObject oa, ob;
    auto place = [](btCollisionObject& o, btCollisionShape* shape, const WorldShape& s) {
        o.setCollisionShape(shape);
        // btQuaternion takes x, y, z, w, with w last.
        o.setWorldTransform(btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w),
                                        btVector3(s.center.x, s.center.y, s.center.z)));
    };
    place(oa, sa.get(), a);
    place(ob, sb.get(), b);
    Closest r;
    // Makes Bullet report pairs up to 1.0 apart, not just touching ones: a gap of 0.3 comes back
    // as 0.3, while one of 1.4 stays infinite.
    r.m_closestDistanceThreshold = 1.0f;
    world.contactPairTest(&oa, &ob, r);
    return r.distance;
}

}  // namespace

TEST(ShapeOverlap, AgreesWithBulletAwayFromTheBoundary) {
    // Box and capsule appear in both orders, to check that the arguments may be swapped. Box
    // against box is absent because overlaps() does not handle it.
    const std::pair<ColliderShape, ColliderShape> kinds[] = {
        {ColliderShape::Sphere, ColliderShape::Sphere},   {ColliderShape::Sphere, ColliderShape::Capsule},
        {ColliderShape::Sphere, ColliderShape::Box},      {ColliderShape::Capsule, ColliderShape::Capsule},
        {ColliderShape::Capsule, ColliderShape::Box},     {ColliderShape::Box, ColliderShape::Capsule},
    };
    std::mt19937 rng(7);
    for (auto [ka, kb] : kinds) {
        int overlapping = 0, apart = 0;
        for (int i = 0; i < 300; ++i) {
            const WorldShape a = randomShape(rng, ka), b = randomShape(rng, kb);
            const float d = bulletDistance(a, b);
            if (std::abs(d) < 0.01f) continue;  // too close to call for an iterative solver
            bool handled = false;
            const bool hit = detail::overlaps(a, b, handled);
            ASSERT_TRUE(handled);
            EXPECT_EQ(hit, d < 0.0f) << "kinds " << int(ka) << "/" << int(kb) << " case " << i << " bullet distance "
                                     << d;
            (hit ? overlapping : apart)++;
        }
        // Both outcomes must be exercised for the comparison to mean anything.
        EXPECT_GT(overlapping, 20);
        EXPECT_GT(apart, 20);
    }
}

TEST(ShapeOverlap, LeavesBoxAgainstBoxToTheCaller) {
    WorldShape a, b;
    a.kind = b.kind = ColliderShape::Box;
    // Starts true, so the test passes only if overlaps() itself writes false.
    bool handled = true;
    (void)detail::overlaps(a, b, handled);
    EXPECT_FALSE(handled);
}

// A moving sphere's first touch, checked by stepping finely along its path:
// it touches where the sweep says and nowhere before, and a miss touches nowhere.
// Boxes are the case to watch: near their edges and corners the grown shape is rounded.
TEST(ShapeSweep, SphereTouchesFirstWhereTheSweepSays) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-2.5f, 2.5f), radius(0.02f, 0.4f);
    for (ColliderShape kind : {ColliderShape::Sphere, ColliderShape::Capsule, ColliderShape::Box}) {
        int hits = 0, misses = 0, atStart = 0;
        for (int i = 0; i < 400; ++i) {
            const WorldShape s = randomShape(rng, kind);
            const glm::vec3 from{pos(rng), pos(rng), pos(rng)}, to{pos(rng), pos(rng), pos(rng)};
            const float r = radius(rng);
            // An impossible fraction, so a hit that leaves it unset fails the range check.
            float f = -1.0f;
            const bool hit = detail::sweepSphere(s, from, to, r, f);
            // Distance from the sphere's surface to the shape at fraction t of the path; zero or
            // less is a touch.
            auto gap = [&](float t) { return detail::distanceTo(s, glm::mix(from, to, t)) - r; };
            // A path is at most 5 * sqrt(3), about 8.7 long, so a step moves the sphere at most
            // about 0.0022, and the gap can change by no more than that between samples.
            constexpr int kSteps = 4000;
            const float tolerance = 2e-3f;
            if (hit) {
                ASSERT_GE(f, 0.0f);
                ASSERT_LE(f, 1.0f);
                EXPECT_LE(gap(f), tolerance) << "kind " << int(kind) << " case " << i << ": no touch at " << f;
                // Stops short of the reported touch: for f = 0.5 the last sample is 1998 of 4000.
                // For f = 0 the loop does not run, since the sphere already touches at the start.
                for (int k = 0; k < kSteps && k < f * kSteps - 1; ++k)
                    ASSERT_GT(gap(float(k) / kSteps), -tolerance) << "kind " << int(kind) << " case " << i
                                                                  << ": touched at " << float(k) / kSteps
                                                                  << " before " << f;
                (f == 0.0f ? atStart : hits)++;
            } else {
                for (int k = 0; k <= kSteps; ++k)
                    ASSERT_GT(gap(float(k) / kSteps), -tolerance)
                        << "kind " << int(kind) << " case " << i << ": missed a touch at " << float(k) / kSteps;
                ++misses;
            }
        }
        EXPECT_GT(hits, 20) << int(kind);
        EXPECT_GT(misses, 20) << int(kind);
        // Starts already in touch are counted apart from hits, so each kind must show all three
        // outcomes.
        EXPECT_GT(atStart, 0) << int(kind);
    }
}
