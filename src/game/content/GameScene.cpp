// The "Game" scene: one day level on a meadow before a stone tower. Three
// straight dirt paths run out from the tower, each through a gate of its own in
// the tower's wall; each has a spawn point at its far end, an approach point at
// its gate, a camera station over the hero's shoulder and a trap slot along the
// way.
#include "game/content/GameScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/EnemySlider.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/PlayerManager.h"
#include "game/content/BattleScreens.h"
#include "game/content/Build.h"
#include "game/content/Effects.h"
#include "game/content/Heroes.h"
#include "game/content/StartScenes.h"
#include "game/content/UiBuild.h"
#include "game/design/Design.h"
#include "game/presentation/FollowArrow.h"
#include "game/presentation/KillCamera.h"
#include "game/presentation/PSAnim.h"
#include "game/presentation/Water.h"

namespace game::content {

namespace {

using namespace eng::meshes;

// The arrow that made the last kill of a won day, if the battle has just been
// won: what the kill camera trails.
eng::Transform* lastKillArrow() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->battleEnded() || gm->totalEnemy() > 0) return nullptr;
    const eng::GameObject* hero = gm->Players[gm->CurrentPlayer].get();
    const PlayerManager* archer = hero ? hero->getComponentInChildren<PlayerManager>() : nullptr;
    eng::GameObject* arrow = archer ? archer->lastArrow().get() : nullptr;
    return arrow ? &arrow->transform() : nullptr;
}

// The field. The tower stands at the origin inside a low curved wall. The hero
// on its top aims only up and down, turned to the path in play, so every path is
// a straight line out from under the hero: 0 straight out (+z), 1 to the left,
// 2 to the right (yaw in degrees), each through a gate of its own. The yaws
// fall on gaps between the merlons. Enemies come down a path and stop at its
// gate, where the hero can still see them over the wall: the tower's own foot
// is hidden from a camera on its top.
constexpr std::array<float, 3> kPathYaw{0.0f, -30.0f, 30.0f};
constexpr float kTowerTop = 6.0f;
constexpr float kWallRadius = 16.0f;
constexpr float kWallHeight = 1.7f;
constexpr float kGateHalf = 8.0f;  // degrees of arc a gate takes either side of its path
// Distances along a path, from the foot of the tower under the hero.
constexpr float kGateDistance = kWallRadius;
constexpr float kSpawnDistance = kGateDistance + 34.0f;
constexpr float kApproachDistance = kGateDistance + 2.0f;  // inside the gate's "Tower" volume
constexpr float kTrapSlotDistance = kGateDistance + 14.0f;
// A stream runs across the field on an arc round the tower, between the gates
// and the trap slots; the paths ford it.
constexpr float kStreamRadius = kGateDistance + 8.0f;
constexpr float kStreamWidth = 3.4f;
constexpr float kStreamHalfArc = 80.0f;  // degrees either side of the middle path
// Where the hero stands: the middle of the platform, where every path's line meets.
constexpr glm::vec3 kHeroSpot{0.0f, kTowerTop, 0.0f};
constexpr glm::vec3 kHeroFoot{kHeroSpot.x, 0.0f, kHeroSpot.z};

// Where each path's camera stands, from the hero's spot, and how far it looks
// down: high and far enough back that the hero stands to the side of the gate
// and the near path rather than in front of them, with the field of view
// narrow enough that an enemy halfway down the path reads at a glance.
struct CameraStation {
    float back;   // behind the hero, along the path
    float right;  // to his right
    float up;     // above his feet
    float pitch;  // degrees below the horizon
};
constexpr std::array<CameraStation, 3> kStations{{
    {.back = 5.0f, .right = 1.6f, .up = 4.4f, .pitch = 20.0f},
    {.back = 5.0f, .right = 1.6f, .up = 4.4f, .pitch = 20.0f},
    {.back = 5.0f, .right = 1.6f, .up = 4.4f, .pitch = 20.0f},
}};
constexpr float kFieldOfView = 36.0f;

glm::vec3 pathDir(int path) {
    const float a = glm::radians(kPathYaw[path]);
    return {std::sin(a), 0.0f, std::cos(a)};
}
glm::vec3 along(int path, float distance) { return kHeroFoot + pathDir(path) * distance; }

