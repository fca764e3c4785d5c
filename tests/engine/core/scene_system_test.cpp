// Scene systems: the frame hooks and systems created while a hook runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace {

std::vector<std::string>* gCalls = nullptr;

struct Late final : eng::SceneSystem {
    explicit Late(eng::Scene&) {}
    void postLateUpdate(float) override { gCalls->push_back("late"); }
};

// Creates a batch of other systems from inside its own hook, the way a tween's
// completion callback may touch a system for the first time.
template <int N>
struct Spawned final : eng::SceneSystem {
    explicit Spawned(eng::Scene&) {}
    void postLateUpdate(float) override { gCalls->push_back("spawned"); }
    [[nodiscard]] int order() const override { return -N; }  // sorts before the creator
};

struct Creator final : eng::SceneSystem {
    explicit Creator(eng::Scene& s) : scene(s) {}
    void postLateUpdate(float) override {
        gCalls->push_back("creator");
        if (done) return;
        done = true;
        scene.system<Spawned<1>>();
        scene.system<Spawned<2>>();
        scene.system<Spawned<3>>();
        scene.system<Spawned<4>>();
        scene.system<Spawned<5>>();
    }
    eng::Scene& scene;
    bool done = false;
};

struct InputProbe final : eng::SceneSystem {
    explicit InputProbe(eng::Scene&) {}
    void inputUpdate() override { sawDown.push_back(eng::Input::pointerDown()); }
    std::vector<bool> sawDown;
};

}  // namespace

TEST(SceneSystem, SystemCreatedInsideAHookJoinsFromTheNextFrame) {
    std::vector<std::string> calls;
    gCalls = &calls;
    eng::Engine engine;
    engine.scene().system<Creator>();
    engine.scene().system<Late>();
    engine.frame(1.0f / 60.0f);
    // The first frame runs the systems that existed when the phase began, once each.
    EXPECT_EQ(calls, (std::vector<std::string>{"creator", "late"}));
    calls.clear();
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "spawned"), 5);
    gCalls = nullptr;
}

TEST(SceneSystem, InputHookSeesTheInputOfItsOwnFrameEvenWhenPaused) {
    eng::Engine engine;
    auto& probe = engine.scene().system<InputProbe>();
    eng::Time::timeScale = 0.0f;
    eng::Input::queue({eng::PointerEvent::Type::Down, eng::Input::kMouse, {10, 10}});
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(probe.sawDown, (std::vector<bool>{true, false}));
}
