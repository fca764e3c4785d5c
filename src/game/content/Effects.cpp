// Effect templates of the battle: impacts, blasts, ice, blood, the lightning
// bolt, and the traps dropped from the trap bar.
#include "game/content/Effects.h"

#include <cmath>
#include <random>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/Explosion.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/GameManager.h"
#include "game/battle/Ragdoll.h"
#include "game/content/Build.h"
#include "game/presentation/AutoDestroy.h"
#include "game/presentation/PlaceOnGround.h"

namespace game::content {

namespace {

using namespace eng::meshes;

// Beats a wing up and down.
class WingFlap final : public eng::Behaviour {
public:
    // `side` multiplies the angle, so +1 and -1 give a pair of wings that beat as mirror images.
    explicit WingFlap(float side) : side_(side) {}
    void Update() override {
        // The phase grows by 14 radians a second whatever the frame rate, so one full beat takes
        // about 0.45 seconds.
        phase_ += eng::Time::deltaTime * 14.0f;
        // The whole local rotation is overwritten each frame, so any x or y turn given to the
        // wing's own object is lost; tilt its parent or its mesh instead.
        transform().setLocalEulerAngles({0, 0, side_ * 28.0f * std::sin(phase_)});
    }

private:
    float side_;
    float phase_ = 0.0f;
};

// A trap dropped during the battle comes down on the path in play, between the
// spawn point and the tower, where the next enemies walk over it; it sinks from
// a little above the path until it rests on the ground (PlaceOnGround).
class DroppedTrap final : public eng::Behaviour {
public:
    static constexpr float kDropHeight = 1.2f;  // units above the path