void buildGround(eng::Scene& scene) {
    eng::GameObject& ground = scene.createObject("Ground");
    auto& grass = addMesh(ground, plane({240, 240}, 1, rgb(0x6fa84a)));
    grass.setCastShadows(false);
    addBox(ground, {240, 1, 240}, {0, -0.5f, 0});
    const float length = kSpawnDistance - kGateDistance + 6.0f;
    for (int p = 0; p < 3; ++p) {
        const std::string n = std::to_string(p);
        eng::GameObject& path = child(ground, "Path" + n, along(p, kGateDistance + length * 0.5f - 1.0f) +
                                                              glm::vec3(0, 0.02f, 0), {0, kPathYaw[p], 0});
        auto& dirt = addMesh(path, faceted({part(box({3.2f, 0.02f, length}), {}, rgb(0xb59566)),
                                            part(box({4.4f, 0.01f, length}), {0, -0.005f, 0}, rgb(0x8f9a4e))}));
        dirt.setCastShadows(false);
        // The trodden yard between the tower and the gate.
        eng::GameObject& yard = child(ground, "Yard" + n, along(p, kGateDistance * 0.5f) + glm::vec3(0, 0.015f, 0),
                                      {0, kPathYaw[p], 0});
        auto& earth = addMesh(yard, faceted({part(box({3.0f, 0.02f, kGateDistance}), {}, rgb(0xa88a5c))}));
        earth.setCastShadows(false);
    }
}

// The stream: a scrolling water surface over a muddy bed. Its colliders lie
// flush with the ground, so arrows and the prediction line meet the field as
// before, while a body that falls on them splashes and sinks onto the bed.
void buildStream(eng::Scene& scene) {
    eng::GameObject& stream = scene.createObject("Stream");
    constexpr float kStep = 5.0f;  // degrees per segment
    const int count = static_cast<int>(2.0f * kStreamHalfArc / kStep);
    const float len = 2.0f * kStreamRadius * std::sin(glm::radians(kStep * 0.5f)) + 0.15f;
    std::vector<eng::MeshPart> water, banks;
    for (int i = 0; i < count; ++i) {
        const float yaw = -kStreamHalfArc + kStep * (static_cast<float>(i) + 0.5f);
        const glm::vec3 c = kHeroFoot + glm::vec3(std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw))) * kStreamRadius;
        water.push_back(part(box({len, 0.03f, kStreamWidth}), c + glm::vec3(0, 0.03f, 0), rgb(0x3b83b5), {0, yaw, 0}));
        banks.push_back(part(box({len, 0.02f, kStreamWidth + 1.2f}), c + glm::vec3(0, 0.012f, 0), rgb(0x6b5a3c),
                             {0, yaw, 0}));
        eng::GameObject& segment = child(stream, "Water" + std::to_string(i), c, {0, yaw, 0});
        addBox(segment, {len, 0.2f, kStreamWidth}, {0, -0.1f, 0});
        auto& splash = segment.addComponent<WaterSplash>();
        splash.splashEffect = std::string(fx::WaterSplash);
        splash.isBody = isFallenBody;
    }
    eng::GameObject& surface = child(stream, "Surface");
    auto& mesh = addMesh(surface, flatShaded(*merge(water)));
    mesh.setCastShadows(false);
    mesh.material().setPattern(eng::SurfacePattern::Water);
    surface.addComponent<WaterEffect>().water = &mesh;
    eng::GameObject& bed = child(stream, "Banks");
    addMesh(bed, flatShaded(*merge(banks))).setCastShadows(false);
}

