#pragma once
// A day-level battle in the real "Game" scene, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Graphic.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/SkullMenBomb.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace battletest {

inline constexpr float kFrame = 1.0f / 60.0f;

// One battle. Before the first frame the test may change the level list and the
// profile the director has read; `begin()` runs the first frame (the scene's start).
class Battle {
public:
    explicit Battle(std::uint64_t seed = 7) {
        previousStore_ = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        game::registerContent();
        if (!game::Design::loaded()) {
            std::string error;
            EXPECT_TRUE(game::Design::load(game::Design::defaultDir(), &error)) << error;
        }
        game::MenuManager::SelectedLevel = 0;
        game::MenuManager::IsChallengeMode = false;
        engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{.seed = seed});
        EXPECT_TRUE(eng::SceneManager::loadNow("Game"));
        // No traps by default: the battle starts at once.
        gm().playerData.weapon.Traps = {0, 0, 0};
    }
    ~Battle() {
        engine_.reset();
        (void)eng::PreferenceStore::setCurrent(std::move(previousStore_));
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    eng::Engine& engine() { return *engine_; }
    eng::Scene& scene() { return engine_->scene(); }
    game::GameManager& gm() { return *game::GameManager::Instance; }
    game::GameUI& ui() { return *game::GameUI::Instance; }

    // A level of `count` enemies of one kind, the only level.
    void singleKindLevel(const std::string& kind, int count) {
        gm().Levels = {game::LevelData{.LevelEnemies = {{.Prefab = kind, .EnemyCount = count}}}};
    }

    void begin() { engine_->frame(kFrame); }
    void run(float seconds) { engine_->runSeconds(seconds, kFrame); }
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        return engine_->runUntil(done, static_cast<int>(maxSeconds / kFrame) + 1, kFrame);
    }

    // The walking enemies present now, in scene order (the dying included).
    std::vector<game::EnemyManager*> enemies() {
        std::vector<game::EnemyManager*> out;
        for (auto* root : scene().roots())
            if (auto* e = root->getComponent<game::EnemyManager>(); e && !root->destroyPending()) out.push_back(e);
        return out;
    }
    std::vector<game::SkullMenBomb*> bombers() {
        std::vector<game::SkullMenBomb*> out;
        for (auto* root : scene().roots())
            if (auto* b = root->getComponent<game::SkullMenBomb>(); b && !root->destroyPending()) out.push_back(b);
        return out;
    }
    // Released and still alive, walking or not.
    int alive() { return static_cast<int>(enemies().size() + bombers().size()); }

    float towerHealth() { return ui().TowerHealth->fillAmount(); }
    bool shows(const char* path) {
        auto* go = scene().find(path);
        return go && go->activeInHierarchy();
    }
    // The outcome shown by the results: "won", "lost" or "" while the battle goes on.
    std::string outcome() {
        if (!gm().battleEnded()) return "";
        if (shows("GameOverScreen/winBtn")) return "won";
        if (shows("GameOverScreen/loseBtn")) return "lost";
        return "ended";
    }

private:
    std::unique_ptr<eng::PreferenceStore> previousStore_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace battletest
