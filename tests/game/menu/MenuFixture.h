#pragma once
// The real "Menu" scene on an in-memory profile, stepped frame by frame, with
// taps by object path through the real input and event system.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/content/Content.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace menutest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The design records as loaded from the assets; tests change a copy.
inline const game::DesignData& shippedDesign() {
    static const game::DesignData shipped = [] {
        game::registerContent();
        if (!game::Design::loaded()) {
            std::string error;
            EXPECT_TRUE(game::Design::load(game::Design::defaultDir(), &error)) << error;
        }
        return game::Design::get();
    }();
    return shipped;
}

// One visit of the menu. The constructor stores `player` (and lets `design`
// change the records) before the scene is built; open() builds it and runs its
// first frame.
class Menu {
public:
    explicit Menu(const game::PlayerData& player = {},
                  const std::function<void(game::DesignData&)>& design = {}) {
        previousStore_ = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        game::DesignData records = shippedDesign();
        if (design) design(records);
        game::Design::install(records);
        game::PlayerConfig::SetPlayerData(player);
        eng::Screen::width = 1920;
        eng::Screen::height = 1080;
        engine_ = std::make_unique<eng::Engine>(eng::EngineConfig{.seed = 1});
        EXPECT_TRUE(eng::SceneManager::loadNow("Menu"));
        engine_->frame(kFrame);
    }
    ~Menu() {
        engine_.reset();
        game::Design::install(shippedDesign());
        eng::Screen::reset();
        (void)eng::PreferenceStore::setCurrent(std::move(previousStore_));
    }
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    eng::Engine& engine() { return *engine_; }
    eng::Scene& scene() { return engine_->scene(); }
    game::MenuManager& menu() { return *game::MenuManager::Instance; }
    void run(float seconds) { engine_->runSeconds(seconds, kFrame); }

    eng::GameObject* find(const std::string& path) { return scene().find(path); }
    // Presses and releases at the centre of the object at `path`, a frame each.
    void tap(const std::string& path) {
        eng::GameObject* go = find(path);
        ASSERT_NE(go, nullptr) << "no object " << path;
        const glm::vec2 at = eng::ui::placementOf(*go).screenCenter();
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= eng::Screen::width && at.y <= eng::Screen::height)
            << path << " is off the screen";
        eng::Input::queue({eng::PointerEvent::Type::Down, 0, at});
        engine_->frame(kFrame);
        eng::Input::queue({eng::PointerEvent::Type::Up, 0, at});
        engine_->frame(kFrame);
    }
    // Taps and lets the slide or pop-up it starts finish.
    void tapAndSettle(const std::string& path) {
        tap(path);
        run(1.2f);
    }
    std::string text(const std::string& path) {
        eng::GameObject* go = find(path);
        auto* t = go ? go->getComponent<eng::ui::Text>() : nullptr;
        return t ? t->text() : "<no label " + path + ">";
    }
    bool shown(const std::string& path) {
        eng::GameObject* go = find(path);
        return go && go->activeInHierarchy();
    }
    // The local height of a sliding screen (0 in view, +-1500 away).
    float screenY(const std::string& path) {
        eng::GameObject* go = find(path);
        return go ? go->transform().localPosition().y : 99999.0f;
    }
    float scale(const std::string& path) {
        eng::GameObject* go = find(path);
        return go ? go->transform().localScale().x : -1.0f;
    }

private:
    std::unique_ptr<eng::PreferenceStore> previousStore_;
    std::unique_ptr<eng::Engine> engine_;
};

// The profile as stored now.
inline game::PlayerData stored() { return game::PlayerConfig::GetPlayerData(); }

}  // namespace menutest