// The wall: stone segments along an arc round the tower, broken by a gate on
// every path.
void buildWall(eng::Scene& scene) {
    eng::GameObject& wall = scene.createObject("Wall");
    const glm::vec3 centre = kHeroFoot;
    const auto onArc = [&](float yawDeg, float height) {
        const float a = glm::radians(yawDeg);
        return centre + glm::vec3(std::sin(a) * kWallRadius, height, std::cos(a) * kWallRadius);
    };
    std::vector<eng::MeshPart> parts;
    // The stretches between the gates, from the wall's left end to its right end,
    // each cut into segments of about 8 degrees.
    std::vector<float> edges{-78.0f};
    for (int p : {1, 0, 2}) {
        edges.push_back(kPathYaw[p] - kGateHalf);
        edges.push_back(kPathYaw[p] + kGateHalf);
    }
    edges.push_back(78.0f);
    int segment = 0;
    for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
        const float from = edges[e];
        const float span = edges[e + 1] - from;
        const int count = std::max(1, static_cast<int>(std::lround(span / 8.0f)));
        const float step = span / static_cast<float>(count);
        const float len = 2.0f * kWallRadius * std::sin(glm::radians(step * 0.5f)) + 0.1f;
        for (int i = 0; i < count; ++i, ++segment) {
            const float yaw = from + step * (static_cast<float>(i) + 0.5f);
            const glm::vec3 c = onArc(yaw, kWallHeight * 0.5f);
            const glm::vec4 stone = rgb(segment % 2 ? 0x9a958b : 0x8e897f);
            parts.push_back(part(box({len, kWallHeight, 0.9f}), c, stone, {0, yaw, 0}));
            parts.push_back(part(box({len * 0.4f, 0.45f, 0.9f}), c + glm::vec3(0, kWallHeight * 0.5f + 0.22f, 0),
                                 rgb(0xa39e94), {0, yaw, 0}));
        }
    }
    // At every gate: pillars and the closed doors.
    const float gateWidth = 2.0f * kWallRadius * std::sin(glm::radians(kGateHalf)) - 1.1f;
    for (int p = 0; p < 3; ++p) {
        const float yaw = kPathYaw[p];
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 c = onArc(yaw + side * kGateHalf, 1.3f);
            parts.push_back(part(box({1.1f, 2.6f, 1.1f}), c, rgb(0x8a857b), {0, yaw, 0}));
            parts.push_back(part(cone(0.75f, 0.7f, 4), c + glm::vec3(0, 1.65f, 0), rgb(0x6d4a35), {0, yaw + 45, 0}));
        }
        // The doors stand on the chord between the pillars.
        const glm::vec3 gate = centre + pathDir(p) * (kWallRadius * std::cos(glm::radians(kGateHalf)));
        const glm::vec3 across{pathDir(p).z, 0.0f, -pathDir(p).x};
        parts.push_back(part(box({gateWidth, 1.5f, 0.3f}), gate + glm::vec3(0, 0.75f, 0), rgb(0x7a5532), {0, yaw, 0}));
        for (int i = -2; i <= 2; ++i)
            parts.push_back(part(box({0.12f, 1.5f, 0.36f}),
                                 gate + across * (static_cast<float>(i) * gateWidth / 5.0f) + glm::vec3(0, 0.75f, 0),
                                 rgb(0x5e3f25), {0, yaw, 0}));
        parts.push_back(part(box({gateWidth, 0.16f, 0.4f}), gate + glm::vec3(0, 1.1f, 0), rgb(0x4a3a2a), {0, yaw, 0}));
    }
    addMesh(wall, flatShaded(*merge(parts)));
}

// The tower itself: its stones and merlons, and its solid body.
eng::GameObject& buildTowerBody(eng::Scene& scene) {
    eng::GameObject& tower = scene.createObject("Tower");
    std::vector<eng::MeshPart> parts{
        part(cylinder(2.4f, 1.0f, 12), {0, 0.5f, 0}, rgb(0x8d8a83)),
        part(cylinder(2.1f, 5.0f, 12), {0, 3.4f, 0}, rgb(0xa7a39a)),
        part(cylinder(2.5f, 0.5f, 12), {0, kTowerTop - 0.25f, 0}, rgb(0x8d8a83)),
        part(box({1.2f, 2.0f, 0.3f}), {0, 1.0f, 2.05f}, rgb(0x6b4a2b)),
        part(box({0.4f, 0.8f, 0.2f}), {-1.2f, 3.5f, 1.75f}, rgb(0x2a2a30)),
        part(box({0.4f, 0.8f, 0.2f}), {1.2f, 3.5f, 1.75f}, rgb(0x2a2a30)),
    };
    for (int i = 0; i < 12; ++i) {
        // Half a step round, so a gap between two merlons faces every path.
        const float yaw = 30.0f * i + 15.0f;
        const float a = glm::radians(yaw);
        parts.push_back(part(box({0.7f, 0.7f, 0.5f}), {std::sin(a) * 2.3f, kTowerTop + 0.35f, std::cos(a) * 2.3f},
                             rgb(0x9c988f), {0, yaw, 0}));
    }
    addMesh(tower, flatShaded(*merge(parts)));
    addBox(tower, {4.8f, kTowerTop, 4.8f}, {0, kTowerTop * 0.5f, 0});
    return tower;
}

}  // namespace

