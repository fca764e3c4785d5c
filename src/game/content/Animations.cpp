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

namespace game::content {

namespace {

using Clip = eng::AnimationClip;
using ClipPtr = std::shared_ptr<const Clip>;

// The rig's rest pose that clips must keep where they do not move a bone.
constexpr float kArmSplay = 8.0f;    // upper arms tilt out from the body about z
constexpr float kHipsHeight = 0.95f;  // hips above the feet, per unit of HumanoidLook::height
constexpr int kCycleKeys = 8;         // keys per walking or running cycle

constexpr const char* kSides[2] = {"_L", "_R"};
// The left arm splays out with a negative z, the right with a positive one.
float splay(int side, float degrees = kArmSplay) { return side == 0 ? -degrees : degrees; }

// Rotation keys of one bone at fractions of the clip's length.
void keys(Clip& c, const std::string& bone, std::initializer_list<std::pair<float, glm::vec3>> frames) {
    for (const auto& [f, euler] : frames) c.addRotationDegrees(bone, f * c.length(), euler);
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
    auto c = std::make_shared<Clip>(name, length, true);
    constexpr float tau = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i <= kCycleKeys; ++i) {
        const float f = static_cast<float>(i) / kCycleKeys;
        const float t = f * length;
        for (int side = 0; side < 2; ++side) {
            const float a = tau * (f + 0.5f * side);
            const std::string sfx = kSides[side];
            c->addRotationDegrees("thigh" + sfx, t, {-s.thigh * std::cos(a), 0, 0});
            // The knee bends most while the leg swings forward under the body.
            c->addRotationDegrees("shin" + sfx, t, {5.0f + s.knee * std::max(0.0f, -std::sin(a)), 0, 0});
            c->addRotationDegrees("upperarm" + sfx, t, {s.arm * std::cos(a), 0, splay(side)});
            c->addRotationDegrees("forearm" + sfx, t, {s.elbow, 0, 0});
        }
        c->addRotationDegrees("spine", t, {s.lean + 2.0f * std::cos(2.0f * tau * f), s.twist * std::cos(tau * f), 0});
        c->addRotationDegrees("hips", t, {0, -s.twist * std::cos(tau * f), 0});
        c->addRotationDegrees("head", t, {-0.6f * s.lean, 0, 0});
        // Lowest with the legs spread, highest as one passes under the body.
        c->addPosition("hips", t, {0, hipsY - s.bob * std::cos(2.0f * tau * f), 0});
    }
    return c;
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

std::shared_ptr<const eng::AnimatorController> buildController(const EnemyGait& gait) {
    const float hipsY = kHipsHeight * gait.height;
    // One cycle covers two steps of about 1.2 and 0.85 hip heights: the feet keep pace.
    const float runCycle = std::clamp(2.4f * hipsY / std::max(gait.runSpeed, 0.1f), 0.4f, 1.2f);
    const float walkCycle = std::clamp(1.7f * hipsY / std::max(gait.walkSpeed, 0.1f), 0.7f, 1.6f);

    using Cond = eng::AnimatorCondition;
    eng::AnimatorControllerDef def;
    def.parameters = {{"Idle", false}, {"Walking", false}, {"Leg Hit", false}, {"Headshot", false}, {"HitTower", false}};
    eng::AnimatorLayerDef base;
    base.name = "Base";
    base.defaultState = "Run";
    base.states = {
        {.name = "Run", .clip = cycle("Run", runCycle, hipsY, {42, 85, 40, -80, 14, 0.06f, 8})},
        {.name = "Walk", .clip = cycle("Walk", walkCycle, hipsY, {25, 35, 20, -30, 3, 0.03f, 5})},
        {.name = "Leg hit", .clip = stagger(hipsY)},
        {.name = "Headshot", .clip = headHit(hipsY)},
        {.name = "Attack", .clip = attack(hipsY)},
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

void addEnemyAnimator(eng::GameObject& root, const std::string& kind, const EnemyGait& gait) {
    root.addComponent<eng::Animator>().setController(enemyController(kind, gait));
}

}  // namespace game::content
