#pragma once
// A day-level battle in the real "Game" scene, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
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
#include "game/design/DesignLoader.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace battletest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The design records of every battle test: the shipped levels, challenges,
// experience table and achievements, with the arrow, bow and trap tables the
// tests count on written here. A change of balance in assets/design (an unlock
// level, a capacity, a price) so breaks no test of a mechanism; a test that
// needs other numbers sets them itself.
inline const game::DesignData& testDesign() {
    static const game::DesignData design = [] {
        const game::DesignLoadResult shipped = game::loadDesign(game::Design::defaultDir());
        EXPECT_TRUE(shipped.ok()) << shipped.error;
        game::DesignData d = shipped.data;
        // Arrow kinds by id: unlocked from MaxLevel on, Coins apiece. With the
        // first bow a full load of normal arrows costs 40 x 2 = 80.
        d.arrows = {
            {.ArrowID = 0, .ArrowName = "Normal Arrow", .ArrowSprite = "arrow_normal", .MaxLevel = 0, .Coins = 2,
             .ArrowColor = {1.0f, 1.0f, 1.0f, 1.0f}},
            {.ArrowID = 1, .ArrowName = "Explosive Arrow", .ArrowSprite = "arrow_explosion", .MaxLevel = 2,
             .Coins = 12, .ArrowColor = {1.0f, 0.55f, 0.1f, 1.0f}},
            {.ArrowID = 2, .ArrowName = "Frost Arrow", .ArrowSprite = "arrow_frozen", .MaxLevel = 4, .Coins = 10,
             .ArrowColor = {0.45f, 0.85f, 1.0f, 1.0f}},
            {.ArrowID = 3, .ArrowName = "Triple Arrow", .ArrowSprite = "arrow_three", .MaxLevel = 7, .Coins = 15,
             .ArrowColor = {0.45f, 0.9f, 0.35f, 1.0f}},
            {.ArrowID = 4, .ArrowName = "Fire Arrow", .ArrowSprite = "arrow_fire", .MaxLevel = 10, .Coins = 18,
             .ArrowColor = {0.95f, 0.25f, 0.2f, 1.0f}},
            {.ArrowID = 5, .ArrowName = "Spark Arrow", .ArrowSprite = "arrow_spark", .MaxLevel = 14, .Coins = 25,
             .ArrowColor = {0.7f, 0.5f, 1.0f, 1.0f}},
        };
        // Bows by id: level, price, normal and special capacity.
        d.bows = {
            {.BowID = 0, .Name = "Ash Bow", .MaxLevel = 0, .Coins = 0, .NormalArrowMax = 40, .SpecialArrowMax = 5,
             .BowSprite = "bow_0"},
            {.BowID = 1, .Name = "Yew Longbow", .MaxLevel = 3, .Coins = 600, .NormalArrowMax = 50,
             .SpecialArrowMax = 6, .BowSprite = "bow_1"},
            {.BowID = 2, .Name = "Recurve Bow", .MaxLevel = 7, .Coins = 1500, .NormalArrowMax = 60,
             .SpecialArrowMax = 8, .BowSprite = "bow_2"},
            {.BowID = 3, .Name = "Composite Bow", .MaxLevel = 12, .Coins = 3000, .NormalArrowMax = 70,
             .SpecialArrowMax = 10, .BowSprite = "bow_3"},
            {.BowID = 4, .Name = "Ironwood Bow", .MaxLevel = 18, .Coins = 5000, .NormalArrowMax = 85,
             .SpecialArrowMax = 12, .BowSprite = "bow_4"},
            {.BowID = 5, .Name = "Dragonbone Bow", .MaxLevel = 25, .Coins = 8000, .NormalArrowMax = 100,
             .SpecialArrowMax = 15, .BowSprite = "bow_5"},
        };
        d.traps = {
            {.TrapID = 0, .TrapName = "Spike Trap", .TrapImage = "trap_0", .MaxLevel = 1, .Coins = 60},
            {.TrapID = 1, .TrapName = "Rolling Rock", .TrapImage = "trap_1", .MaxLevel = 3, .Coins = 100},
            {.TrapID = 2, .TrapName = "Bomb", .TrapImage = "trap_2", .MaxLevel = 5, .Coins = 150},
        };
        return d;
    }();
    return design;
}

// One battle. Before the first frame the test may change the level list and the
// profile the director has read; `begin()` runs the first frame (the scene's start).
class Battle {
public:
    explicit Battle(std::uint64_t seed = 7) {
        previousStore_ = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        game::registerContent();
        game::Design::install(testDesign());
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
            if (auto* e = root->getComponent<game::EnemyManager>(); e && !eng::gone(*root)) out.push_back(e);
        return out;
    }
    std::vector<game::SkullMenBomb*> bombers() {
        std::vector<game::SkullMenBomb*> out;
        for (auto* root : scene().roots())
            if (auto* b = root->getComponent<game::SkullMenBomb>(); b && !eng::gone(*root)) out.push_back(b);
        return out;
    }
    // The first root of that name in play: not being destroyed, nor parked in
    // the scene's pool (copies built ahead, and those that went back, stay in
    // the scene out of sight).
    eng::GameObject* inPlay(std::string_view name) {
        for (auto* root : scene().roots())
            if (root->name() == name && !eng::gone(*root) && root->activeSelf()) return root;
        return nullptr;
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