eng::GameObject& buildTower(eng::Scene& scene) {
    eng::GameObject& tower = buildTowerBody(scene);

    // Reaching the tower: enemies stop at their path's gate, whose volume the
    // path's approach point lies in, and hit the tower from there.
    for (int p = 0; p < 3; ++p) {
        eng::GameObject& reach = child(tower, "Tower", along(p, kGateDistance + 1.4f) + glm::vec3(0, 1.5f, 0),
                                       {0, kPathYaw[p], 0});
        addBox(reach, {7.0f, 3.0f, 2.8f}, {}, true);
    }
    return tower;
}

namespace {

// The collapse, shown when the battle is lost: a heap where the tower stood,
// stones thrown into the yard toward the gate, where the camera sees them,
// and dust rising over it all.
void buildRuin(eng::Scene& scene, GameManager& gm) {
    eng::GameObject& ruin = scene.createObject("TowerPS");
    std::vector<eng::MeshPart> rubble;
    for (int i = 0; i < 30; ++i) {
        const float a = glm::radians(47.0f * i);
        const float r = i < 12 ? 0.4f + 0.15f * (i % 5) : 1.0f + 0.35f * (i % 7);
        const float forward = i < 12 ? 0.0f : 2.0f + 0.45f * (i - 12);
        const float size = i < 12 ? 1.0f : 0.5f + 0.08f * (i % 4);
        rubble.push_back(part(box(glm::vec3(0.9f, 0.6f, 0.7f) * size),
                              {std::sin(a) * r * 2.2f, size * (0.3f + 0.25f * (i % 3)), std::cos(a) * r + forward},
                              rgb(i % 2 ? 0x9c988f : 0x7f7b73), {20.0f * i, 33.0f * i, 10.0f * i}));
    }
    addMesh(ruin, flatShaded(*merge(rubble)));
    eng::GameObject& dust = child(ruin, "dust", {0, 0.5f, 5.0f}, {-90, 0, 0});
    const eng::ParticleSettings s{
        .emissionRate = 30.0f,
        .startLifetime = {2.5f, 3.5f},
        .startSpeed = {1.0f, 2.5f},
        .startSize = {1.5f, 3.0f},
        .startColorA = rgb(0xb0a690),
        .startColorB = rgb(0x8a8070),
        .colorOverLifeEnd = {1, 1, 1, 0},
        .shapeAngle = 35.0f,
        .shapeRadius = 4.0f,
    };
    dust.addComponent<eng::ParticleSystem>(s);
    ruin.setActive(false);
    gm.TowerPS = &ruin;
}

}  // namespace

PathPoints buildPathPoints(eng::Scene& scene, int p) {
    const std::string n = std::to_string(p);
    eng::GameObject& spawn = scene.createObject("SpawnPoint" + n);
    spawn.transform().setPosition(along(p, kSpawnDistance));
    spawn.transform().setEulerAngles({0, kPathYaw[p] + 180.0f, 0});

    eng::GameObject& target = scene.createObject("EnemyTarget" + n);
    target.transform().setPosition(along(p, kApproachDistance));

    // Over the hero's right shoulder, looking down the path.
    const CameraStation& frame = kStations[p];
    const glm::vec3 forward = pathDir(p);
    const glm::vec3 right{forward.z, 0, -forward.x};
    eng::GameObject& station = scene.createObject("CameraStation" + n);
    station.transform().setPosition(kHeroSpot - forward * frame.back + right * frame.right +
                                    glm::vec3(0, frame.up, 0));
    station.transform().setEulerAngles({frame.pitch, kPathYaw[p], 0});
    return {&spawn.transform(), &target.transform(), &station.transform()};
}

const std::array<float, 3>& pathYaws() { return kPathYaw; }
float battleFieldOfView() { return kFieldOfView; }
glm::vec3 heroSpot() { return kHeroSpot; }

