#pragma once
// A 1920x1080 screen with one canvas, and helpers to lay out and tap elements.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        eng::Screen::width = 1920;
        eng::Screen::height = 1080;
        canvas = &engine.scene().createObject("Canvas");
        canvas->addComponent<eng::ui::Canvas>();
    }
    ~UiFixture() override { eng::Screen::reset(); }

    // A rect with an image, centred on `at` (reference px from the parent's centre).
    eng::GameObject& element(const std::string& name, glm::vec2 at, glm::vec2 size, eng::GameObject* parent = nullptr) {
        auto& go = engine.scene().createObject(name, &(parent ? parent : canvas)->transform());
        auto& r = go.addComponent<eng::ui::RectTransform>();
        r.setSizeDelta(size);
        r.setAnchoredPosition(at);
        go.addComponent<eng::ui::Image>();
        return go;
    }
    // A button that counts its clicks into `clicks`.
    eng::ui::Button& button(const std::string& name, glm::vec2 at, glm::vec2 size, int& clicks,
                            eng::GameObject* parent = nullptr) {
        auto& b = element(name, at, size, parent).addComponent<eng::ui::Button>();
        b.onClick.add([&clicks] { ++clicks; });
        return b;
    }
    // A press in one frame and a release in the next, of the mouse or a finger.
    void tap(glm::vec2 screenPoint, int finger = eng::Input::kMouse) {
        eng::Input::queue({eng::PointerEvent::Type::Down, finger, screenPoint});
        engine.frame(1.0f / 60.0f);
        eng::Input::queue({eng::PointerEvent::Type::Up, finger, screenPoint});
        engine.frame(1.0f / 60.0f);
    }
    eng::ui::EventSystem& events() { return engine.scene().system<eng::ui::EventSystem>(); }

    eng::Engine engine;
    eng::GameObject* canvas = nullptr;
    // The screen centre; with a 1920x1080 screen reference and screen pixels agree.
    static constexpr glm::vec2 kCentre{960.0f, 540.0f};
};

}  // namespace uitest
