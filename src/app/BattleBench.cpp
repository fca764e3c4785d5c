#include "app/BattleBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <sstream>

#include <time.h>

#include <nlohmann/json.hpp>

#include "app/Machine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/ObjectPool.h"
#include "game/autoplay/Autoplay.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/PlayerManager.h"
#include "game/content/Arrows.h"
#include "game/content/Effects.h"
#include "game/content/TemplateNames.h"
#include "game/menu/MenuManager.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;
// Where the bench's arrows and prediction line leave: above the tower's foot.
const glm::vec3 kLaunchPoint{0.0f, 7.0f, 0.0f};
// The swarm's field, like a battle's: enemies come in from an arc 60 units out,
// fanned over the paths' spread, and walk to the gates 16 units from the tower.
constexpr float kFieldRadius = 60.0f;
constexpr float kGateRadius = 16.0f;
constexpr float kFieldHalfAngle = 0.6f;  // radians either side of straight out
constexpr float kWalkSpeed = 2.0f;       // units per second
constexpr int kWalkingKinds = 4;         // of game::templates::kEnemies
// Pooled copies of each kind built beyond the field's own: an explosion kills
// a few at a time, most often fewer than this of one kind.
constexpr int kSpares = 8;
constexpr float kExplosionEvery = 2.0f;  // game seconds
// The body parts an arrow is aimed at, one in three each.
constexpr const char* kParts[3] = {game::EnemyManager::kLegs, game::EnemyManager::kChest, game::EnemyManager::kHead};
// Below this a line ended on the ground, not on a collider.
constexpr float kGroundLevel = 0.25f;