namespace {

void buildPaths(eng::Scene& scene, GameManager& gm) {
    for (int p = 0; p < 3; ++p) {
        const std::string n = std::to_string(p);
        const PathPoints points = buildPathPoints(scene, p);
        gm.SpawnPoint[p] = points.spawn;
        gm.EnemyTargetTrans[p] = points.approach;
        gm.MainCameraTrans[p] = points.station;

        eng::GameObject& slot = scene.createObject("TrapSlot" + n);
        slot.transform().setPosition(along(p, kTrapSlotDistance));
        slot.transform().setEulerAngles({0, kPathYaw[p], 0});
        gm.TrapRock[p] = &buildRockTrap(slot);
        gm.TrapBomb[p] = &buildBombTrap(slot);
        eng::GameObject& marker = child(slot, "TrapParticle");
        auto& ring = addMesh(marker, faceted({part(cylinder(1.3f, 0.03f, 16), {0, 0.03f, 0}, rgb(0xffe27a))}));
        ring.material().setEmissive({0.6f, 0.5f, 0.1f});
        ring.setCastShadows(false);
        eng::GameObject& glow = child(marker, "glow", {}, {-90, 0, 0});
        const eng::ParticleSettings s{
            .emissionRate = 18.0f,
            .startLifetime = {0.8f, 1.4f},
            .startSpeed = {0.6f, 1.2f},
            .startSize = {0.15f, 0.3f},
            .startColorA = rgb(0xfff3a0),
            .startColorB = rgb(0xffc640),
            .colorOverLifeEnd = {1, 1, 1, 0},
            .shapeAngle = 5.0f,
            .shapeRadius = 1.2f,
            .blend = eng::ParticleBlend::Additive,
        };
        glow.addComponent<eng::ParticleSystem>(s);
        marker.setActive(false);
        gm.TrapParticle[p] = &marker;
    }
    // The attack places, laid out on path 0 in front of its gate, one behind the
    // other on the line of fire; the director turns them onto the path in play.
    eng::GameObject& pos1 = scene.createObject("EnemyTowerPos1");
    pos1.transform().setPosition(along(0, kGateDistance + 1.9f));
    gm.EnemyTowerPos1 = &pos1.transform();
    eng::GameObject& pos2 = scene.createObject("EnemyTowerPos2");
    pos2.transform().setPosition(along(0, kGateDistance + 3.1f));
    gm.EnemyTowerPos2 = &pos2.transform();
}

// Where the enemies come from: a war camp at the far end of every path, with
// tents, a totem and a fire, half in the haze.
void buildCamps(eng::Scene& scene) {
    const auto tent = eng::MeshCache::get("scenery/tent", [] {
        return faceted({part(cone(1.6f, 2.4f, 6), {0, 1.2f, 0}, rgb(0x7b3b2a)),
                        part(cone(1.65f, 0.5f, 6), {0, 0.25f, 0}, rgb(0x5a2a1e)),
                        part(box({0.5f, 0.9f, 0.1f}), {0, 0.45f, 1.35f}, rgb(0x2a1a14))});
    });
    const auto totem = eng::MeshCache::get("scenery/totem", [] {
        return faceted({part(cylinder(0.12f, 3.2f, 6), {0, 1.6f, 0}, rgb(0x5a4030)),
                        part(sphere(0.35f, 8, 5), {0, 3.3f, 0}, rgb(0xe8e0cc)),
                        part(cone(0.08f, 0.4f, 4), {-0.3f, 3.5f, 0}, rgb(0xe8e0cc), {0, 0, 40}),
                        part(cone(0.08f, 0.4f, 4), {0.3f, 3.5f, 0}, rgb(0xe8e0cc), {0, 0, -40}),
                        part(box({1.1f, 0.7f, 0.04f}), {0.55f, 2.6f, 0}, rgb(0x6b1d1d))});
    });
    const auto logs = eng::MeshCache::get("scenery/campfire", [] {
        return faceted({part(cylinder(0.08f, 0.9f, 5), {0, 0.08f, 0}, rgb(0x4a3322), {90, 0, 0}),
                        part(cylinder(0.08f, 0.9f, 5), {0, 0.1f, 0}, rgb(0x553b27), {90, 60, 0}),
                        part(cylinder(0.08f, 0.9f, 5), {0, 0.12f, 0}, rgb(0x4a3322), {90, 120, 0})});
    });
    for (int p = 0; p < 3; ++p) {
        const glm::vec3 dir = pathDir(p);
        const glm::vec3 side{dir.z, 0, -dir.x};
        const glm::vec3 end = along(p, kSpawnDistance + 2.0f);
        eng::GameObject& camp = scene.createObject("Camp" + std::to_string(p));
        camp.transform().setPosition(end);
        camp.transform().setEulerAngles({0, kPathYaw[p], 0});
        for (float s : {-1.0f, 1.0f}) {
            eng::GameObject& t = child(camp, "tent", side * (4.5f * s) + dir * 2.0f, {0, 30.0f * s, 0});
            addMesh(t, tent);
            eng::GameObject& far = child(camp, "tent", side * (2.5f * s) + dir * 7.0f, {0, -20.0f * s, 0});
            addMesh(far, tent);
        }
        addMesh(child(camp, "totem", side * 2.6f - dir * 1.0f), totem);
        eng::GameObject& fire = child(camp, "campfire", side * -2.4f - dir * 0.5f);
        addMesh(fire, logs);
        addFireEffect(fire, 0.3f);
    }
}

void buildScenery(eng::Scene& scene) {
    eng::GameObject& scenery = scene.createObject("Scenery");
    // Placed from a fixed generator of its own, so the battle's dice stay untouched
    // and every battle shows the same meadow.
    std::minstd_rand rng(7);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto clear = [](const glm::vec3& p) {
        if (glm::length(p - kHeroFoot) < kWallRadius + 3.0f) return false;
        if (std::abs(glm::length(p - kHeroFoot) - kStreamRadius) < kStreamWidth) return false;
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 d = pathDir(i);
            const float t = glm::dot(p - kHeroFoot, d);
            if (t > kGateDistance - 2.0f && t < kSpawnDistance + 6.0f && glm::length(p - kHeroFoot - d * t) < 4.5f)
                return false;
        }
        return true;
    };
    const auto pine = eng::MeshCache::get("scenery/pine", [] {
        return faceted({part(cylinder(0.22f, 1.4f, 6), {0, 0.7f, 0}, rgb(0x6b4a2b)),
                        part(cone(1.5f, 2.4f, 7), {0, 2.2f, 0}, rgb(0x2f6b3a)),
                        part(cone(1.1f, 2.0f, 7), {0, 3.3f, 0}, rgb(0x3a7d44)),
                        part(cone(0.7f, 1.5f, 7), {0, 4.2f, 0}, rgb(0x46914f))});
    });
    const auto oak = eng::MeshCache::get("scenery/oak", [] {
        return faceted({part(cylinder(0.3f, 2.0f, 6), {0, 1.0f, 0}, rgb(0x5e4127)),
                        part(sphere(1.6f, 7, 5), {0, 3.0f, 0}, rgb(0x5b9a3c)),
                        part(sphere(1.1f, 6, 4), {0.9f, 2.6f, 0.4f}, rgb(0x4f8a34))});
    });
    const auto rock = eng::MeshCache::get("scenery/rock", [] {
        return faceted({part(sphere(0.9f, 6, 4), {0, 0.3f, 0}, rgb(0x8a8680), {}, {1.3f, 0.7f, 1.0f}),
                        part(sphere(0.5f, 5, 3), {0.7f, 0.2f, 0.3f}, rgb(0x77736c))});
    });
    int placed = 0;
    for (int tries = 0; placed < 80 && tries < 600; ++tries) {
        const glm::vec3 p{uniform(-80, 80), 0, uniform(-25, 85)};
        if (!clear(p)) continue;
        eng::GameObject& thing = child(scenery, "tree", p, {0, uniform(0, 360), 0});
        const float k = uniform(0.8f, 1.4f);
        thing.transform().setLocalScale(glm::vec3(k));
        addMesh(thing, placed % 5 == 4 ? rock : (placed % 3 == 0 ? oak : pine));
        ++placed;
    }
    // Far hills close the horizon.
    for (int i = 0; i < 9; ++i) {
        const float a = glm::radians(-80.0f + 20.0f * i);
        eng::GameObject& hill = child(scenery, "hill", {std::sin(a) * 95, -4, std::cos(a) * 95});
        hill.transform().setLocalScale({uniform(22, 34), uniform(10, 16), uniform(14, 20)});
        auto& mesh = addMesh(hill, eng::MeshCache::get("scenery/hill", [] { return faceted({part(sphere(1.0f, 9, 6), {}, rgb(0x5f8f45))}); }));
        mesh.setCastShadows(false);
    }
}

