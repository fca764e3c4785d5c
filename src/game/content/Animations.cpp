// The enemies' clips and controller. Angles are Euler degrees as Transform
// takes them: +x turns a bone's +y toward +z, so a limb hanging down swings
// forward with a negative x and a knee bends with a positive one.
#include "game/content/Animations.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "game/content/Humanoid.h"

namespace game::content {

namespace {

using Clip = eng::AnimationClip;
using ClipPtr = std::shared_ptr<const Clip>;

// The rig's rest pose that clips must keep where they do not move a bone.
constexpr float kArmSplay = 8.0f;    // upper arms tilt out from the body about z
constexpr int kCycleKeys = 8;         // keys per walking or running cycle
constexpr float kCrouchHips = 0.57f;  // hips of a crouch, per unit of the standing height
constexpr float kCrouchLean = 52.0f;  // forward lean of the spine in a crouch, degrees

constexpr const char* kSides[2] = {"_L", "_R"};
// The left arm splays out with a negative z, the right with a positive one.
float splay(int side, float degrees = kArmSplay) { return side == 0 ? -degrees : degrees; }

// Rotation keys of one bone at fractions of the clip's length.
void keys(Clip& c, const std::string& bone, std::initializer_list<std::pair<float, glm::vec3>> frames) {
    for (const auto& [f, euler] : frames) c.addRotationDegrees(bone, f * c.length(), euler);
}

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A looping clip of evenly spaced keys, one cycle long: `pose(clip, f, t)` keys
// the pose at the fraction `f` of the cycle, `t` seconds in.
template <class Pose>
ClipPtr cycleOf(const std::string& name, float length, Pose&& pose) {
    auto c = std::make_shared<Clip>(name, length, true);
    for (int i = 0; i <= kCycleKeys; ++i) {
        const float f = static_cast<float>(i) / kCycleKeys;
        pose(*c, f, f * length);
    }
    return c;
}

// How far limbs swing in a walking or running cycle.
struct Swing {
    float thigh;  // forward and back, degrees
    float knee;   // most bend, when the leg swings through
    float arm;    // forward and back, opposite to the leg of its side
    float elbow;  // held bend
    float lean;   // forward lean of the spine
    float bob;    // rise of the hips at each step, units
    float twist;  // hips and shoulders turning against each other
};

ClipPtr cycle(const std::string& name, float length, float hipsY, const Swing& s) {
    return cycleOf(name, length, [&](Clip& c, float f, float t) {
        for (int side = 0; side < 2; ++side) {
            const float a = kTau * (f + 0.5f * side);
            const std::string sfx = kSides[side];
            c.addRotationDegrees("thigh" + sfx, t, {-s.thigh * std::cos(a), 0, 0});
            // The knee bends most while the leg swings forward under the body.
            c.addRotationDegrees("shin" + sfx, t, {5.0f + s.knee * std::max(0.0f, -std::sin(a)), 0, 0});
            c.addRotationDegrees("upperarm" + sfx, t, {s.arm * std::cos(a), 0, splay(side)});
            c.addRotationDegrees("forearm" + sfx, t, {s.elbow, 0, 0});
        }
        c.addRotationDegrees("spine", t, {s.lean + 2.0f * std::cos(2.0f * kTau * f), s.twist * std::cos(kTau * f), 0});
        c.addRotationDegrees("hips", t, {0, -s.twist * std::cos(kTau * f), 0});
        c.addRotationDegrees("head", t, {-0.6f * s.lean, 0, 0});
        // Lowest with the legs spread, highest as one passes under the body.
        c.addPosition("hips", t, {0, hipsY - s.bob * std::cos(2.0f * kTau * f), 0});
    });
}

ClipPtr idle(float hipsY) {
    auto c = std::make_shared<Clip>("Idle", 2.4f, true);
    keys(*c, "spine", {{0, {2, 0, 0}}, {0.5f, {5, 0, 0}}, {1, {2, 0, 0}}});
    keys(*c, "head", {{0, {0, 0, 0}}, {0.3f, {0, 12, 0}}, {0.7f, {0, -10, 0}}, {1, {0, 0, 0}}});
    for (int side = 0; side < 2; ++side) {
        const std::string sfx = kSides[side];
        keys(*c, "upperarm" + sfx, {{0, {4, 0, splay(side, 10)}}, {0.5f, {7, 0, splay(side, 12)}}, {1, {4, 0, splay(side, 10)}}});
        keys(*c, "forearm" + sfx, {{0, {-30, 0, 0}}, {1, {-30, 0, 0}}});
        keys(*c, "thigh" + sfx, {{0, {0, 0, splay(side, 4)}}, {1, {0, 0, splay(side, 4)}}});
        keys(*c, "shin" + sfx, {{0, {3, 0, 0}}, {1, {3, 0, 0}}});
    }
    c->addPosition("hips", 0, {0, hipsY, 0});
    c->addPosition("hips", c->length(), {0, hipsY, 0});
    return c;
}

// Hitting the tower: the weapon arm swings overhead and down, once a second.
ClipPtr attack(float hipsY) {
    auto c = std::make_shared<Clip>("Attack", 1.0f, true);
    keys(*c, "upperarm_R",
         {{0, {20, 0, 10}}, {0.35f, {-160, 0, 15}}, {0.55f, {-30, 0, 8}}, {0.8f, {10, 0, 8}}, {1, {20, 0, 10}}});
    keys(*c, "forearm_R", {{0, {-30, 0, 0}}, {0.35f, {-60, 0, 0}}, {0.55f, {-10, 0, 0}}, {1, {-30, 0, 0}}});
    keys(*c, "upperarm_L", {{0, {-35, 0, -12}}, {0.5f, {-45, 0, -10}}, {1, {-35, 0, -12}}});
    keys(*c, "forearm_L", {{0, {-60, 0, 0}}, {1, {-60, 0, 0}}});
    keys(*c, "spine", {{0, {6, 0, 0}}, {0.35f, {-10, -12, 0}}, {0.55f, {24, 8, 0}}, {1, {6, 0, 0}}});
    keys(*c, "head", {{0, {-4, 0, 0}}, {0.55f, {-14, 0, 0}}, {1, {-4, 0, 0}}});
    keys(*c, "thigh_L", {{0, {-25, 0, 0}}, {1, {-25, 0, 0}}});
    keys(*c, "shin_L", {{0, {22, 0, 0}}, {1, {22, 0, 0}}});
    keys(*c, "thigh_R", {{0, {18, 0, 0}}, {1, {18, 0, 0}}});
    keys(*c, "shin_R", {{0, {12, 0, 0}}, {1, {12, 0, 0}}});
    c->addPosition("hips", 0, {0, hipsY - 0.06f, 0});
    c->addPosition("hips", 0.55f, {0, hipsY - 0.12f, 0});
    c->addPosition("hips", 1.0f, {0, hipsY - 0.06f, 0});
    return c;
}

// The stagger of a leg hit: the right knee gives way, the body folds, the arms
// fly out; it holds there until the enemy walks on.
ClipPtr stagger(float hipsY) {
    auto c = std::make_shared<Clip>("Leg hit", 0.5f, false);
    keys(*c, "thigh_R", {{0, {0, 0, 0}}, {0.5f, {-40, 0, 0}}, {1, {-35, 0, 0}}});
    keys(*c, "shin_R", {{0, {5, 0, 0}}, {0.5f, {85, 0, 0}}, {1, {80, 0, 0}}});
    keys(*c, "thigh_L", {{0, {0, 0, 0}}, {1, {18, 0, -6}}});
    keys(*c, "shin_L", {{0, {5, 0, 0}}, {1, {20, 0, 0}}});
    keys(*c, "spine", {{0, {0, 0, 0}}, {0.4f, {34, 0, 8}}, {1, {28, 0, 6}}});
    keys(*c, "head", {{0, {0, 0, 0}}, {0.4f, {22, 0, 0}}, {1, {14, 0, 0}}});
    for (int side = 0; side < 2; ++side) {
        const std::string sfx = kSides[side];
        keys(*c, "upperarm" + sfx, {{0, {0, 0, splay(side)}}, {0.4f, {-50, 0, splay(side, 40)}}, {1, {-40, 0, splay(side, 30)}}});
        keys(*c, "forearm" + sfx, {{0, {-25, 0, 0}}, {1, {-50, 0, 0}}});
    }
    c->addPosition("hips", 0, {0, hipsY, 0});
    c->addPosition("hips", 0.5f * c->length(), {0, hipsY - 0.32f, 0});
    c->addPosition("hips", c->length(), {0, hipsY - 0.28f, 0});
    return c;
}

// A head hit snaps the head back and the arms up, then the body recovers.
ClipPtr headHit(float hipsY) {
    auto c = std::make_shared<Clip>("Headshot", 0.45f, false);
    keys(*c, "head", {{0, {0, 0, 0}}, {0.25f, {-42, 8, 0}}, {1, {0, 0, 0}}});
    keys(*c, "spine", {{0, {4, 0, 0}}, {0.3f, {-16, 0, 0}}, {1, {6, 0, 0}}});
    for (int side = 0; side < 2; ++side) {
        const std::string sfx = kSides[side];
        keys(*c, "upperarm" + sfx, {{0, {0, 0, splay(side)}}, {0.3f, {-35, 0, splay(side, 30)}}, {1, {0, 0, splay(side)}}});
        keys(*c, "forearm" + sfx, {{0, {-30, 0, 0}}, {0.3f, {-70, 0, 0}}, {1, {-30, 0, 0}}});
        keys(*c, "thigh" + sfx, {{0, {0, 0, 0}}, {0.3f, {side == 0 ? 10.0f : -6.0f, 0, 0}}, {1, {0, 0, 0}}});
        keys(*c, "shin" + sfx, {{0, {5, 0, 0}}, {1, {5, 0, 0}}});
    }
    c->addPosition("hips", 0, {0, hipsY, 0});
    c->addPosition("hips", c->length(), {0, hipsY, 0});
    return c;
}

// ---------------------------------------------------------------- the giant

// The shield arm's hold, in degrees: forward, turned in, the elbow bent.
constexpr float kShieldArm = -35.0f;
constexpr float kShieldArmIn = 6.0f;
constexpr float kShieldForearm = -70.0f;

// The giant's gait: short heavy strides on a wide stance, the weight rolling
// over each foot in turn, the shield arm held still before the chest and the
// maul swinging low in the other hand.
ClipPtr lumber(const std::string& name, float length, float hipsY, float stride, float roll) {
    return cycleOf(name, length, [&](Clip& c, float f, float t) {
        for (int side = 0; side < 2; ++side) {
            const float a = kTau * (f + 0.5f * side);
            const std::string sfx = kSides[side];
            c.addRotationDegrees("thigh" + sfx, t, {-stride * std::cos(a), 0, splay(side, 7)});
            c.addRotationDegrees("shin" + sfx, t, {6.0f + 1.2f * stride * std::max(0.0f, -std::sin(a)), 0, 0});
        }
        // The left foot carries the weight in the first half, the right in the second.
        const float over = std::sin(kTau * f);
        c.addRotationDegrees("hips", t, {0, -4.0f * std::cos(kTau * f), -0.4f * roll * over});
        c.addRotationDegrees("spine", t, {10.0f + 2.0f * std::cos(2.0f * kTau * f), 3.0f * std::cos(kTau * f), roll * over});
        c.addRotationDegrees("head", t, {-8.0f, 0, -0.7f * roll * over});
        // Turned in, so that the hand grips the shield from behind.
        c.addRotationDegrees("upperarm_L", t, {kShieldArm, 0, kShieldArmIn});
        c.addRotationDegrees("forearm_L", t, {kShieldForearm, 0, 0});
        c.addRotationDegrees("upperarm_R", t, {10.0f + 0.5f * stride * std::cos(kTau * f), 0, splay(1, 16)});
        c.addRotationDegrees("forearm_R", t, {-20.0f, 0, 0});
        // Lowest as each foot comes down, and over the foot that carries it.
        c.addPosition("hips", t, {-0.04f * hipsY * over, hipsY - 0.04f * std::cos(2.0f * kTau * f), 0});
    });
}

// At the tower the giant heaves its maul overhead, holds it, and brings it
// down with its whole weight, the shield shoved forward with the blow.
ClipPtr maulSlam(float hipsY) {
    auto c = std::make_shared<Clip>("Attack", 1.8f, true);
    keys(*c, "upperarm_R", {{0, {10, 0, 16}}, {0.4f, {-165, 0, 22}}, {0.5f, {-170, 0, 22}}, {0.62f, {-35, 0, 12}},
                            {0.8f, {-30, 0, 12}}, {1, {10, 0, 16}}});
    keys(*c, "forearm_R", {{0, {-20, 0, 0}}, {0.4f, {-70, 0, 0}}, {0.5f, {-75, 0, 0}}, {0.62f, {-5, 0, 0}},
                           {0.8f, {-10, 0, 0}}, {1, {-20, 0, 0}}});
    keys(*c, "upperarm_L", {{0, {kShieldArm, 0, kShieldArmIn}}, {0.5f, {kShieldArm + 10, 0, kShieldArmIn}},
                            {0.62f, {kShieldArm - 25, 0, kShieldArmIn}}, {1, {kShieldArm, 0, kShieldArmIn}}});
    keys(*c, "forearm_L", {{0, {kShieldForearm, 0, 0}}, {0.62f, {kShieldForearm + 15, 0, 0}}, {1, {kShieldForearm, 0, 0}}});
    keys(*c, "spine", {{0, {10, 0, 0}}, {0.45f, {-16, -10, 0}}, {0.62f, {34, 6, 0}}, {0.8f, {28, 4, 0}}, {1, {10, 0, 0}}});
    keys(*c, "head", {{0, {-8, 0, 0}}, {0.45f, {4, 0, 0}}, {0.62f, {-24, 0, 0}}, {1, {-8, 0, 0}}});
    keys(*c, "thigh_L", {{0, {-22, 0, -8}}, {1, {-22, 0, -8}}});
    keys(*c, "shin_L", {{0, {20, 0, 0}}, {1, {20, 0, 0}}});
    keys(*c, "thigh_R", {{0, {16, 0, 8}}, {1, {16, 0, 8}}});
    keys(*c, "shin_R", {{0, {14, 0, 0}}, {1, {14, 0, 0}}});
    for (const auto& [f, drop] : {std::pair{0.0f, 0.05f}, {0.45f, -0.02f}, {0.62f, 0.18f}, {0.8f, 0.16f}, {1.0f, 0.05f}})
        c->addPosition("hips", f * c->length(), {0, hipsY - drop, 0});
    return c;
}

// ---------------------------------------------------------------- the skirmisher

// The skirmisher's sprint: bent low, knees driven high, arms pumping with the
// daggers, the head up to see where it goes.
ClipPtr sprint(float length, float hipsY) {
    return cycleOf("Run", length, [&](Clip& c, float f, float t) {
        for (int side = 0; side < 2; ++side) {
            const float a = kTau * (f + 0.5f * side);
            const std::string sfx = kSides[side];
            c.addRotationDegrees("thigh" + sfx, t, {-48.0f * std::cos(a) - 12.0f, 0, 0});
            c.addRotationDegrees("shin" + sfx, t, {12.0f + 105.0f * std::max(0.0f, -std::sin(a)), 0, 0});
            c.addRotationDegrees("upperarm" + sfx, t, {55.0f * std::cos(a) - 10.0f, 0, splay(side, 6)});
            c.addRotationDegrees("forearm" + sfx, t, {-95.0f + 15.0f * std::cos(a), 0, 0});
        }
        c.addRotationDegrees("spine", t, {26.0f + 3.0f * std::cos(2.0f * kTau * f), 6.0f * std::cos(kTau * f), 0});
        c.addRotationDegrees("hips", t, {0, -6.0f * std::cos(kTau * f), 0});
        c.addRotationDegrees("head", t, {-22.0f, 0, 0});
        c.addPosition("hips", t, {0, hipsY - 0.06f - 0.05f * std::cos(2.0f * kTau * f), 0});
    });
}

// Hurt in the chest, the skirmisher hobbles: the left leg stiff, the body
// dipping as it takes the weight, a hand pressed to the wound.
ClipPtr limp(float length, float hipsY) {
    return cycleOf("Walk", length, [&](Clip& c, float f, float t) {
        const float a = kTau * f;
        const float over = std::sin(a);  // the stiff left leg carries the body in the first half
        c.addRotationDegrees("thigh_L", t, {-18.0f * std::cos(a), 0, splay(0, 3)});
        c.addRotationDegrees("shin_L", t, {4, 0, 0});
        c.addRotationDegrees("thigh_R", t, {-30.0f * std::cos(a + 0.5f * kTau), 0, splay(1, 3)});
        c.addRotationDegrees("shin_R", t, {5.0f + 55.0f * std::max(0.0f, -std::sin(a + 0.5f * kTau)), 0, 0});
        c.addRotationDegrees("spine", t, {18.0f, 0, 8.0f * over});
        c.addRotationDegrees("head", t, {-10.0f, 0, -4.0f * over});
        c.addRotationDegrees("upperarm_L", t, {-35.0f, 0, splay(0, 4)});
        c.addRotationDegrees("forearm_L", t, {-115.0f, 0, 0});
        c.addRotationDegrees("upperarm_R", t, {20.0f * std::cos(a), 0, splay(1, 12)});
        c.addRotationDegrees("forearm_R", t, {-40.0f, 0, 0});
        c.addPosition("hips", t, {0, hipsY - 0.02f - 0.06f * std::max(0.0f, over), 0});
    });
}

// Between sprints the skirmisher drops into a crouch, daggers ready, and looks
// about: its head comes down to half its height.
ClipPtr crouch(float hipsY) {
    auto c = std::make_shared<Clip>("Crouch", 1.2f, true);
    for (int side = 0; side < 2; ++side) {
        const std::string sfx = kSides[side];
        keys(*c, "thigh" + sfx, {{0, {-72, 0, splay(side, 12)}}, {1, {-72, 0, splay(side, 12)}}});
        keys(*c, "shin" + sfx, {{0, {112, 0, 0}}, {1, {112, 0, 0}}});
        keys(*c, "upperarm" + sfx, {{0, {-45, 0, splay(side, 18)}}, {0.5f, {-50, 0, splay(side, 20)}}, {1, {-45, 0, splay(side, 18)}}});
        keys(*c, "forearm" + sfx, {{0, {-55, 0, 0}}, {1, {-55, 0, 0}}});
    }
    // Bent well forward over the knees, so that from the tower it reads as a
    // crouch and not only as a shorter figure; the head turns up to look ahead.
    keys(*c, "spine", {{0, {kCrouchLean, 0, 0}}, {0.5f, {kCrouchLean + 3, 0, 0}}, {1, {kCrouchLean, 0, 0}}});
    keys(*c, "head", {{0, {-42, 0, 0}}, {0.35f, {-42, 22, 0}}, {0.7f, {-42, -22, 0}}, {1, {-42, 0, 0}}});
    c->addPosition("hips", 0, {0, kCrouchHips * hipsY, 0});
    c->addPosition("hips", 0.5f * c->length(), {0, kCrouchHips * hipsY - 0.01f, 0});
    c->addPosition("hips", c->length(), {0, kCrouchHips * hipsY, 0});
    return c;
}

// At the tower: a dagger thrust from each hand in turn, the body twisting into each.
ClipPtr stabs(float hipsY) {
    auto c = std::make_shared<Clip>("Attack", 0.7f, true);
    keys(*c, "upperarm_R", {{0, {-25, 0, 14}}, {0.25f, {-85, 0, 6}}, {0.45f, {-25, 0, 14}}, {1, {-25, 0, 14}}});
    keys(*c, "forearm_R", {{0, {-100, 0, 0}}, {0.25f, {-10, 0, 0}}, {0.45f, {-100, 0, 0}}, {1, {-100, 0, 0}}});
    keys(*c, "upperarm_L", {{0, {-25, 0, -14}}, {0.5f, {-25, 0, -14}}, {0.75f, {-85, 0, -6}}, {0.95f, {-25, 0, -14}},
                            {1, {-25, 0, -14}}});
    keys(*c, "forearm_L", {{0, {-100, 0, 0}}, {0.5f, {-100, 0, 0}}, {0.75f, {-10, 0, 0}}, {0.95f, {-100, 0, 0}},
                           {1, {-100, 0, 0}}});
    keys(*c, "spine", {{0, {16, 0, 0}}, {0.25f, {22, -18, 0}}, {0.5f, {16, 0, 0}}, {0.75f, {22, 18, 0}}, {1, {16, 0, 0}}});
    keys(*c, "head", {{0, {-14, 0, 0}}, {1, {-14, 0, 0}}});
    keys(*c, "thigh_L", {{0, {-35, 0, -6}}, {1, {-35, 0, -6}}});
    keys(*c, "shin_L", {{0, {40, 0, 0}}, {1, {40, 0, 0}}});
    keys(*c, "thigh_R", {{0, {25, 0, 6}}, {1, {25, 0, 6}}});
    keys(*c, "shin_R", {{0, {20, 0, 0}}, {1, {20, 0, 0}}});
    for (const auto& [f, drop] : {std::pair{0.0f, 0.1f}, {0.25f, 0.13f}, {0.5f, 0.1f}, {0.75f, 0.13f}, {1.0f, 0.1f}})
        c->addPosition("hips", f * c->length(), {0, hipsY - drop, 0});
    return c;
}

// ---------------------------------------------------------------- the controller

// The clips of a kind's way of moving, timed by its size and speeds.
struct GaitClips {
    ClipPtr run, walk, attack;
};

GaitClips gaitClips(const EnemyGait& gait, float hipsY) {
    const float run = std::max(gait.runSpeed, 0.1f);
    const float walk = std::max(gait.walkSpeed, 0.1f);
    switch (gait.motion) {
        case EnemyMotion::Giant:
            // Slow long cycles: a giant's strides are short for its size, and heavy.
            return {.run = lumber("Run", std::clamp(2.0f * hipsY / run, 0.8f, 2.2f), hipsY, 22.0f, 7.0f),
                    .walk = lumber("Walk", std::clamp(1.8f * hipsY / walk, 0.9f, 2.4f), hipsY, 16.0f, 9.0f),
                    .attack = maulSlam(hipsY)};
        case EnemyMotion::Skirmisher:
            return {.run = sprint(std::clamp(2.6f * hipsY / run, 0.35f, 0.9f), hipsY),
                    .walk = limp(std::clamp(1.5f * hipsY / walk, 0.6f, 1.4f), hipsY),
                    .attack = stabs(hipsY)};
        case EnemyMotion::Soldier: break;
    }
    // One cycle covers two steps of about 1.2 and 0.85 hip heights: the feet keep pace.
    return {.run = cycle("Run", std::clamp(2.4f * hipsY / run, 0.4f, 1.2f), hipsY, {42, 85, 40, -80, 14, 0.06f, 8}),
            .walk = cycle("Walk", std::clamp(1.7f * hipsY / walk, 0.7f, 1.6f), hipsY, {25, 35, 20, -30, 3, 0.03f, 5}),
            .attack = attack(hipsY)};
}

std::shared_ptr<const eng::AnimatorController> buildController(const EnemyGait& gait) {
    const float hipsY = rig::kHipsHeight * gait.height;
    GaitClips clips = gaitClips(gait, hipsY);

    using Cond = eng::AnimatorCondition;
    eng::AnimatorControllerDef def;
    def.parameters = {{"Idle", false}, {"Walking", false}, {"Leg Hit", false}, {"Headshot", false}, {"HitTower", false}};
    eng::AnimatorLayerDef base;
    base.name = "Base";
    base.defaultState = "Run";
    base.states = {
        {.name = "Run", .clip = std::move(clips.run)},
        {.name = "Walk", .clip = std::move(clips.walk)},
        {.name = "Leg hit", .clip = stagger(hipsY)},
        {.name = "Headshot", .clip = headHit(hipsY)},
        {.name = "Attack", .clip = std::move(clips.attack)},
        {.name = "Idle", .clip = idle(hipsY)},
    };
    // From any state, in this order: standing idle at the end outranks all, the
    // tower outranks a stagger, a stagger outranks a head hit.
    const auto when = [](std::string from, std::string to, std::vector<Cond> conditions, float duration,
                         std::optional<float> exitTime = std::nullopt) {
        eng::AnimatorTransitionDef t;
        t.from = std::move(from);  // empty: from any state
        t.to = std::move(to);
        t.conditions = std::move(conditions);
        t.exitTime = exitTime;
        t.duration = duration;
        return t;
    };
    base.transitions = {
        when("", "Idle", {{"Idle", true}}, 0.25f),
        when("", "Attack", {{"HitTower", true}, {"Idle", false}}, 0.15f),
        when("", "Leg hit", {{"Leg Hit", true}, {"Idle", false}, {"HitTower", false}}, 0.06f),
        when("", "Headshot", {{"Headshot", true}, {"Leg Hit", false}, {"Idle", false}, {"HitTower", false}}, 0.05f),
        when("Leg hit", "Walk", {{"Leg Hit", false}, {"Walking", true}}, 0.2f),
        when("Leg hit", "Run", {{"Leg Hit", false}, {"Walking", false}}, 0.2f),
        when("Headshot", "Walk", {{"Walking", true}}, 0.15f, 1.0f),
        when("Headshot", "Run", {{"Walking", false}}, 0.15f, 1.0f),
        when("Run", "Walk", {{"Walking", true}}, 0.25f),
    };
    if (gait.motion == EnemyMotion::Skirmisher) {
        // Down between sprints and up again into its gait; the reactions above
        // outrank the crouch, and lead back into it through the gait.
        def.parameters.emplace_back("Resting", false);
        base.states.push_back({.name = "Crouch", .clip = crouch(hipsY)});
        base.transitions.push_back(when("Run", "Crouch", {{"Resting", true}}, 0.12f));
        base.transitions.push_back(when("Walk", "Crouch", {{"Resting", true}}, 0.12f));
        base.transitions.push_back(when("Crouch", "Walk", {{"Resting", false}, {"Walking", true}}, 0.1f));
        base.transitions.push_back(when("Crouch", "Run", {{"Resting", false}, {"Walking", false}}, 0.1f));
    }
    def.layers.push_back(std::move(base));
    std::string error;
    auto controller = eng::AnimatorController::create(std::move(def), error);
    if (!controller) eng::log::error("enemy animation controller: {}", error);
    return controller;
}

}  // namespace

std::shared_ptr<const eng::AnimatorController> enemyController(const std::string& kind, const EnemyGait& gait) {
    static std::unordered_map<std::string, std::shared_ptr<const eng::AnimatorController>> built;
    auto& slot = built[kind];
    if (!slot) slot = buildController(gait);
    return slot;
}

float crouchDrop(float height) {
    const float hips = (1.0f - kCrouchHips) * rig::kHipsHeight;
    const float lean = rig::kSpineToHead * (1.0f - std::cos(glm::radians(kCrouchLean)));
    return (hips + lean) * height;
}

void addEnemyAnimator(eng::GameObject& root, const std::string& kind, const EnemyGait& gait) {
    root.addComponent<eng::Animator>().setController(enemyController(kind, gait));
}

}  // namespace game::content
