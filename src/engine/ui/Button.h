#pragma once
// Button and Slider: the UI's interactive widgets. The EventSystem presses and
// clicks them from the pointer; game code registers what a click does.
#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

// An ordered list of actions. Every action added is kept, duplicates included,
// and all run in the order they were added. Actions added while the list runs
// first run on the next invocation. Actions run on the main thread inside the
// frame's input phase: capture Refs, never raw pointers to scene objects.
template <class... Args>
class ActionList {
public:
    using Action = std::function<void(Args...)>;
    // Adds an action at the end; returns its position.
    std::size_t add(Action fn) {
        actions_.push_back(std::move(fn));
        return actions_.size() - 1;
    }
    void clear() { actions_.clear(); }
    [[nodiscard]] std::size_t size() const { return actions_.size(); }
    // Runs every action, in order.
    void invoke(Args... args) const {
        const auto snapshot = actions_;
        for (const auto& fn : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<Action> actions_;
};

class Button final : public Component {
public:
    // What a click does; see ActionList.
    ActionList<> onClick;

    // A button that is not interactable takes no clicks and still blocks those
    // behind it (it is drawn in its disabled tint).
    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    // The graphic tinted by the button's state; by default the Image on its own object.
    void setTargetGraphic(Graphic* g) { target_ = g; }
    [[nodiscard]] Graphic* targetGraphic() const;

    // Tints multiplied into the target graphic's colour when drawn.
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The tint for the current state.
    [[nodiscard]] glm::vec4 currentTint() const;

    // Held down by a pointer that pressed it (the event system sets it).
    [[nodiscard]] bool pressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }

    // Runs the click actions as a tap would, if the button is interactable and active.
    void click();

    void OnDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
    Ref<Graphic> target_;
};

// A horizontal slider from `minValue` (left) to `maxValue` (right). Pressing or
// dragging on it sets the value from the pointer's x within its rect. The fill
// rect (optional) stretches from the left to the value; the handle rect
// (optional) is anchored at the value.
class Slider final : public Component {
public:
    ActionList<float> onValueChanged;

    [[nodiscard]] float value() const { return value_; }
    // Clamps into the range (and rounds with wholeNumbers); notifies on a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    // A range with min > max is turned round; the value is clamped into it.
    void setRange(float min, float max);
    [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    // The value as a fraction of the range, 0..1.
    [[nodiscard]] float normalizedValue() const;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    void setFillRect(RectTransform* r);
    void setHandleRect(RectTransform* r);

    // Sets the value from a screen point over the slider (the event system calls it).
    void dragTo(glm::vec2 screenPoint);

private:
    [[nodiscard]] float constrain(float v) const;
    void updateVisuals();

    float value_ = 0.0f, min_ = 0.0f, max_ = 1.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
    Ref<RectTransform> fill_, handle_;
};

}  // namespace eng::ui