// --- UI ---

void buildUi(eng::Scene& scene, GameUI& ui, GameManager& gm) {
    eng::GameObject& canvasGo = scene.createObject("Canvas");
    canvasGo.addComponent<eng::ui::RectTransform>();
    canvasGo.addComponent<eng::ui::Canvas>();
    const eng::Ref<GameManager> director = gm;

    // The battle panel: enemies left, tower health, the map of the paths.
    eng::GameObject& play = panel(canvasGo, "GamePlayScreen");
    eng::GameObject& counter = uiNode(play, "EnemyCounter", {0, 1}, {300, -70}, {240, 96});
    counter.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.45f)).setCornerRadius(20);
    uiNode(counter, "skull", {0, 0.5f}, {50, 0}, {64, 64}).addComponent<eng::ui::Image>(glm::vec4(1), "skull");
    ui.tLeftEnemy = &label(counter, "tLeftEnemy", "0", {0.5f, 0.5f}, {35, 0}, {150, 80}, 56);

    eng::GameObject& health = uiNode(play, "TowerHealthBar", {0.5f, 1}, {0, -60}, {620, 54});
    health.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.55f)).setCornerRadius(14);
    eng::GameObject& fill = uiNode(health, "TowerHealth", {0.5f, 0.5f}, {0, 0}, {600, 38});
    auto& fillImage = fill.addComponent<eng::ui::Image>(rgb(0x4fc24f));
    fillImage.setFillMethod(eng::ui::FillMethod::Horizontal);
    fillImage.setFillAmount(1.0f);
    fillImage.setCornerRadius(10);
    ui.TowerHealth = &fillImage;
    uiNode(health, "heart", {0, 0.5f}, {-40, 0}, {64, 64}).addComponent<eng::ui::Image>(rgb(0xe04848), "heart");

    eng::GameObject& map = uiNode(play, "Map", {1, 1}, {-220, -120}, {380, 170});
    map.addComponent<eng::ui::Image>(glm::vec4(0.1f, 0.15f, 0.1f, 0.5f)).setCornerRadius(16);
    for (int p = 0; p < 3; ++p) {
        // Top row is the left path: the map reads as the field seen from the tower.
        const int row = p == 1 ? 0 : (p == 0 ? 1 : 2);
        eng::GameObject& track = uiNode(map, "EnemyOnMap" + std::to_string(p), {0.5f, 0.5f}, {0, 50.0f - 50.0f * row},
                                        {330, 20});
        track.addComponent<eng::ui::Image>(rgb(0xb59566)).setCornerRadius(8);
        auto& slider = track.addComponent<eng::ui::Slider>();
        slider.setInteractable(false);
        slider.setRange(0, 1);
        eng::GameObject& handle = uiNode(track, "Handle", {0, 0.5f}, {0, 0}, {34, 34});
        auto& handleImage = handle.addComponent<eng::ui::Image>(rgb(0xffeb04), "skull");
        slider.setHandleRect(handle.getComponent<eng::ui::RectTransform>());
        auto& marker = track.addComponent<EnemySlider>();
        marker.HandleImage = &handleImage;
        ui.EnemyOnMap[p] = &marker;
    }
    ui.GamePlayScreen = &play;

    // The before-battle panel: lay traps on either path, then play.
    eng::GameObject& before = panel(canvasGo, "BeforeGameScreen");
    // On a card of its own, so the words read over the bright field.
    eng::GameObject& heading = uiNode(before, "heading", {0.5f, 1}, {0, -205}, {1180, 170});
    heading.addComponent<eng::ui::Image>(glm::vec4(0.05f, 0.07f, 0.1f, 0.72f)).setCornerRadius(28);
    label(heading, "title", "Lay your traps", {0.5f, 0.5f}, {0, 30}, {900, 90}, 64).setBold(true);
    label(heading, "hint", "Tap a trap below to lay it on this path", {0.5f, 0.5f}, {0, -40}, {1100, 60}, 36,
          glm::vec4(1, 1, 1, 0.85f));
    button(before, "BtnNextPath", "OTHER PATH", {1, 0}, {-540, 120}, {460, 110}, rgb(0x3d7bd9), "next")
        .onClick.add([director] {
            if (director) director->NextTrapPath();
        });
    button(before, "BtnPlay", "FIGHT", {1, 0}, {-170, 120}, {260, 110}, rgb(0x3aa84a), "play").onClick.add([director] {
        if (director) director->BtnPlayGame();
    });
    eng::ui::Button& remove = button(before, "RemoveTrapBtn", "TAKE BACK", {0.5f, 0}, {0, 300}, {420, 104},
                                     rgb(0xd9623d), "back");
    remove.onClick.add([director] {
        if (director) director->RemoveTrap();
    });
    remove.gameObject().setActive(false);
    ui.RemoveTrapBtn = &remove.gameObject();
    before.setActive(false);
    ui.BeforeGameScreen = &before;

    // The screens' own parts: the head-up display's pause, coins, weapon button and
    // arrow bar, the trap bar, the dialogs, the results and the notices.
    buildBattleScreens(canvasGo, ui, gm);
}

