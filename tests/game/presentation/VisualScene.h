#pragma once
// A bare scene with a camera for the small visual behaviours, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"

namespace visualtest {

using namespace eng;

inline constexpr float kFrame = 1.0f / 60.0f;

struct VisualScene : ::testing::Test {
    Engine engine;
    Scene& scene = engine.scene();
    void SetUp() override {
        Screen::reset();
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override { Screen::reset(); }

    Camera& camera(const glm::vec3& at, const glm::vec3& target) {
        GameObject& go = scene.createObject("Camera");
        go.transform().setPosition(at);
        go.transform().lookAt(target);
        auto& c = go.addComponent<Camera>();
        c.setMain(true);
        return c;
    }
    void run(float seconds) { engine.runFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
};

// A screen element centred on pixel `at` (bottom-left origin), the screen standing in for its canvas.
inline ui::RectTransform& screenTarget(Scene& scene, glm::vec2 at) {
    GameObject& go = scene.createObject("tCoins");
    auto& rect = go.addComponent<ui::RectTransform>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition(at);
    rect.setSizeDelta({10, 10});
    return rect;
}

}  // namespace visualtest
