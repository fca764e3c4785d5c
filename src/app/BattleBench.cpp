#include "app/BattleBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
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
// Where the bench's arrows and prediction line leave: above the tower's foot.
const glm::vec3 kLaunchPoint{0.0f, 7.0f, 0.0f};
constexpr float kWalkSpeed = 2.0f;       // units per second
constexpr float kArrivalRadius = 3.0f;   // an enemy this close to the tower starts again
constexpr float kExplosionEvery = 2.0f;  // game seconds

// Draws the prediction line every frame, its pitch swinging slowly so that it
// sometimes ends on a collider and sometimes runs its 55 points.
class LineDriver final : public eng::Behaviour {
public:
    eng::Ref<game::PlayerManager> archer;
    void Update() override {
        auto* a = archer.get();
        if (!a) return;
        phase_ += eng::Time::deltaTime;
        const float pitch = glm::radians(-12.0f + 10.0f * std::sin(phase_ * 0.7f));
        const float yaw = 0.6f * std::sin(phase_ * 0.31f);
        const glm::vec3 dir{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        a->ShowArrowPrediction(kLaunchPoint, dir * game::content::kArrowSpeed,
                               scene().system<eng::PhysicsWorld>().gravity());
    }

private:
    float phase_ = 0.0f;
};

game::PlayerManager& addLine(eng::Scene& scene) {
    eng::GameObject& go = scene.createObject("PredictionLine");
    auto& line = go.addComponent<eng::LineRenderer>();
    auto& archer = go.addComponent<game::PlayerManager>();
    archer.lineRenderer = &line;
    go.addComponent<LineDriver>().archer = archer;
    return archer;
}

void addGround(eng::Scene& scene) {
    eng::GameObject& ground = scene.createObject("Ground");
    auto& box = ground.addComponent<eng::BoxCollider>();
    box.setSize({200, 1, 200});
    box.setCenter({0, -0.5f, 0});
}

// Walks its enemy toward the tower at 2 units/s; at the tower it starts again
// from where it first stood.
class SwarmWalker final : public eng::Behaviour {
public:
    void Start() override { spawn_ = transform().position(); }
    void Update() override {
        glm::vec3 p = transform().position();
        const glm::vec3 to{-p.x, 0.0f, -p.z};
        const float d = glm::length(to);
        if (d < kArrivalRadius) {
            transform().setPosition(spawn_);
            return;
        }
        transform().setPosition(p + to / d * (kWalkSpeed * eng::Time::deltaTime));
    }

private:
    glm::vec3 spawn_{0.0f};
};

// Keeps N enemies walking and A arrows in play, and sets off an explosion
// every 2 s of game time at a random enemy.
class SwarmDirector final : public eng::Behaviour {
public:
    SwarmDirector(int enemies, int arrows) : enemies_(static_cast<std::size_t>(enemies)), arrows_(static_cast<std::size_t>(arrows)) {}

    void Update() override {
        for (auto& slot : enemies_)
            if (!slot || slot->destroyPending()) slot = spawnEnemy();
        for (auto& slot : arrows_) {
            game::Arrow* arrow = slot.get();
            if (!arrow || arrow->gameObject().destroyPending()) {
                eng::GameObject* go = scene().instantiate(game::templates::ArrowNormal, kLaunchPoint, glm::quat(1, 0, 0, 0));
                slot = go ? go->getComponent<game::Arrow>() : nullptr;
                if (auto* fresh = slot.get()) aim(*fresh);
                continue;
            }
            if (!arrow->flying || arrow->transform().position().y < -1.0f) aim(*arrow);
        }
        sinceBlast_ += eng::Time::deltaTime;
        if (sinceBlast_ >= kExplosionEvery) {
            sinceBlast_ -= kExplosionEvery;
            const auto& victim = enemies_[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(enemies_.size())))];
            if (victim)
                scene().instantiate(game::content::fx::Explosion, victim->transform().position(), glm::quat(1, 0, 0, 0));
        }
    }