// Coins that appear before the camera and fly into the coin counter when the
// results pay the purse.
void buildCoinFly(eng::GameObject& camera, GameUI& ui) {
    eng::GameObject& coins = child(camera, "CoinFly", {0, -0.4f, 3.0f});
    const eng::ParticleSettings s{
        .emissionRate = 0.0f,  // the results emit them
        .maxParticles = 64,
        .startLifetime = {1.3f, 1.5f},
        .startSpeed = {0.0f, 0.0f},  // spread over the sphere, still until they fly
        .startSize = {0.12f, 0.16f},
        .startColorA = rgb(0xffe45c),
        .startColorB = rgb(0xffc21a),
        .colorOverLifeEnd = {1, 1, 1, 0.6f},
        .shape = eng::ParticleShape::Sphere,
        .shapeRadius = 0.6f,
        .space = eng::SimulationSpace::World,
    };
    coins.addComponent<eng::ParticleSystem>(s);
    auto& fly = coins.addComponent<PSAnim>();
    fly.speed = 3.5f;
    if (ui.tCoins) fly.target = ui.tCoins->gameObject().getComponent<eng::ui::RectTransform>();
    coins.setActive(false);
    ui.CoinFly = &coins;
}

}  // namespace

void buildMeadow(eng::Scene& scene) {
    buildGround(scene);
    buildStream(scene);
    buildWall(scene);
    buildScenery(scene);
    buildCamps(scene);
}