std::string fmt(const char* pattern, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

glm::vec3 direction(float pitch, float yaw) {
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

// The launch velocity from `from` that lands on `to` (the low arc), or a shot
// straight at it when it is out of reach.
glm::vec3 velocityTo(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 heading{to.x - from.x, 0.0f, to.z - from.z};
    if (glm::dot(heading, heading) < 1e-4f) heading = {0, 0, 1};
    heading = glm::normalize(heading);
    float bend = 10.0f, flight = 0.0f;
    (void)game::AutoplayBot::bendFor(from, heading, to, game::content::kArrowSpeed, kGravity, bend, flight);
    const float rise = glm::radians(-bend);
    return (heading * std::cos(rise) + glm::vec3(0, std::sin(rise), 0)) * game::content::kArrowSpeed;
}

game::PlayerManager& addLine(eng::Scene& scene) {
    eng::GameObject& go = scene.createObject("PredictionLine");
    auto& line = go.addComponent<eng::LineRenderer>();
    auto& archer = go.addComponent<game::PlayerManager>();
    archer.lineRenderer = &line;
    return archer;
}

// Counts the line the archer drew this frame.
void countLine(BattleWork& work, const game::PlayerManager& archer) {
    const auto* line = archer.lineRenderer.get();
    const bool onGround = line && line->positionCount() > 0 && line->positions().back().y < kGroundLevel;
    work.addLine(archer.predictionLineSteps, onGround);
}

void addGround(eng::Scene& scene) {
    eng::GameObject& ground = scene.createObject("Ground");
    auto& box = ground.addComponent<eng::BoxCollider>();
    box.setSize({200, 1, 200});
    box.setCenter({0, -0.5f, 0});
}

// The prediction line among the crates: in turn for a second each, swept
// through the open air above them and low among them.
class SweepLine final : public eng::Behaviour {
public:
    eng::Ref<game::PlayerManager> archer;
    BattleWork* work = nullptr;
    void Update() override {
        auto* a = archer.get();
        if (!a) return;
        phase_ += eng::Time::deltaTime;
        const bool high = static_cast<int>(phase_) % 2 == 0;
        const float pitch = glm::radians(high ? 25.0f + 5.0f * std::sin(phase_ * 1.3f)
                                              : -12.0f + 10.0f * std::sin(phase_ * 0.7f));
        const float yaw = 0.6f * std::sin(phase_ * 0.31f);
        a->ShowArrowPrediction(kLaunchPoint, direction(pitch, yaw) * game::content::kArrowSpeed,
                               scene().system<eng::PhysicsWorld>().gravity());
        if (work) countLine(*work, *a);
    }

private:
    float phase_ = 0.0f;
};

// Walks its enemy toward the tower at 2 units/s; at the gate it starts again
// from the field's far arc, on its own line.
class SwarmWalker final : public eng::Behaviour {
public:
    explicit SwarmWalker(glm::vec3 start) : start_(start) {}
    void Update() override {
        const glm::vec3 p = transform().position();
        const glm::vec3 to{-p.x, 0.0f, -p.z};
        const float d = glm::length(to);
        if (d < kGateRadius) {
            transform().setPosition(start_);
            return;
        }
        transform().setPosition(p + to / d * (kWalkSpeed * eng::Time::deltaTime));
    }
    // Walks from `at` now, from `start` next time.
    void restart(glm::vec3 start, glm::vec3 at) {
        start_ = start;
        transform().setPosition(at);
    }

private:
    glm::vec3 start_;
};

// Keeps N enemies walking and A arrows in play, aimed at the enemies' heads,
// chests and legs; draws the prediction line in open air, at an enemy or at the
// ground in turn; and sets off an explosion every 2 s of game time at a random
// enemy. Counts all of it into `work`.
class SwarmDirector final : public eng::Behaviour {
public:
    SwarmDirector(int enemies, int arrows, BattleWork& work)
        : enemies_(static_cast<std::size_t>(enemies)), arrows_(static_cast<std::size_t>(arrows)), work_(work) {}

    eng::Ref<game::PlayerManager> archer;

    void Start() override {
        // Copies built before the battle, so that its frames only take and
        // release them: the field's own and spares for an explosion's victims,
        // and their fallen bodies.
        eng::ObjectPool& pool = scene().system<eng::ObjectPool>();
        const int perKind = (static_cast<int>(enemies_.size()) + kWalkingKinds - 1) / kWalkingKinds + kSpares;
        // The enemies alone first, their bodies after the field is out: the
        // order in which copies are built is the order in which their colliders
        // report, and this one plays the swarm the bench has always measured.
        for (int kind = 0; kind < kWalkingKinds; ++kind)
            (void)pool.reserve(game::templates::kEnemies[static_cast<std::size_t>(kind)], perKind, false);
        // The first ones stand anywhere along their way, as in a battle under way.
        for (auto& slot : enemies_) slot = spawnEnemy(eng::Random::range(kGateRadius, kFieldRadius));
        for (const auto& slot : enemies_)
            if (const auto* e = slot.enemy.get(); e && !e->ragdoll.empty() && pool.parked(e->ragdoll) == 0)
                (void)pool.reserve(e->ragdoll, kSpares, false);
        // The blasts, the blood of the hits and the puffs of the bodies that
        // vanish, as a battle keeps them (the pool grows to what is in play).
        for (const std::string_view effect : {game::content::fx::Explosion, game::content::fx::Blood,
                                              game::content::fx::DeathPuff})
            pool.keep(effect);
    }

    void Update() override {
        for (auto& slot : enemies_) {
            const game::EnemyManager* e = slot.enemy.get();
            if (e && !e->gameObject().destroyPending() && !e->dead()) continue;
            // Set once: it died (and may be gone already).
            if (slot.enemy.id().index != 0) ++work_.deaths;
            slot = spawnEnemy(kFieldRadius);
            ++work_.respawns;
        }
        for (auto& slot : arrows_) updateArrow(slot);
        drawLine();
        sinceBlast_ += eng::Time::deltaTime;
        if (sinceBlast_ >= kExplosionEvery) {
            sinceBlast_ -= kExplosionEvery;
            if (const EnemySlot* victim = randomEnemy()) {
                eng::spawn(scene(), game::content::fx::Explosion, victim->enemy->transform().position(),
                           glm::quat(1, 0, 0, 0));
                ++work_.explosions;
            }
        }
    }

private:
    struct EnemySlot {
        eng::Ref<game::EnemyManager> enemy;
        float partHeights[3] = {};  // of each of kParts' hit volumes over the feet
    };
    struct ArrowSlot {
        eng::Ref<game::Arrow> arrow;
        bool counted = false;  // its landing is counted; it goes again next frame
    };

    EnemySlot spawnEnemy(float distance) {
        // The first four kinds walk; the last, the bomber, flies.
        const int kind = eng::Random::range(0, kWalkingKinds);
        const float angle = eng::Random::range(-kFieldHalfAngle, kFieldHalfAngle);
        const glm::vec3 at{std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
        const glm::vec3 start{std::sin(angle) * kFieldRadius, 0.0f, std::cos(angle) * kFieldRadius};
        const std::string_view name = game::templates::kEnemies[static_cast<std::size_t>(kind)];
        eng::ObjectPool& pool = scene().system<eng::ObjectPool>();
        pool.keep(name);
        eng::GameObject* enemy = pool.take(name, at, eng::quatFromEuler({0, glm::degrees(angle) + 180.0f, 0}));
        if (!enemy) return {};
        auto* manager = enemy->getComponent<game::EnemyManager>();
        if (manager) {
            // Lives to spare: an arrow's hit runs its reaction and kills none, so
            // the field keeps N walking and only the explosions kill.
            manager->startLives = 1000000;
            manager->lives = static_cast<float>(manager->startLives);
            // Its fallen body comes from the pool too.
            if (!manager->ragdoll.empty()) pool.keep(manager->ragdoll);
        }
        if (auto* walker = enemy->getComponent<SwarmWalker>())
            walker->restart(start, at);
        else
            enemy->addComponent<SwarmWalker>(start);
        EnemySlot slot{manager};
        for (int i = 0; i < 3; ++i)
            if (eng::Transform* part = enemy->transform().findDeep(kParts[i]))
                if (auto* volume = part->gameObject().getComponent<eng::Collider>())
                    slot.partHeights[i] = part->transformPoint(volume->center()).y - at.y;
        return slot;
    }

    [[nodiscard]] const EnemySlot* randomEnemy() const {
        if (enemies_.empty()) return nullptr;
        const auto& e = enemies_[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(enemies_.size())))];
        const game::EnemyManager* m = e.enemy.get();
        return m && !m->dead() ? &e : nullptr;
    }

    void updateArrow(ArrowSlot& slot) {
        game::Arrow* arrow = slot.arrow.get();
        if (!arrow || arrow->gameObject().destroyPending()) {
            eng::GameObject* go = scene().instantiate(game::templates::ArrowNormal, kLaunchPoint, glm::quat(1, 0, 0, 0));
            slot = {go ? go->getComponent<game::Arrow>() : nullptr, false};
            if (auto* fresh = slot.arrow.get()) aim(*fresh);
            return;
        }
        if (arrow->flying) {
            if (arrow->transform().position().y >= -1.0f) return;
            ++work_.misses;
        } else if (!slot.counted) {
            // Left where it stuck for this frame, so that its own Update sees the
            // hit (and looks for blood) as in a battle.
            count(arrow->struckName());
            slot.counted = true;
            return;
        }
        slot.counted = false;
        ++work_.relaunches;
        aim(*arrow);
    }

    void count(const std::string& part) {
        if (part == game::EnemyManager::kHead) ++work_.hitsHead;
        else if (part == game::EnemyManager::kChest) ++work_.hitsChest;
        else if (part == game::EnemyManager::kLegs) ++work_.hitsLegs;
        else if (part == "Ground") ++work_.hitsGround;
        else ++work_.hitsOther;
    }

    // A body part of a random enemy, where it will be when the arrow gets there.
    [[nodiscard]] glm::vec3 aimPoint(const glm::vec3& from) const {
        const EnemySlot* target = randomEnemy();
        if (!target) return {0, 0, kFieldRadius * 0.5f};
        const float part = target->partHeights[eng::Random::range(0, 3)];
        const glm::vec3 at = target->enemy->transform().position();
        const glm::vec3 flat{-at.x, 0.0f, -at.z};
        const float d = glm::length(flat);
        const glm::vec3 walk = d > kGateRadius ? flat / d * kWalkSpeed : glm::vec3(0.0f);
        // The flight time toward where it stands now, then toward where that puts it.
        const float seconds = glm::length(at - from) / game::content::kArrowSpeed;
        return at + walk * seconds + glm::vec3(0, part, 0);
    }

    void aim(game::Arrow& arrow) {
        const glm::vec3 from = kLaunchPoint + glm::vec3(eng::Random::range(-0.5f, 0.5f), 0, 0);
        arrow.launch(from, velocityTo(from, aimPoint(from)));
    }

    // In turn, a third of a second each: the line up into the open air, at an
    // enemy's chest, at the ground before the gates.
    void drawLine() {
        auto* a = archer.get();
        if (!a) return;
        const int phase = (frame_++ / 20) % 3;
        glm::vec3 velocity;
        const float yaw = 0.5f * std::sin(static_cast<float>(frame_) * 0.01f);
        if (phase == 0) {
            velocity = direction(glm::radians(28.0f), yaw) * game::content::kArrowSpeed;
        } else if (phase == 1) {
            velocity = velocityTo(kLaunchPoint, aimPoint(kLaunchPoint));
        } else {
            velocity = direction(glm::radians(-20.0f), yaw) * game::content::kArrowSpeed;
        }
        a->ShowArrowPrediction(kLaunchPoint, velocity, scene().system<eng::PhysicsWorld>().gravity());
        countLine(work_, *a);
    }

    std::vector<EnemySlot> enemies_;
    // The arrows' behaviours rather than their objects: looking the behaviour up
    // again on each of a thousand arrows every frame costs more than the rest of
    // this driver. An arrow is only ever destroyed with its object.
    std::vector<ArrowSlot> arrows_;
    BattleWork& work_;
    float sinceBlast_ = 0.0f;
    int frame_ = 0;
};

// Draws the bow up and down through its whole range, about once in 3 s, with
// the pointer the player would use.
class DrawSwing final : public eng::Behaviour {
public:
    glm::vec2 press{0.0f};
    void Update() override {
        phase_ += eng::Time::deltaTime;
        // A full draw (a share of the screen's height) reaches either limit of
        // the bend: the swing passes both.
        const float full = game::PlayerManager::kFullDrawScreenShare * static_cast<float>(eng::Screen::height);
        const float offset = full * (0.1f + 1.1f * std::sin(phase_ * 2.1f));
        eng::Input::queue({.type = eng::PointerEvent::Type::Move, .fingerId = eng::Input::kMouse,
                           .position = press + glm::vec2(0, offset)});
    }

private:
    float phase_ = 0.0f;
};

void setUpAim(eng::Engine& engine, BattleWork& work, std::function<void()>& observe) {
    game::MenuManager::SelectedLevel = 0;
    game::MenuManager::IsChallengeMode = false;
    (void)eng::SceneManager::loadNow("Game");
    // The battle under way, the first enemy out.
    (void)engine.runUntil([] { return game::GameUI::Instance && game::GameUI::Instance->IsGamePlaying; }, 600, kFrame);
    engine.runFrames(180, kFrame);
    const glm::vec2 press{0.5f * static_cast<float>(eng::Screen::width), 0.3f * static_cast<float>(eng::Screen::height)};
    eng::Input::queue({.type = eng::PointerEvent::Type::Down, .fingerId = eng::Input::kMouse, .position = press});
    engine.frame(kFrame);
    engine.scene().createObject("DrawSwing").addComponent<DrawSwing>().press = press;
    engine.runFrames(60, kFrame);
    eng::Ref<game::PlayerManager> archer;
    for (eng::GameObject* root : engine.scene().roots())
        if (auto* found = root->getComponentInChildren<game::PlayerManager>()) archer = found;
    observe = [archer, &work] {
        if (const auto* a = archer.get()) countLine(work, *a);
    };
}

void setUpPredictionLine(eng::Engine& engine, BattleWork& work, std::function<void()>&) {
    eng::Scene& scene = engine.scene();
    {
        eng::Scene::BuildScope build(scene);
        addGround(scene);
        // 199 more: crates and posts spread over the field in front of the line.
        for (int i = 0; i < 199; ++i) {
            eng::GameObject& go = scene.createObject("Obstacle");
            go.transform().setPosition({eng::Random::range(-30.0f, 30.0f), eng::Random::range(0.0f, 6.0f),
                                        eng::Random::range(4.0f, 60.0f)});
            auto& box = go.addComponent<eng::BoxCollider>();
            box.setSize({eng::Random::range(0.3f, 2.0f), eng::Random::range(0.3f, 2.0f), eng::Random::range(0.3f, 2.0f)});
        }
        game::PlayerManager& archer = addLine(scene);
        auto& sweep = archer.gameObject().addComponent<SweepLine>();
        sweep.archer = archer;
        sweep.work = &work;
    }
    engine.runFrames(60, kFrame);
}

BattleScenario swarm(int enemies, int arrows) {
    return {fmt("swarm %d %d", enemies, arrows),
            fmt("%d walking enemies, %d arrows in play, an explosion every 2 s", enemies, arrows),
            [enemies, arrows](eng::Engine& engine, BattleWork& work, std::function<void()>&) {
                eng::Scene& scene = engine.scene();
                {
                    eng::Scene::BuildScope build(scene);
                    addGround(scene);
                    game::PlayerManager& line = addLine(scene);
                    scene.createObject("Swarm").addComponent<SwarmDirector>(enemies, arrows, work).archer = line;
                }
                engine.runFrames(120, kFrame);
            }};
}

double percentile(const std::vector<double>& sorted, double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

// This thread's processor time: unlike the wall clock it does not count the
// time other processes had the processor, so on a busy machine it still shows
// what a frame costs.
double threadCpuMs() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

int liveParticles(eng::Scene& scene) {
    const auto* render = scene.findSystem<eng::RenderWorld>();
    if (!render) return 0;
    int n = 0;
    for (const eng::ParticleSystem* ps : render->particleSystems()) n += ps->particleCount();
    return n;
}

nlohmann::ordered_json workJson(const BattleWork& w, int frames) {
    const double meanLine = w.lines > 0 ? static_cast<double>(w.lineQueries) / static_cast<double>(w.lines) : 0.0;
    return {
        {"hits", {{"head", w.hitsHead}, {"chest", w.hitsChest}, {"legs", w.hitsLegs}, {"ground", w.hitsGround},
                  {"other", w.hitsOther}}},
        {"misses", w.misses},
        {"relaunches", w.relaunches},
        {"line", {{"frames", w.lines}, {"queries", w.lineQueries}, {"full", w.linesFull},
                  {"on_ground", w.linesOnGround}, {"on_collider", w.linesOnCollider},
                  {"points_min", w.lineShortest}, {"points_mean", meanLine}, {"points_max", w.lineLongest}}},
        {"deaths", w.deaths},
        {"respawns", w.respawns},
        {"explosions", w.explosions},
        {"particles_mean", frames > 0 ? static_cast<double>(w.particlesSum) / frames : 0.0},
        {"particles_max", w.particlesMost},
    };
}

}  // namespace

void BattleWork::addLine(int points, bool onGround) {
    lineShortest = lines == 0 ? points : std::min(lineShortest, points);
    lineLongest = std::max(lineLongest, points);
    ++lines;
    lineQueries += points;
    if (points >= game::PlayerManager::kMaxPredictionPoints)
        ++linesFull;
    else if (onGround)
        ++linesOnGround;
    else
        ++linesOnCollider;
}

const std::vector<BattleScenario>& battleScenarios() {
    static const std::vector<BattleScenario> list{
        {"aim", "a day-level battle frame while the player draws the bow up and down", setUpAim},
        {"prediction-line", "the prediction line alone among 200 colliders, high and low in turn", setUpPredictionLine},
        swarm(1, 10),
        swarm(20, 100),
        swarm(200, 1000),
    };
    return list;
}

std::optional<BattleScenario> findBattleScenario(const std::string& name) {
    for (const BattleScenario& s : battleScenarios())
        if (s.name == name) return s;
    // "swarm N A": two whole numbers and nothing after them.
    std::istringstream in(name);
    std::string word, rest;
    long enemies = -1, arrows = -1;
    if (!(in >> word >> enemies >> arrows) || word != "swarm" || (in >> rest)) return std::nullopt;
    constexpr long kMostEnemies = 5000, kMostArrows = 50000;
    if (enemies < 1 || enemies > kMostEnemies || arrows < 0 || arrows > kMostArrows) return std::nullopt;
    return swarm(static_cast<int>(enemies), static_cast<int>(arrows));
}

BattleBenchResult runBattleScenario(const BattleScenario& scenario, int frames) {
    auto previousStore = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    eng::Input::reset();
    BattleBenchResult result;
    result.name = scenario.name;
    {
        BattleWork work;
        std::function<void()> observe;
        eng::Engine engine;
        scenario.setUp(engine, work, observe);
        work = {};
        std::vector<double> ms, cpuMs;
        ms.reserve(static_cast<std::size_t>(frames));
        cpuMs.reserve(static_cast<std::size_t>(frames));
        long particles = 0;
        result.series.reserve(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const BattleWork before = work;
            const double cpuStart = threadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            engine.frame(kFrame);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuMs.push_back(threadCpuMs() - cpuStart);
            result.series.push_back({ms.back(), cpuMs.back(), work.explosions - before.explosions,
                                     work.deaths - before.deaths, work.respawns - before.respawns});
            if (observe) observe();
            const int live = liveParticles(engine.scene());
            particles += live;
            work.particlesMost = std::max(work.particlesMost, live);
        }
        work.particlesSum = particles;
        result.work = work;
        std::sort(ms.begin(), ms.end());
        std::sort(cpuMs.begin(), cpuMs.end());
        result.frames = frames;
        if (!ms.empty()) {
            result.medianMs = percentile(ms, 0.5);
            result.p90Ms = percentile(ms, 0.9);
            result.p99Ms = percentile(ms, 0.99);
            result.maxMs = ms.back();
            result.cpuMedianMs = percentile(cpuMs, 0.5);
            result.cpuP99Ms = percentile(cpuMs, 0.99);
        }
    }
    eng::Input::reset();
    (void)eng::PreferenceStore::setCurrent(std::move(previousStore));
    return result;
}

void writeBattleSeries(const BattleBenchResult& r, std::ostream& out, bool header) {
    if (header) out << "scenario,frame,wall_ms,cpu_ms,explosions,deaths,respawns\n";
    for (std::size_t i = 0; i < r.series.size(); ++i) {
        const BattleFrame& f = r.series[i];
        out << '"' << r.name << "\"," << i + 1 << ',' << std::fixed << std::setprecision(4) << f.wallMs << ','
            << f.cpuMs << ',' << f.explosions << ',' << f.deaths << ',' << f.respawns << '\n';
    }
}

void runBattleBench(bool json, std::ostream& out, const std::string& only, int frames, std::ostream* series) {
    std::vector<BattleScenario> chosen;
    if (only.empty())
        chosen = battleScenarios();
    else if (auto s = findBattleScenario(only))
        chosen.push_back(*s);
    for (const BattleScenario& s : chosen) {
        const BattleBenchResult r = runBattleScenario(s, frames);
        if (series) {
            writeBattleSeries(r, *series, &s == &chosen.front());
            series->flush();
        }
        const Machine machine = Machine::now();
        const BattleWork& w = r.work;
        const double meanParticles = r.frames > 0 ? static_cast<double>(w.particlesSum) / r.frames : 0.0;
        if (json) {
            const nlohmann::ordered_json line{
                {"scenario", r.name}, {"frames", r.frames},         {"median_ms", r.medianMs},
                {"p90_ms", r.p90Ms},  {"p99_ms", r.p99Ms},          {"max_ms", r.maxMs},
                {"cpu_median_ms", r.cpuMedianMs}, {"cpu_p99_ms", r.cpuP99Ms},
                {"work", workJson(w, r.frames)}, {"cores", machine.cores}, {"load", machine.load},
                {"headless", true}};
            out << line.dump() << "\n";
        } else {
            out << std::left << std::setw(18) << r.name << std::right << std::fixed << std::setprecision(4)
                << " median " << r.medianMs << " ms  p90 " << r.p90Ms << "  p99 " << r.p99Ms << "  max " << r.maxMs
                << " ms; processor median " << r.cpuMedianMs << "  p99 " << r.cpuP99Ms << " ms  (" << r.frames << " frames, headless; " << machine.describe() << ")\n"
                << std::setprecision(1) << "  hits head " << w.hitsHead << " chest " << w.hitsChest << " legs "
                << w.hitsLegs << " ground " << w.hitsGround << " other " << w.hitsOther << ", misses " << w.misses
                << ", relaunches " << w.relaunches << "; line " << w.linesFull << " full, " << w.linesOnGround
                << " on the ground, " << w.linesOnCollider << " on a collider, " << w.lineQueries << " queries; deaths "
                << w.deaths << ", respawns " << w.respawns << ", explosions " << w.explosions << "; particles mean "
                << meanParticles << " max " << w.particlesMost << "\n";
        }
        out.flush();
    }
}

}  // namespace app
