// The enemy templates: the walking kinds, the bomber, and a fallen body per kind.
#include "game/content/Enemies.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/ObjectTemplate.h"
#include "game/design/DesignRecords.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleTags.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/Ragdoll.h"
#include "game/battle/SkullMenBomb.h"
#include "game/content/Animations.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/content/Humanoid.h"
#include "game/content/TemplateNames.h"
#include "game/presentation/Facing.h"

namespace game::content {

namespace {

// One walking kind, written with designated initialisers so that each number
// reads with its name; every member is given, but for the last few, which
// only the kinds that move their own way set.
struct EnemyKind {
    std::string_view name;  // the enemy template
    std::string body;       // its fallen body's template
    HumanoidLook look;
    int startLives;          // lives at release
    int headDamage;          // lives a head shot takes
    int chestDamage;         // lives a chest hit takes
    int legDamage;           // lives a leg hit takes
    int xp;                  // experience of a kill, before the division by non-lethal hits
    float freezeDamage;      // lives per second while frozen
    float runSpeed;          // units per second until a chest hit
    float walkSpeed;         // units per second after one
    float legHitWaitTime;    // seconds standing after a leg hit
    float towerHitValue;     // percent of the tower's health per blow
    EnemyMotion motion = EnemyMotion::Soldier;  // its clips
    float burstSeconds = 0.0f;  // going between rests (0: never rests)
    float restSeconds = 0.0f;   // crouching between bursts
};

// Looks: every kind has a headpiece and a build of its own, and a shirt of a
// colour the dirt path has nothing of: a grunt's purple and crest, a runner's
// orange and hood, a brute's crimson, horns and bulk, a knight's blue and
// steel with shield and cape, a recruit's red and straw hat, a giant's iron
// pot helm over a teal coat behind a black and gold tower shield, a
// skirmisher's magenta, black mask and two daggers on a slight frame.
//
// Balance: a grunt falls to one head shot or two chest hits; a runner is quick
// and frail; a brute soaks arrows and hits the tower hard; a knight's armour
// takes a head shot and a chest hit or a flurry of leg hits. A recruit, the
// first day's enemy, is a grunt who has not learnt to run: slow, falling to any
// one hit on the body, with feeble blows, so a new player has time to learn to aim.
// A giant plods on whatever it takes: its shield catches arrows aimed at the
// chest, a chest hit hardly slows it, a leg hit holds it only a moment; three
// head shots fell it, and at the tower its blows are the heaviest, so the
// enemies released behind it gather there with it. A skirmisher sprints faster
// than a runner, drops into a crouch between sprints and goes again: a still
// mark while it crouches, with its head down low, and gone if the shot is late.
const std::array<EnemyKind, 7>& kinds() {
    static const std::array<EnemyKind, 7> list{{
        {.name = templates::EnemyGrunt, .body = "Body_Grunt",
         .look = HumanoidLook{.skin = rgb(0x7fa34a), .shirt = rgb(0x6a3d8f), .pants = rgb(0x2e2a3a),
                              .boots = rgb(0x1e1a14), .accent = rgb(0xd8412f), .height = 0.9f, .bulk = 1.1f,
                              .headgear = Headgear::Crest, .rightHand = HandItem::Club, .eyes = rgb(0xffd21f)},
         .startLives = 10, .headDamage = 10, .chestDamage = 6, .legDamage = 3, .xp = 20,
         .freezeDamage = 2.0f, .runSpeed = 2.4f, .walkSpeed = 1.3f, .legHitWaitTime = 1.5f, .towerHitValue = 5.0f},
        {.name = templates::EnemyRunner, .body = "Body_Runner",
         .look = HumanoidLook{.skin = rgb(0xc9925f), .shirt = rgb(0xe07b24), .pants = rgb(0x3b3b46),
                              .boots = rgb(0x26262e), .accent = rgb(0x2e2e38), .height = 0.95f, .bulk = 0.8f,
                              .headgear = Headgear::Hood, .rightHand = HandItem::Sword, .eyes = rgb(0x141414)},
         .startLives = 6, .headDamage = 6, .chestDamage = 4, .legDamage = 3, .xp = 25,
         .freezeDamage = 3.0f, .runSpeed = 4.0f, .walkSpeed = 2.2f, .legHitWaitTime = 1.0f, .towerHitValue = 4.0f},
        {.name = templates::EnemyBrute, .body = "Body_Brute",
         .look = HumanoidLook{.skin = rgb(0x6d7f99), .shirt = rgb(0x8c1f2b), .pants = rgb(0x2f2a38),
                              .boots = rgb(0x1d1a22), .accent = rgb(0x9b8f7a), .height = 1.25f, .bulk = 1.6f,
                              .headgear = Headgear::Horns, .rightHand = HandItem::Axe, .eyes = rgb(0xff3b2f)},
         .startLives = 30, .headDamage = 12, .chestDamage = 7, .legDamage = 5, .xp = 70,
         .freezeDamage = 4.0f, .runSpeed = 1.4f, .walkSpeed = 0.9f, .legHitWaitTime = 2.0f, .towerHitValue = 10.0f},
        {.name = templates::EnemyKnight, .body = "Body_Knight",
         .look = HumanoidLook{.skin = rgb(0xd9b08c), .shirt = rgb(0x3e5f8a), .pants = rgb(0x8d96a0),
                              .boots = rgb(0x5e656d), .accent = rgb(0xc9a227), .height = 1.05f, .bulk = 1.15f,
                              .headgear = Headgear::Helmet, .rightHand = HandItem::Sword,
                              .leftHand = HandItem::Shield, .cape = true, .armour = true},
         .startLives = 20, .headDamage = 14, .chestDamage = 6, .legDamage = 4, .xp = 50,
         .freezeDamage = 2.0f, .runSpeed = 1.9f, .walkSpeed = 1.2f, .legHitWaitTime = 1.2f, .towerHitValue = 8.0f},
        {.name = templates::EnemyRecruit, .body = "Body_Recruit",
         .look = HumanoidLook{.skin = rgb(0x8fb85a), .shirt = rgb(0xc23b2b), .pants = rgb(0x3f4a5c),
                              .boots = rgb(0x2a2a2a), .accent = rgb(0xf2dc6b), .height = 0.9f, .bulk = 1.0f,
                              .headgear = Headgear::StrawHat, .rightHand = HandItem::Club, .eyes = rgb(0xffd21f)},
         .startLives = 6, .headDamage = 6, .chestDamage = 6, .legDamage = 6, .xp = 10,
         .freezeDamage = 2.0f, .runSpeed = 1.3f, .walkSpeed = 1.0f, .legHitWaitTime = 2.0f, .towerHitValue = 3.0f},
        {.name = templates::EnemyGiant, .body = "Body_Giant",
         .look = HumanoidLook{.skin = rgb(0x9a7b62), .shirt = rgb(0x1d6b70), .pants = rgb(0x3a3630),
                              .boots = rgb(0x242120), .accent = rgb(0x26262c), .height = 1.55f, .bulk = 1.75f,
                              .headgear = Headgear::GreatHelm, .rightHand = HandItem::Maul,
                              .leftHand = HandItem::TowerShield, .eyes = rgb(0xff8a1f)},
         .startLives = 60, .headDamage = 20, .chestDamage = 8, .legDamage = 6, .xp = 120,
         .freezeDamage = 5.0f, .runSpeed = 0.9f, .walkSpeed = 0.8f, .legHitWaitTime = 0.6f, .towerHitValue = 14.0f,
         .motion = EnemyMotion::Giant},
        {.name = templates::EnemySkirmisher, .body = "Body_Skirmisher",
         .look = HumanoidLook{.skin = rgb(0xe0b48a), .shirt = rgb(0xc7307f), .pants = rgb(0x2b2230),
                              .boots = rgb(0x15131a), .accent = rgb(0x18161c), .height = 0.88f, .bulk = 0.78f,
                              .headgear = Headgear::Mask, .rightHand = HandItem::Dagger,
                              .leftHand = HandItem::Dagger, .eyes = rgb(0xf5f5f0)},
         .startLives = 8, .headDamage = 8, .chestDamage = 5, .legDamage = 4, .xp = 35,
         .freezeDamage = 3.0f, .runSpeed = 5.0f, .walkSpeed = 2.6f, .legHitWaitTime = 0.8f, .towerHitValue = 5.0f,
         .motion = EnemyMotion::Skirmisher, .burstSeconds = 1.5f, .restSeconds = 1.1f},
    }};
    return list;
}

// A health bar over the head: a dark frame and a red fill that shrinks toward
// its left end. It lies flat on the screen, turned as the camera is, so it reads
// the same wherever the enemy walks; the fill sits on the side toward the camera.
void addHealthBar(eng::GameObject& root, EnemyManager& enemy, float top) {
    // Wider than any body, so it reads halfway down a path.
    constexpr glm::vec2 kFrame{1.6f, 0.24f};
    constexpr float kBorder = 0.05f;
    const float half = kFrame.x * 0.5f - kBorder;
    eng::GameObject& bar = child(root, "HealthBar", {0, top, 0});
    addMesh(bar, eng::meshes::box({kFrame.x, kFrame.y, 0.02f}, rgb(0x1b1b1b)));
    bar.addComponent<CamFacing>();
    eng::GameObject& fill = child(bar, "Fill", {-half, 0, -0.015f});
    eng::GameObject& strip = child(fill, "strip", {half, 0, 0});
    addMesh(strip, eng::meshes::box({2.0f * half, kFrame.y - 2.0f * kBorder, 0.02f}, rgb(0xe03a2f)));
    bar.setActive(false);
    enemy.healthBar = &bar;
    enemy.healthBarFill = &fill.transform();
}

// How strongly an enemy's outline catches the light, so it stands out from the path behind it.
constexpr float kEnemyRim = 0.7f;

void addRimLight(eng::GameObject& root) {
    for (auto* r : root.getComponentsInChildren<eng::MeshRenderer>(true))
        for (auto& m : r->materials()) m.setRim(kEnemyRim);
}

// The ice of a frozen death, sized to the body that shattered: a grunt's at 1,
// growing with the height and bulk of bigger kinds.
float iceScale(const HumanoidLook& look) {
    constexpr float kGruntHeight = 0.9f;
    constexpr float kGruntBulk = 1.1f;
    return std::sqrt(look.height / kGruntHeight * (look.bulk / kGruntBulk));
}

void buildEnemy(eng::GameObject& root, const EnemyKind& kind) {
    root.setTag(kEnemyTag);
    HumanoidBones bones = buildHumanoid(root, kind.look);
    addRimLight(root);
    addHitVolumes(bones, kind.look);
    addKinematicBody(root);

    auto& enemy = root.addComponent<EnemyManager>();
    enemy.ragdoll = kind.body;
    enemy.bloodEffect = std::string(fx::Blood);
    enemy.Trap = std::string(fx::RockImpact);
    enemy.Explosion = std::string(fx::Explosion);
    enemy.iceFractured = std::string(fx::IceFractured);
    enemy.iceScale = iceScale(kind.look);
    enemy.leg = &bones.legs->transform();
    enemy.startLives = kind.startLives;
    enemy.headDamage = kind.headDamage;
    enemy.chestDamage = kind.chestDamage;
    enemy.legDamage = kind.legDamage;
    enemy.XpPoints = kind.xp;
    enemy.freezeDamage = kind.freezeDamage;
    enemy.runSpeed = kind.runSpeed;
    enemy.walkSpeed = kind.walkSpeed;
    enemy.legHitWaitTime = kind.legHitWaitTime;
    enemy.TowerHitValue = kind.towerHitValue;
    enemy.burstSeconds = kind.burstSeconds;
    enemy.restSeconds = kind.restSeconds;
    if (kind.motion == EnemyMotion::Skirmisher) enemy.restBarDrop = crouchDrop(kind.look.height);
    enemy.IsReachToTower = false;

    // Over the head, and over a great helm's plume.
    addHealthBar(root, enemy, (kind.look.headgear == Headgear::GreatHelm ? 2.3f : 2.05f) * kind.look.height);
    eng::GameObject& fire = child(*bones.chest, "FirePE", {0, 0.1f, 0});
    addFireEffect(fire, 0.35f * kind.look.bulk);
    fire.setActive(false);
    enemy.FirePE = &fire;

    addEnemyAnimator(root, std::string(kind.name),
                     {.height = kind.look.height, .runSpeed = kind.runSpeed, .walkSpeed = kind.walkSpeed,
                      .motion = kind.motion});
}

void buildBody(eng::GameObject& root, const EnemyKind& kind) {
    HumanoidBones bones = buildHumanoid(root, kind.look);
    // One body per bone that carries weight; the smaller bones ride along.
    addDynamicBody(*bones.hips, 12.0f);
    addBox(*bones.hips, {0.34f * kind.look.bulk, 0.2f, 0.22f});
    const struct {
        eng::GameObject* bone;
        eng::GameObject* parent;
        float mass;
        float swing;
    } joints[] = {
        {bones.chest, bones.hips, 10.0f, 25.0f},       {bones.head, bones.chest, 4.0f, 35.0f},
        {bones.thighL, bones.hips, 5.0f, 60.0f},       {bones.thighR, bones.hips, 5.0f, 60.0f},
        {bones.shinL, bones.thighL, 3.0f, 70.0f},      {bones.shinR, bones.thighR, 3.0f, 70.0f},
        {bones.upperArmL, bones.chest, 2.5f, 80.0f},   {bones.upperArmR, bones.chest, 2.5f, 80.0f},
        {bones.foreArmL, bones.upperArmL, 1.5f, 70.0f}, {bones.foreArmR, bones.upperArmR, 1.5f, 70.0f},
    };
    const float s = kind.look.height;
    const float w = kind.look.bulk;
    for (const auto& j : joints) {
        addDynamicBody(*j.bone, j.mass);
        if (j.bone == bones.chest)
            addBox(*j.bone, {0.44f * w, 0.48f * s, 0.26f * w}, {0, 0.14f * s, 0});
        else if (j.bone == bones.head)
            addSphere(*j.bone, 0.15f * s, {0, 0.12f * s, 0});
        else
            addCapsule(*j.bone, 0.07f * w, 0.42f * s, {0, -0.2f * s, 0});
        addJoint(*j.parent, *j.bone, j.swing);
    }

    auto& body = root.addComponent<Ragdoll>();
    body.head = &bones.head->transform();
    body.legs = &bones.legs->transform();
    body.chest = &bones.chest->transform();
    body.randomRotation = 12.0f;
    body.EnemyDiePS = std::string(fx::DeathPuff);
    eng::GameObject& fire = child(root, "FirePS", {0, 1.3f * s, 0});
    addFireEffect(fire, 0.4f * w);
    fire.setActive(false);
    body.FirePS = &fire;
}

// The bomber: a horned skull on bat wings carrying a lit bomb.
void buildBomber(eng::GameObject& root) {
    using namespace eng::meshes;
    root.setTag(kEnemyTag);
    // The look is drawn larger than the body an arrow meets (the sphere below),
    // so it reads as far down a path as the walking kinds do.
    eng::GameObject& look = child(root, "look", {0, 0.15f, 0});
    look.transform().setLocalScale(glm::vec3(1.35f));
    eng::GameObject& skull = child(look, "skull");
    addMesh(skull, faceted({part(sphere(0.3f, 10, 7), {0, 0.08f, 0}, rgb(0xefe9dc)),
                            part(box({0.36f, 0.14f, 0.3f}), {0, -0.15f, 0.04f}, rgb(0xe3dccb)),
                            part(sphere(0.08f, 6, 4), {-0.11f, 0.1f, 0.25f}, rgb(0x1a0f0f)),
                            part(sphere(0.08f, 6, 4), {0.11f, 0.1f, 0.25f}, rgb(0x1a0f0f)),
                            part(cone(0.05f, 0.25f, 5), {-0.22f, 0.35f, 0}, rgb(0x4a2d2d), {0, 0, 35}),
                            part(cone(0.05f, 0.25f, 5), {0.22f, 0.35f, 0}, rgb(0x4a2d2d), {0, 0, -35})}));
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -0.3f : 0.3f;
        eng::GameObject& wing = child(look, side == 0 ? "wing_L" : "wing_R", {x, 0.1f, -0.05f});
        addMesh(wing, faceted({part(box({0.7f, 0.03f, 0.35f}), {x * 1.1f, 0, 0}, rgb(0x3b2640)),
                               part(cone(0.08f, 0.3f, 4), {x * 2.2f, 0, 0.05f}, rgb(0x2b1a30),
                                    {0, 0, side == 0 ? 90.0f : -90.0f})}));
        addWingFlap(wing, side == 0 ? 1.0f : -1.0f);
    }
    eng::GameObject& bomb = child(look, "bomb", {0, -0.4f, 0});
    addMesh(bomb, faceted({part(sphere(0.22f, 10, 7), {}, rgb(0x202024)),
                           part(cylinder(0.06f, 0.1f, 6), {0, 0.22f, 0}, rgb(0x55555c)),
                           part(cylinder(0.015f, 0.12f, 4), {0, 0.3f, 0}, rgb(0xb59a6a))}));
    eng::GameObject& spark = child(bomb, "spark", {0, 0.37f, 0});
    addSparkEffect(spark);
    addRimLight(look);

    addSphere(root, 0.45f, {0, -0.15f, 0}, true);
    addKinematicBody(root);
    auto& bomber = root.addComponent<SkullMenBomb>();
    bomber.Ragdoll = std::string(fx::BomberRemains);
    bomber.Explosion = std::string(fx::Explosion);
    bomber.currentSpeed = 3.2f;
}

}  // namespace

void registerEnemyTemplates() {
    for (const EnemyKind& kind : kinds()) {
        eng::TemplateRegistry::add({.name = std::string(kind.name),
                                    .build = [&kind](eng::GameObject& root) { buildEnemy(root, kind); },
                                    .kind = kEnemyTemplateKind});
        eng::TemplateRegistry::add(
            {.name = kind.body, .build = [&kind](eng::GameObject& root) { buildBody(root, kind); }});
    }
    eng::TemplateRegistry::add(
        {.name = std::string(templates::Bomber), .build = buildBomber, .kind = kEnemyTemplateKind});
}

}  // namespace game::content