private:
    eng::Ref<eng::GameObject> spawnEnemy() {
        const int kind = eng::Random::range(0, 4);
        const float angle = eng::Random::range(-1.2f, 1.2f);
        const float distance = eng::Random::range(8.0f, 45.0f);
        const glm::vec3 at{std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
        eng::GameObject* enemy = scene().instantiate(game::templates::kEnemies[static_cast<std::size_t>(kind)], at,
                                                     eng::quatFromEuler({0, glm::degrees(angle) + 180.0f, 0}));
        if (!enemy) return {};
        if (auto* manager = enemy->getComponent<game::EnemyManager>()) manager->ragdoll.clear();
        // The trigger by which a walking enemy meets the tower, fires and traps.
        auto& reach = enemy->addComponent<eng::CapsuleCollider>();
        reach.setTrigger(true);
        reach.setRadius(0.45f);
        reach.setHeight(1.9f);
        reach.setCenter({0, 0.95f, 0});
        enemy->addComponent<SwarmWalker>();
        return enemy;
    }

    void aim(game::Arrow& arrow) {
        const auto& target = enemies_[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(enemies_.size())))];
        const glm::vec3 from = kLaunchPoint + glm::vec3(eng::Random::range(-0.5f, 0.5f), 0, 0);
        glm::vec3 to = target ? target->transform().position() + glm::vec3(0, eng::Random::range(0.3f, 1.7f), 0)
                              : glm::vec3(0, 0, 20);
        glm::vec3 heading{to.x - from.x, 0.0f, to.z - from.z};
        if (glm::dot(heading, heading) < 1e-4f) heading = {0, 0, 1};
        heading = glm::normalize(heading);
        float bend = 10.0f, flight = 0.0f;
        (void)game::AutoplayBot::bendFor(from, heading, to, game::content::kArrowSpeed, 9.81f, bend, flight);
        const float rise = glm::radians(-bend);
        const glm::vec3 velocity = (heading * std::cos(rise) + glm::vec3(0, std::sin(rise), 0)) * game::content::kArrowSpeed;
        arrow.launch(from, velocity);
    }

    std::vector<eng::Ref<eng::GameObject>> enemies_;
    // The arrows' behaviours rather than their objects: looking the behaviour up
    // again on each of a thousand arrows every frame costs more than the rest of
    // this driver. An arrow is only ever destroyed with its object.
    std::vector<eng::Ref<game::Arrow>> arrows_;
    float sinceBlast_ = 0.0f;
};

void setUpAim(eng::Engine& engine) {
    game::MenuManager::SelectedLevel = 0;
    game::MenuManager::IsChallengeMode = false;
    (void)eng::SceneManager::loadNow("Game");
    // The battle under way, the first enemy out.
    (void)engine.runUntil([] { return game::GameUI::Instance && game::GameUI::Instance->IsGamePlaying; }, 600, kFrame);
    engine.runFrames(180, kFrame);
    const glm::vec2 press{0.5f * static_cast<float>(eng::Screen::width), 0.3f * static_cast<float>(eng::Screen::height)};
    eng::Input::queue({.type = eng::PointerEvent::Type::Down, .fingerId = eng::Input::kMouse, .position = press});
    engine.frame(kFrame);
    eng::Input::queue({.type = eng::PointerEvent::Type::Move, .fingerId = eng::Input::kMouse,
                       .position = press + glm::vec2(0, 60)});
    engine.runFrames(60, kFrame);
}

void setUpPredictionLine(eng::Engine& engine) {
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
        addLine(scene);
    }
    engine.runFrames(60, kFrame);
}

std::function<void(eng::Engine&)> setUpSwarm(int enemies, int arrows) {
    return [enemies, arrows](eng::Engine& engine) {
        eng::Scene& scene = engine.scene();
        {
            eng::Scene::BuildScope build(scene);
            addGround(scene);
            addLine(scene);
            scene.createObject("Swarm").addComponent<SwarmDirector>(enemies, arrows);
        }
        engine.runFrames(120, kFrame);
    };
}

double percentile(const std::vector<double>& sorted, double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

const std::vector<BattleScenario>& battleScenarios() {
    static const std::vector<BattleScenario> list{
        {"aim", "a day-level battle frame while the player holds a draw", setUpAim},
        {"prediction-line", "the prediction line alone among 200 colliders", setUpPredictionLine},
        {"swarm 1 10", "1 walking enemy, 10 arrows in play, an explosion every 2 s", setUpSwarm(1, 10)},
        {"swarm 20 100", "20 walking enemies, 100 arrows in play, an explosion every 2 s", setUpSwarm(20, 100)},
        {"swarm 200 1000", "200 walking enemies, 1000 arrows in play, an explosion every 2 s", setUpSwarm(200, 1000)},
    };
    return list;
}

BattleBenchResult runBattleScenario(const BattleScenario& scenario, int frames) {
    auto previousStore = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    eng::Input::reset();
    BattleBenchResult result;
    result.name = scenario.name;
    {
        eng::Engine engine;
        scenario.setUp(engine);
        std::vector<double> ms;
        ms.reserve(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine.frame(kFrame);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        result.frames = frames;
        if (!ms.empty()) {
            result.medianMs = percentile(ms, 0.5);
            result.p99Ms = percentile(ms, 0.99);
        }
    }
    eng::Input::reset();
    (void)eng::PreferenceStore::setCurrent(std::move(previousStore));
    return result;
}

void runBattleBench(bool json, std::ostream& out, const std::string& only) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (const BattleScenario& s : battleScenarios()) {
        if (!only.empty() && s.name != only) continue;
        const BattleBenchResult r = runBattleScenario(s);
        if (json) {
            out << nlohmann::ordered_json{{"scenario", r.name},         {"frames", r.frames},
                                          {"median_ms", r.medianMs},   {"p99_ms", r.p99Ms},
                                          {"cores", cores},            {"headless", true}}
                       .dump()
                << "\n";
        } else {
            out << std::left << std::setw(18) << r.name << std::right << std::fixed << std::setprecision(4)
                << " median " << r.medianMs << " ms  p99 " << r.p99Ms << " ms  (" << r.frames << " frames, "
                << cores << " cores, headless)\n";
        }
        out.flush();
    }
}

}  // namespace app
