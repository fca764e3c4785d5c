// The arrow templates, the freeze and fire areas, and the archer's gear.
//
// Every arrow is 0.8 units long along its forward axis (+z), with a small
// trigger sphere near the head: it sticks with the head sunk a little into what
// it struck. Each kind has its own colours and a trail child named "effect".
#include "game/content/Arrows.h"

#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "game/design/DesignRecords.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/Arrow.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/PlayerManager.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/content/Humanoid.h"
#include "game/content/SoundClips.h"
#include "game/content/TemplateNames.h"

namespace game::content {

namespace {

using namespace eng::meshes;

constexpr float kArrowMass = 0.05f;     // kilograms
constexpr float kTipRadius = 0.06f;     // the trigger sphere
constexpr float kTipOffset = 0.3f;      // its centre ahead of the arrow's middle
constexpr float kFreezeRadius = 2.2f;   // reach of the ice
constexpr float kFireRadius = 1.6f;     // reach of the flames
constexpr float kFireSeconds = 4.0f;    // the fire area burns this long

struct ArrowLook {
    std::string_view name;
    arrowTypes type;
    glm::vec4 shaft, head, fletching;
    glm::vec3 glow;              // emissive of the head
    glm::vec4 trailA, trailB;    // trail particle colours
    float trailSize;
    bool additiveTrail;
    bool triple;                 // three shafts side by side
};

// In arrow-id order: normal, explosion, frozen, three, fire, spark (the strike).
const std::array<ArrowLook, 6>& looks() {
    static const std::array<ArrowLook, 6> list{{
        {templates::ArrowNormal, arrowTypes::Normal, rgb(0xa8824f), rgb(0x9aa2aa), rgb(0xf2f2f2), {},
         {1, 1, 1, 0.35f}, {0.9f, 0.9f, 0.9f, 0.2f}, 0.06f, false, false},
        {templates::ArrowExplosion, arrowTypes::Explode, rgb(0x8c2a22), rgb(0x262629), rgb(0xff8a2a),
         {0.5f, 0.15f, 0.0f}, rgb(0xffb23f), rgb(0xff4d1a), 0.12f, true, false},
        {templates::ArrowFrozen, arrowTypes::Freeze, rgb(0xbfe6ff), rgb(0x7fe3ff), rgb(0x4fb3e8),
         {0.2f, 0.5f, 0.7f}, rgb(0xd8f6ff), rgb(0x7fd0ff), 0.1f, true, false},
        {templates::ArrowThree, arrowTypes::Three, rgb(0x6b8f3a), rgb(0xc9cfd6), rgb(0xe8e04f), {},
         rgb(0xf4f0a0), rgb(0xb8e060), 0.08f, false, true},
        {templates::ArrowFire, arrowTypes::Fire, rgb(0x3a2a22), rgb(0xff6a1f), rgb(0xffc93c),
         {0.9f, 0.35f, 0.05f}, rgb(0xffc93c), rgb(0xff4d1a), 0.14f, true, false},
        {templates::ArrowSpark, arrowTypes::Strike, rgb(0xd8b64a), rgb(0xb07aff), rgb(0x6a3fd0),
         {0.6f, 0.4f, 1.0f}, rgb(0xfff36a), rgb(0xb07aff), 0.1f, true, false},
    }};
    return list;
}

eng::MeshPtr shaftMesh(const ArrowLook& look, float x, float yaw) {
    const glm::vec3 d{x, 0, 0};
    const glm::vec3 rot{90, yaw, 0};
    return faceted({part(cylinder(0.012f, 0.72f, 5), d, look.shaft, rot),
                    part(cone(0.03f, 0.1f, 4), d + glm::vec3(0, 0, 0.39f), look.head, rot),
                    part(box({0.004f, 0.06f, 0.14f}), d + glm::vec3(0, 0, -0.3f), look.fletching, {0, yaw, 0}),
                    part(box({0.06f, 0.004f, 0.14f}), d + glm::vec3(0, 0, -0.3f), look.fletching, {0, yaw, 0})});
}

void addTrail(eng::GameObject& root, const ArrowLook& look) {
    // Behind the fletching, blowing backwards.
    eng::GameObject& trail = child(root, Arrow::kTrailName, {0, 0, -0.38f}, {0, 180, 0});
    eng::ParticleSettings s;
    s.emissionRate = 60.0f;
    s.startLifetime = {0.2f, 0.35f};
    s.startSpeed = {0.2f, 0.5f};
    s.startSize = {look.trailSize * 0.6f, look.trailSize};
    s.startColorA = look.trailA;
    s.startColorB = look.trailB;
    s.colorOverLifeEnd = {1, 1, 1, 0};
    s.sizeOverLifeEnd = 0.4f;
    s.shapeRadius = 0.02f;
    s.shapeAngle = 8.0f;
    s.space = eng::SimulationSpace::World;
    s.blend = look.additiveTrail ? eng::ParticleBlend::Additive : eng::ParticleBlend::Alpha;
    trail.addComponent<eng::ParticleSystem>(s);
}

void buildArrow(eng::GameObject& root, const ArrowLook& look) {
    root.setTag(kArrowTag);
    if (look.triple) {
        // One body and one collider: the outer shafts only show the spread.
        for (const auto& [x, yaw] : {std::pair{0.0f, 0.0f}, std::pair{-0.07f, -4.0f}, std::pair{0.07f, 4.0f}}) {
            eng::GameObject& shaft = child(root, "shaft");
            addMesh(shaft, shaftMesh(look, x, yaw)).material().setEmissive(look.glow);
        }
    } else {
        addMesh(root, shaftMesh(look, 0.0f, 0.0f)).material().setEmissive(look.glow);
    }
    addSphere(root, kTipRadius, {0, 0, kTipOffset}, true);
    root.getComponent<eng::Collider>()->setLayer(kArrowLayer);
    addDynamicBody(root, kArrowMass);
    const auto& clips = soundClips();
    root.addComponent<eng::AudioSource>(eng::AudioSourceDef{.clip = clips.arrowHit});
    auto& arrow = root.addComponent<Arrow>();
    arrow.arrowType = look.type;
    arrow.freezeArea = std::string(fx::FreezeArea);
    arrow.explosion = std::string(fx::Explosion);
    arrow.FireArea = std::string(fx::FireArea);
    arrow.hit = clips.arrowHit;
    arrow.iceHit = clips.iceHit;
    arrow.legColliderNames = {EnemyManager::kLegs};
    arrow.chestBoneNames = {EnemyManager::kChest};
    arrow.headBoneNames = {EnemyManager::kHead};
    addTrail(root, look);
}

void buildFreezeArea(eng::GameObject& root) {
    auto& area = root.addComponent<FreezeArea>();
    area.lifetime = kFreezeAreaLifetime;
    addSphere(root, kFreezeRadius, {}, true);
    // A sheet of ice on the ground, a cold mist and glittering crystals: the
    // area stops its children's particles when it starts to fade.
    eng::GameObject& sheet = child(root, "ice");
    auto& ice = addMesh(sheet, faceted({part(cylinder(kFreezeRadius, 0.04f, 12), {0, 0.02f, 0}, {0.75f, 0.92f, 1.0f, 0.55f})}));
    ice.material().setTransparent(true);
    ice.material().setEmissive({0.1f, 0.25f, 0.35f});
    ice.setCastShadows(false);
    eng::GameObject& mist = child(root, "mist", {0, 0.1f, 0}, {-90, 0, 0});
    eng::ParticleSettings m;
    m.emissionRate = 30.0f;
    m.startLifetime = {1.0f, 1.8f};
    m.startSpeed = {0.2f, 0.6f};
    m.startSize = {0.8f, 1.4f};
    m.startColorA = {0.85f, 0.95f, 1.0f, 0.5f};
    m.startColorB = {0.6f, 0.85f, 1.0f, 0.4f};
    m.colorOverLifeEnd = {1, 1, 1, 0};
    m.shapeRadius = kFreezeRadius * 0.9f;
    m.shapeAngle = 20.0f;
    m.space = eng::SimulationSpace::World;
    mist.addComponent<eng::ParticleSystem>(m);
    eng::GameObject& crystals = child(root, "crystals", {0, 0.1f, 0}, {-90, 0, 0});
    eng::ParticleSettings c;
    c.emissionRate = 25.0f;
    c.startLifetime = {0.5f, 1.0f};
    c.startSpeed = {0.8f, 1.8f};
    c.startSize = {0.06f, 0.12f};
    c.startColorA = rgb(0xffffff);
    c.startColorB = rgb(0x9fe8ff);
    c.colorOverLifeEnd = {1, 1, 1, 0};
    c.shapeRadius = kFreezeRadius * 0.8f;
    c.shapeAngle = 15.0f;
    c.blend = eng::ParticleBlend::Additive;
    c.space = eng::SimulationSpace::World;
    crystals.addComponent<eng::ParticleSystem>(c);
}

void buildFireArea(eng::GameObject& root) {
    // Enemies catch fire on touching the object named "Fire".
    eng::GameObject& fire = child(root, EnemyManager::kFire);
    addSphere(fire, kFireRadius, {0, 0.5f, 0}, true);
    addFireEffect(fire, kFireRadius * 0.8f);
    eng::GameObject& embers = child(root, "embers");
    auto& glow = addMesh(embers, faceted({part(cylinder(kFireRadius * 0.7f, 0.03f, 10), {0, 0.02f, 0}, rgb(0x3a1a0a))}));
    glow.material().setEmissive({0.6f, 0.2f, 0.02f});
    glow.setCastShadows(false);
    eng::Destroy(root, kFireSeconds);
}

// A bone's pose as built, and the same turned by `degrees` in its own frame.
glm::quat restOf(const eng::GameObject& bone) { return bone.transform().localRotation(); }
glm::quat turned(const eng::GameObject& bone, const glm::vec3& degrees) {
    return restOf(bone) * eng::quatFromEuler(degrees);
}

eng::AnimatorTransitionDef when(std::string from, std::string to, bool aiming) {
    eng::AnimatorTransitionDef t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = {{"Aiming", aiming}};
    return t;
}

std::shared_ptr<const eng::AnimatorController> controller(eng::AnimatorControllerDef def, const char* what) {
    std::string error;
    auto made = eng::AnimatorController::create(std::move(def), error);
    if (!made) eng::log::error("the {} controller is broken: {}", what, error);
    return made;
}

// The hero's controller: "Idle" holds the draw stance, "Aim" pulls the string
// hand back while "Aiming" is set, and a release plays "Reloading" once (the
// string hand fetches an arrow from the quiver) before going back to "Idle".
// Every clip keys the spine and the chest, so that the archer's bend is laid on
// a freshly written pose each frame.
void addHeroAnimator(eng::GameObject& hero, const HumanoidBones& b) {
    const std::string spine = b.spine->name(), chest = b.chest->name();
    const std::string upperR = b.upperArmR->name(), foreR = b.foreArmR->name();
    const auto pose = [&](eng::AnimationClip& clip, float t, const glm::quat& upper, const glm::quat& fore) {
        clip.addRotation(spine, t, restOf(*b.spine));
        clip.addRotation(chest, t, restOf(*b.chest));
        clip.addRotation(upperR, t, upper);
        clip.addRotation(foreR, t, fore);
    };
    auto idle = std::make_shared<eng::AnimationClip>("archer_idle", 2.0f, true);
    pose(*idle, 0.0f, restOf(*b.upperArmR), restOf(*b.foreArmR));
    pose(*idle, 1.0f, turned(*b.upperArmR, {4, 0, 0}), restOf(*b.foreArmR));
    pose(*idle, 2.0f, restOf(*b.upperArmR), restOf(*b.foreArmR));
    auto aim = std::make_shared<eng::AnimationClip>("archer_aim", 0.3f, false);
    pose(*aim, 0.0f, restOf(*b.upperArmR), restOf(*b.foreArmR));
    pose(*aim, 0.3f, turned(*b.upperArmR, {0, 0, 25}), turned(*b.foreArmR, {-35, 0, 0}));
    auto reload = std::make_shared<eng::AnimationClip>("archer_reload", 0.45f, false);
    pose(*reload, 0.0f, turned(*b.upperArmR, {0, 0, 25}), turned(*b.foreArmR, {-35, 0, 0}));
    pose(*reload, 0.2f, turned(*b.upperArmR, {-60, 0, 40}), turned(*b.foreArmR, {-110, 0, 0}));
    pose(*reload, 0.45f, restOf(*b.upperArmR), restOf(*b.foreArmR));

    eng::AnimatorTransitionDef reloaded;
    reloaded.from = PlayerManager::kReloadingState;
    reloaded.to = "Idle";
    reloaded.exitTime = 1.0f;
    eng::AnimatorControllerDef def;
    def.parameters = {{"Aiming", false}};
    def.layers.push_back({.name = "Base",
                          .defaultState = "Idle",
                          .states = {{"Idle", idle}, {"Aim", aim}, {PlayerManager::kReloadingState, reload}},
                          .transitions = {when("Idle", "Aim", true),
                                          when("Aim", PlayerManager::kReloadingState, false), reloaded}});
    auto& animator = hero.addComponent<eng::Animator>();
    animator.setController(controller(std::move(def), "hero"));
}

// The bow flexes while "Aiming" is set.
void addBowAnimator(eng::GameObject& bow) {
    const std::string self = bow.name();
    auto rest = std::make_shared<eng::AnimationClip>("bow_rest", 1.0f, true);
    rest->addRotation(self, 0.0f, restOf(bow));
    rest->addPosition(self, 0.0f, bow.transform().localPosition());
    auto drawn = std::make_shared<eng::AnimationClip>("bow_drawn", 0.3f, false);
    drawn->addRotation(self, 0.0f, restOf(bow));
    drawn->addRotation(self, 0.3f, turned(bow, {0, 0, -8}));
    drawn->addPosition(self, 0.0f, bow.transform().localPosition());
    drawn->addPosition(self, 0.3f, bow.transform().localPosition() + glm::vec3(0, 0, 0.03f));
    eng::AnimatorControllerDef def;
    def.parameters = {{"Aiming", false}};
    def.layers.push_back({.name = "Base",
                          .defaultState = "Rest",
                          .states = {{"Rest", rest}, {"Drawn", drawn}},
                          .transitions = {when("Rest", "Drawn", true), when("Drawn", "Rest", false)}});
    bow.addComponent<eng::Animator>().setController(controller(std::move(def), "bow"));
}

}  // namespace

void registerArrowTemplates() {
    eng::PhysicsWorld::setLayerCollision(kArrowLayer, kArrowLayer, false);
    for (const ArrowLook& look : looks())
        eng::TemplateRegistry::add({.name = std::string(look.name),
                                    .build = [&look](eng::GameObject& root) { buildArrow(root, look); },
                                    .kind = kArrowTemplateKind});
    eng::TemplateRegistry::add({.name = std::string(fx::FreezeArea), .build = buildFreezeArea});
    eng::TemplateRegistry::add({.name = std::string(fx::FireArea), .build = buildFireArea});
}

void equipArcher(eng::GameObject& hero, const HumanoidBones& bones, PlayerManager& archer,
                 const std::array<float, 3>& pathYaw) {
    archer.spine = &bones.spine->transform();
    archer.chest = &bones.chest->transform();
    archer.shootingForce = kArrowSpeed;

    // The resting arrow lies along the shot, level with the ground.
    eng::GameObject& rest = child(*bones.handL, "idleArrow", {0, -0.05f, 0.02f}, {80, 0, 10});
    addMesh(rest, shaftMesh(looks()[0], 0.0f, 0.0f));
    archer.idleArrow = &rest;
    // Shots fly parallel to the path through the hero's origin: the body stands
    // aside so that the bow hand, where they leave, is on that line.
    const glm::vec3 hand = hero.transform().inverseTransformPoint(rest.transform().position());
    bones.hips->transform().setLocalPosition(bones.hips->transform().localPosition() - glm::vec3(hand.x, 0, 0));
    if (eng::Transform* item = bones.handL->transform().find("item")) {
        archer.bow = &item->gameObject();
        addBowAnimator(item->gameObject());
    }
    addHeroAnimator(hero, bones);
    archer.animator = hero.getComponent<eng::Animator>();

    // Only its axes matter: the archer turns it every frame.
    eng::GameObject& pointer = child(hero, "arrowPointer");
    archer.arrowPointer = &pointer;

    eng::GameObject& lineGo = child(hero, "PredictionLine");
    auto& line = lineGo.addComponent<eng::LineRenderer>();
    line.setUseWorldSpace(true);
    line.setWidth(0.06f);
    line.setStartColor({1, 1, 1, 0.9f});
    line.setEndColor({1, 1, 1, 0});
    archer.lineRenderer = &line;

    const auto& clips = soundClips();
    eng::GameObject& pull = child(hero, "bowPullAudio");
    archer.bowPullAudio = &pull.addComponent<eng::AudioSource>(eng::AudioSourceDef{.clip = clips.bowPull});
    eng::GameObject& shoot = child(hero, "bowShootAudio");
    archer.bowShootAudio = &shoot.addComponent<eng::AudioSource>(eng::AudioSourceDef{.clip = clips.bowShot});

    for (std::size_t i = 0; i < templates::kArrows.size(); ++i) archer.AllArrows[i] = std::string(templates::kArrows[i]);
    archer.arrow = archer.AllArrows[0];
    for (std::size_t p = 0; p < pathYaw.size(); ++p) {
        archer.PYangle[p] = pathYaw[p];
        // The aim pointer's x axis is the shot direction: a quarter turn from the path's yaw.
        archer.Yangle[p] = pathYaw[p] - 90.0f;
    }
}

}  // namespace game::content