    // Without a game manager, or with either end of the path unset, the trap stays where it was
    // created.
    void Awake() override {
        auto* gm = GameManager::Instance.get();
        if (!gm) return;
        // `CurrentSP` indexes both arrays, so spawn points and targets must be kept in the same
        // order.
        const auto& from = gm->SpawnPoint[gm->CurrentSP];
        const auto& to = gm->EnemyTargetTrans[gm->CurrentSP];
        if (!from || !to) return;
        // 0.6 is the share of the way from the spawn point to the target: with z going from 50 to
        // 0, the trap lands at z = 20.
        glm::vec3 p = glm::mix(from->position(), to->position(), 0.6f);
        // Replaces the interpolated height outright, so the drop starts at the same world height
        // whatever the heights of the two ends.
        p.y = kDropHeight;
        transform().setPosition(p);
        transform().setEulerAngles(from->eulerAngles());
    }
};

eng::ParticleSystem& particles(eng::GameObject& go, const eng::ParticleSettings& s) {
    auto& ps = go.addComponent<eng::ParticleSystem>(s);
    return ps;
}

// A one-off burst: `count` particles at once, no further emission.
eng::ParticleSettings burst(int count, const glm::vec4& a, const glm::vec4& b, float speed, float size,
                            float life) {
    constexpr float kSeconds = 0.1f;
    // The rate is chosen so that the short emission yields the whole count: 40 particles over 0.1
    // seconds is 400 a second, with `maxParticles` as the cap. `life`, `speed` and `size` are
    // upper bounds; the lower ones are 60%, 50% and 60% of them. The end colour's zero alpha fades
    // the particles out. A caller's template must outlive 0.1 seconds plus `life`, or the last
    // particles are cut off.
    return eng::ParticleSettings{
        .duration = kSeconds,
        .looping = false,
        .emissionRate = count / kSeconds,
        .maxParticles = count,
        .startLifetime = {life * 0.6f, life},
        .startSpeed = {speed * 0.5f, speed},
        .startSize = {size * 0.6f, size},
        .startColorA = a,
        .startColorB = b,
        .colorOverLifeEnd = {1, 1, 1, 0},
        .shape = eng::ParticleShape::Sphere,
        .shapeRadius = 0.2f,
        .space = eng::SimulationSpace::World,
    };
}

void buildRockImpact(eng::GameObject& root) {
    // The boulder comes down on the enemy from behind and rolls on.
    eng::GameObject& rock = child(root, "boulder", {0, 2.2f, -1.0f});
    addMesh(rock, faceted({part(sphere(0.75f, 7, 5), {}, rgb(0x8a8378)),
                           part(sphere(0.35f, 5, 3), {0.4f, 0.3f, 0.2f}, rgb(0x6f695f))}));
    // Slightly smaller than the 0.75 boulder it stands for; the second, smaller lump has no
    // collider of its own.
    addSphere(rock, 0.7f);
    auto& body = addDynamicBody(rock, 80.0f);
    // Starting one unit behind the root at 4 units a second, the boulder passes over it after
    // about a quarter of a second. The spin of 6 radians a second times the 0.7 radius is 4.2,
    // close to the forward speed, so it looks as if it rolls rather than slides.
    body.setVelocity({0, -2.0f, 4.0f});
    body.setAngularVelocity({6.0f, 0, 0});
    eng::GameObject& dust = child(root, "dust", {0, 0.2f, 0});
    particles(dust, burst(40, rgb(0xb8a98f), rgb(0x8c7f6a), 3.0f, 0.6f, 1.2f));
    // Destroying the root takes the boulder and dust with it; the dust needs at most 1.3 seconds.
    eng::Destroy(root, 2.5f);
}

// The kill range is set on the `Explosion` component and is separate from the 0.5 trigger sphere.
// Fire, smoke and flash are children, so they go when the root does.
void buildExplosion(eng::GameObject& root) {
    auto& blast = root.addComponent<Explosion>();
    blast.killRange = kExplosionKillRange;
    addSphere(root, 0.5f, {}, true);
    eng::GameObject& fire = child(root, "fire");
    auto fireBurst = burst(70, rgb(0xffd23f), rgb(0xff5a1f), 7.0f, 1.2f, 0.7f);
    fireBurst.blend = eng::ParticleBlend::Additive;
    particles(fire, fireBurst);
    eng::GameObject& smoke = child(root, "smoke");
    auto smokeBurst = burst(40, rgb(0x4a4a4a), rgb(0x2a2a2a), 2.5f, 1.8f, 1.8f);
    // Negative gravity lets the smoke rise while the fire bursts outward.
    smokeBurst.gravityModifier = -0.15f;
    particles(smoke, smokeBurst);
    eng::GameObject& flash = child(root, "flash", {0, 0.6f, 0});
    auto& glow = addMesh(flash, sphere(1.1f, 10, 7, rgb(0xfff1b8)));
    glow.material().setEmissive({1.0f, 0.75f, 0.3f});
    // The component gets the flash object itself, so this can only follow the child's creation.
    blast.flash = &flash;
    // The smoke lasts longest, 0.1 seconds of emission plus up to 1.8 of life, and just fits into
    // these 2 seconds.
    root.addComponent<AutoDestroy>().DTime = 2.0f;
}

void buildIce(eng::GameObject& root) {
    // One renderer per direct child: the enemy tints each in the ice colour.
    for (int i = 0; i < 9; ++i) {
        // Nine steps of 40 degrees make one full turn, while the radius cycles through 0.15, 0.20
        // and 0.25 and the height climbs from 0.3 to 1.66. The shards thus start as a rough column
        // about as tall as a body.
        const float a = glm::radians(40.0f * i);
        const float r = 0.15f + 0.05f * (i % 3);
        eng::GameObject& shard =
            child(root, "shard", {std::sin(a) * r, 0.3f + 0.17f * i, std::cos(a) * r}, {15.0f * i, 40.0f * i, 0});
        addMesh(shard, i % 2 ? cone(0.14f, 0.4f, 4) : box({0.22f, 0.26f, 0.18f}));
        // Cones and boxes share one box collider size, close to both shapes.
        addBox(shard, {0.2f, 0.25f, 0.18f});
        auto& body = addDynamicBody(shard, 2.0f);
        // Uses the same angle as the placement, so each shard flies straight out from the column's
        // axis with a small hop.
        body.setVelocity({std::sin(a) * 1.5f, 1.0f, std::cos(a) * 1.5f});
    }
    eng::Destroy(root, 3.0f);
}

void buildBlood(eng::GameObject& root) {
    // Big and bright enough to read at 720 lines from the tower: a spray of
    // large drops, a little brighter than blood, against the enemy's colours.
    auto s = burst(40, rgb(0xe0202a), rgb(0x8a0c14), 3.2f, 0.32f, 0.7f);
    s.gravityModifier = 0.8f;
    s.shape = eng::ParticleShape::Cone;
    s.shapeAngle = 30.0f;
    // The system sits on the root itself, so the cone of drops follows whatever rotation the
    // effect is spawned with.
    particles(root, s);
    root.addComponent<AutoDestroy>().DTime = 1.5f;
}

void buildWaterSplash(eng::GameObject& root) {
    auto s = burst(36, rgb(0xe8f6ff), rgb(0x7cc4ea), 4.0f, 0.35f, 0.9f);
    s.gravityModifier = 0.9f;
    s.shape = eng::ParticleShape::Cone;
    s.shapeAngle = 25.0f;
    // A turn of -90 degrees about x brings local +z to point up, which sends the cone of spray
    // upward.
    eng::GameObject& spray = child(root, "spray", {}, {-90, 0, 0});
    particles(spray, s);
    root.addComponent<AutoDestroy>().DTime = 1.2f;
}

void buildDeathPuff(eng::GameObject& root) {
    auto s = burst(30, rgb(0xd9d4e6), rgb(0x8f88a3), 1.5f, 0.8f, 1.0f);
    // Makes the puff drift upward instead of falling.
    s.gravityModifier = -0.2f;
    particles(root, s);
    root.addComponent<AutoDestroy>().DTime = 1.5f;
}

void buildBomberRemains(eng::GameObject& root) {
    eng::GameObject& skull = child(root, "skull");
    addMesh(skull, faceted({part(sphere(0.3f, 8, 6), {}, rgb(0xd8d0bf)),
                            part(sphere(0.08f, 5, 3), {-0.11f, 0.02f, 0.25f}, rgb(0x1a0f0f)),
                            part(sphere(0.08f, 5, 3), {0.11f, 0.02f, 0.25f}, rgb(0x1a0f0f))}));
    addSphere(skull, 0.3f);
    auto& body = addDynamicBody(skull, 3.0f);
    // Only a spin is given; gravity alone brings the skull down from where the effect appears.
    body.setAngularVelocity({4.0f, 2.0f, 0});
    eng::Destroy(root, 2.0f);
}

// A jagged bolt from the clouds to the field, gone in a blink.
void buildLightning(eng::GameObject& root) {
    // The zigzag comes from a generator of its own, off the battle's dice, so that
    // redrawing the bolt never changes the battle a seed plays.
    static std::minstd_rand zigzag(11);
    // The generator is static, so successive bolts continue one sequence and differ in shape, yet
    // the sequence is the same in every run.
    const auto jitter = [] { return std::uniform_real_distribution<float>(-2.0f, 2.0f)(zigzag); };
    std::vector<eng::MeshPart> parts;
    glm::vec3 p{0, 40, 0};
    // Twelve steps of 3.4 drop 40.8 units, so the bolt starts at 40 and ends at -0.8, just under
    // the ground level, leaving no gap at its foot.
    for (int i = 0; i < 12; ++i) {
        const glm::vec3 next = p + glm::vec3(jitter(), -3.4f, jitter());
        const glm::vec3 d = next - p;
        const float len = glm::length(d);
        // A thin box along the segment: tilt it from +y toward d.
        const float pitch = glm::degrees(std::atan2(std::sqrt(d.x * d.x + d.z * d.z), -d.y));
        // The pitch is the lean away from straight down and the yaw turns that lean to the
        // segment's heading. For d = (1, -3.4, 0) they are about 16.4 and 90 degrees; a segment
        // straight down gives a pitch of 0.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        // The box is centred on the midpoint and is as long as the segment, so neighbouring boxes
        // meet at `p` and `next`.
        parts.push_back(part(box({0.25f, len, 0.25f}), (p + next) * 0.5f, rgb(0xfffbe0), {-pitch, yaw, 0}));
        p = next;
    }
    eng::GameObject& bolt = child(root, "bolt");
    auto& mesh = addMesh(bolt, merge(parts));
    mesh.material().setEmissive({1.0f, 1.0f, 0.8f});
    mesh.setCastShadows(false);
    // After the loop `p` is the bolt's lower end, so the sparks burst where it strikes.
    eng::GameObject& sparks = child(root, "sparks", p);
    auto s = burst(60, rgb(0xfff6a8), rgb(0x9fd8ff), 8.0f, 0.4f, 0.6f);
    s.blend = eng::ParticleBlend::Additive;
    particles(sparks, s);
    // The bolt goes first; the root stays on until the sparks, which last up to 0.7 seconds, have
    // faded.
    eng::Destroy(bolt, 0.35f);
    eng::Destroy(root, 1.2f);
}

// `kind` 0 is the spikes, 1 the rock and any other value the bomb. The root carries `DroppedTrap`,
// which places it on the path, while the trap itself is a child with `PlaceOnGround`.
void buildDroppedTrap(eng::GameObject& root, int kind) {
    root.addComponent<DroppedTrap>();
    if (kind == 0) {
        eng::GameObject& spikes = child(root, "Trap");
        std::vector<eng::MeshPart> parts{part(box({1.8f, 0.08f, 1.2f}), {0, 0.04f, 0}, rgb(0x5b4a3a))};
        // Fifteen spikes, five by three and 0.35 apart, reach 0.7 and 0.35 from the centre and so
        // stay within the 1.8 by 1.2 plate.
        for (int x = -2; x <= 2; ++x)
            for (int z = -1; z <= 1; ++z)
                parts.push_back(part(cone(0.08f, 0.4f, 4), {x * 0.35f, 0.25f, z * 0.35f}, rgb(0xc7ccd2)));
        addMesh(spikes, flatShaded(*merge(parts)));
        // Raised by half its height so that it starts at the plate's base, and much taller than
        // the spikes so that it overlaps the bodies walking over them.
        addBox(spikes, {1.8f, 1.2f, 1.2f}, {0, 0.6f, 0}, true);
        spikes.addComponent<PlaceOnGround>().passesThrough = sinksThrough;
    } else {
        eng::GameObject& trap = kind == 1 ? buildRockTrap(root) : buildBombTrap(root);
        trap.addComponent<PlaceOnGround>().passesThrough = sinksThrough;
        // The shared builders return their trap inactive, so it has to be switched on here, once
        // `PlaceOnGround` has its filter.
        trap.setActive(true);
    }
}

}  // namespace

// `radius` is the width of the flames' base. Particles are simulated in world space, so flames
// already emitted stay behind when `go` moves and form a trail. The child's turn of -90 degrees
// about x aims the cone up.
void addFireEffect(eng::GameObject& go, float radius) {
    const eng::ParticleSettings s{
        .emissionRate = 40.0f,
        .startLifetime = {0.4f, 0.8f},
        .startSpeed = {0.8f, 1.6f},
        .startSize = {0.25f, 0.45f},
        .startColorA = rgb(0xffc93c),
        .startColorB = rgb(0xff4d1a),
        .colorOverLifeEnd = {0.4f, 0.1f, 0.05f, 0.0f},
        .sizeOverLifeEnd = 0.3f,
        .shapeAngle = 10.0f,
        .shapeRadius = radius,
        .space = eng::SimulationSpace::World,
        .blend = eng::ParticleBlend::Additive,
    };
    eng::GameObject& flames = child(go, "flames", {}, {-90, 0, 0});
    particles(flames, s);
}

// Small, short-lived sparks in a wide cone; used for the bomb's fuse through a child at its tip.
void addSparkEffect(eng::GameObject& go) {
    const eng::ParticleSettings s{
        .emissionRate = 30.0f,
        .startLifetime = {0.15f, 0.3f},
        .startSpeed = {1.0f, 2.0f},
        .startSize = {0.05f, 0.1f},
        .startColorA = rgb(0xfff3a0),
        .startColorB = rgb(0xff9a2e),
        .shapeAngle = 50.0f,
        .shapeRadius = 0.02f,
        .blend = eng::ParticleBlend::Additive,
    };
    eng::GameObject& sparks = child(go, "sparks", {}, {-90, 0, 0});
    particles(sparks, s);
}

void addWingFlap(eng::GameObject& wing, float side) { wing.addComponent<WingFlap>(side); }

eng::GameObject& buildRockTrap(eng::GameObject& parent) {
    eng::GameObject& rock = child(parent, "TrapRock", {0, 0.7f, 0});
    addMesh(rock, faceted({part(sphere(0.75f, 7, 5), {}, rgb(0x8f887c)),
                           part(sphere(0.4f, 5, 3), {-0.35f, 0.35f, 0.1f}, rgb(0x77705f)),
                           part(box({1.6f, 0.12f, 0.3f}), {0, -0.62f, 0.5f}, rgb(0x6b4a2b), {0, 0, 0})}));
    // A trigger wider than the boulder, so it reports overlaps without blocking; the kinematic
    // body keeps gravity from pulling the trap down.
    addBox(rock, {2.2f, 1.6f, 1.6f}, {}, true);
    addKinematicBody(rock);
    rock.setActive(false);
    return rock;
}

// Like the rock trap, returned inactive for the caller to switch on. The origin is 0.3 above the
// parent and the board 0.3 below the origin, so the board lies at the parent's level.
eng::GameObject& buildBombTrap(eng::GameObject& parent) {
    eng::GameObject& bomb = child(parent, "TrapBomb", {0, 0.3f, 0});
    addMesh(bomb, faceted({part(sphere(0.32f, 10, 7), {}, rgb(0x232328)),
                           part(cylinder(0.08f, 0.12f, 6), {0, 0.32f, 0}, rgb(0x5a5a62)),
                           part(cylinder(0.02f, 0.16f, 4), {0, 0.44f, 0}, rgb(0xb59a6a)),
                           part(box({0.9f, 0.04f, 0.9f}), {0, -0.3f, 0}, rgb(0x6a5236))}));
    // Just above the end of the fuse, the thin cylinder centred at 0.44.
    eng::GameObject& spark = child(bomb, "spark", {0, 0.54f, 0});
    addSparkEffect(spark);
    // Lifted by 0.3 so that, with the origin's own height, the trigger spans from -0.1 to 1.3
    // above the parent.
    addBox(bomb, {1.8f, 1.4f, 1.4f}, {0, 0.3f, 0}, true);
    addKinematicBody(bomb);
    bomb.setActive(false);
    return bomb;
}

// Ties each effect name to the function that fills a new root object. A new effect needs its entry
// here as well as its builder.
void registerEffectTemplates() {
    using eng::TemplateRegistry;
    TemplateRegistry::add({.name = std::string(fx::RockImpact), .build = buildRockImpact});
    TemplateRegistry::add({.name = std::string(fx::Explosion), .build = buildExplosion});
    TemplateRegistry::add({.name = std::string(fx::IceFractured), .build = buildIce});
    TemplateRegistry::add({.name = std::string(fx::Blood), .build = buildBlood});
    TemplateRegistry::add({.name = std::string(fx::DeathPuff), .build = buildDeathPuff});
    TemplateRegistry::add({.name = std::string(fx::WaterSplash), .build = buildWaterSplash});
    TemplateRegistry::add({.name = std::string(fx::BomberRemains), .build = buildBomberRemains});
    // The bolt strikes the middle of the field, where the paths fan out.
    TemplateRegistry::add({.name = std::string(fx::LightningStrike), .position = {0, 0, 34}, .build = buildLightning});
    // The three traps share one builder; the lambdas fix its `kind`, so these numbers must match
    // the branches in `buildDroppedTrap`.
    TemplateRegistry::add({.name = std::string(fx::TrapSpike), .build = [](auto& r) { buildDroppedTrap(r, 0); }});
    TemplateRegistry::add({.name = std::string(fx::TrapRock), .build = [](auto& r) { buildDroppedTrap(r, 1); }});
    TemplateRegistry::add({.name = std::string(fx::TrapBomb), .build = [](auto& r) { buildDroppedTrap(r, 2); }});
}

// Tells a settling trap which colliders to ignore, so that it comes to rest on the ground and not
// on an enemy, a fallen body, a freeze area or an arrow. The ice cell is recognised by the name of
// the collider's own object, so renaming that object would break the match. The rest are looked up
// on the root, which lets a collider on a limb or other child count too.
bool sinksThrough(eng::Collider& other) {
    if (other.gameObject().name() == "ice cell") return true;
    const eng::GameObject& root = other.transform().root().gameObject();
    return root.getComponent<EnemyManager>() || isFallenBody(root) || root.getComponent<FreezeArea>() ||
           root.getComponent<Arrow>();
}

// Only the given object is checked, not its parents or children, so callers pass the root.
bool isFallenBody(const eng::GameObject& root) { return root.getComponent<Ragdoll>() != nullptr; }

}  // namespace game::content