namespace {

void buildGameScene(eng::Scene& scene) {
    eng::GameObject& sun = scene.createObject("Directional Light");
    // Low and from behind the tower's right shoulder: the enemies coming in are lit
    // from the front and cast their shadows away from the camera.
    sun.transform().setEulerAngles({42, 28, 0});
    auto& light = sun.addComponent<eng::Light>();

    eng::GameObject& cam = scene.createObject("Main Camera");
    auto& camera = cam.addComponent<eng::Camera>();
    camera.setMain(true);
    camera.setFieldOfView(kFieldOfView);
    // The kill camera: behind the last arrow, a little above it.
    auto& trail = cam.addComponent<FollowArrow>();
    trail.distance = 3.0f;
    trail.height = 0.8f;
    trail.heightDamping = 3.0f;
    trail.rotationDamping = 4.0f;
    trail.setEnabled(false);
    auto& kill = cam.addComponent<KillCamera>();
    kill.follow = &trail;
    kill.lastKillArrow = lastKillArrow;

    // The director comes first, so that everything else finds it when it starts.
    eng::GameObject& directorGo = scene.createObject("GameManager");
    auto& gm = directorGo.addComponent<GameManager>();
    gm.MainCam = &cam.transform();
    gm.light = &light;
    gm.LightingStrike = std::string(fx::LightningStrike);
    gm.Traps = {std::string(fx::TrapSpike), std::string(fx::TrapRock), std::string(fx::TrapBomb)};
    gm.Levels = Design::get().levels;
    gm.Bows = Design::get().bows;
    // Shut while traps are laid: the screens open it when the battle starts.
    gm.IsCanShoot = false;

    eng::GameObject& uiGo = scene.createObject("GameUI");
    auto& ui = uiGo.addComponent<GameUI>();

    buildMeadow(scene);
    gm.Tower = &buildTower(scene);
    buildRuin(scene, gm);
    buildPaths(scene, gm);
    for (int h = 0; h < kHeroCount; ++h) {
        eng::GameObject& hero = buildHero(scene, h, kPathYaw);
        hero.transform().setPosition(kHeroSpot);
        hero.setActive(false);
        gm.Players[h] = &hero;
        eng::GameObject& fallen = buildFallenHero(scene, h);
        // Thrown from the falling tower into the yard, in sight of the camera.
        fallen.transform().setPosition({1.2f, 0.0f, 9.5f});
        fallen.setActive(false);
        gm.PlayersRagdoll[h] = &fallen;
    }
    buildUi(scene, ui, gm);
    buildCoinFly(cam, ui);
    // A battle may be the run's first scene (--scene Game): it tells of failed saves too.
    ensureSaveNotice(scene);
}

}  // namespace

void buildFieldBackdrop(eng::Scene& scene) {
    buildMeadow(scene);
    buildTowerBody(scene);
}

void registerGameScene() { eng::SceneManager::registerScene("Game", buildGameScene); }

}  // namespace game::content
