#pragma once
// EventSystem: the UI's side of the pointer. Answers whether a screen point is
// over any UI element, and turns presses and releases into button clicks and
// slider drags.
//
// Hit testing looks at every active canvas of the scene, front-most first (see
// Canvas for the order). An element is hit where its rect is when it carries a
// graphic with raycastTarget on, a Button or a Slider; hidden objects (inactive
// in the hierarchy), disabled components and rects scaled to nothing are never
// hit. A press goes to the front-most element under the pointer; if that element
// (or its nearest ancestor with one) is a Button or a Slider, that widget takes
// the press. A covered button is therefore never pressed, and a button that is
// not interactable swallows the press without clicking. A button clicks when the
// pointer that pressed it is released over it again.
//
// A RectMask clips hit tests to its rect; a press inside a ScrollView that moves
// far enough becomes a scroll instead (see ScrollView.h) and clicks nothing.
//
// Each finger and the mouse are separate pointers, so a second finger may tap a
// button while the first one aims. Runs in the frame's input phase, right after
// the input is applied and before any game code (also while the game is paused).
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

class Canvas;

class ScrollView;

// No clipping: a screen-pixel box that holds every screen.
inline constexpr glm::vec4 kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

// An element in a hit list or a draw walk, with where it lies on screen and
// the box (screen pixels: min x, min y, max x, max y) its masks clip it to.
struct UiNode {
    GameObject* object = nullptr;
    Placement placement;
    glm::vec4 clip = kNoClip;
    // The point lies inside the element's rect and inside its clip.
    [[nodiscard]] bool hit(glm::vec2 screenPoint) const;
};

// Every active element under the scene's active canvases, back to front.
[[nodiscard]] std::vector<UiNode> collectUi(const Scene& scene);

class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(scene) {}

    // The objects hit at `screenPoint` (pixels, origin bottom-left), front-most first.
    [[nodiscard]] std::vector<GameObject*> raycastAll(glm::vec2 screenPoint) const;
    // Some UI element is at the point.
    [[nodiscard]] bool isOverUi(glm::vec2 screenPoint) const;
    // The primary pointer is over some UI element.
    [[nodiscard]] bool isPointerOverUi() const;
    // The pointer of `fingerId` (Input::kMouse for the mouse) is over some UI element;
    // false for a finger that is not down.
    [[nodiscard]] bool isPointerOverUi(int fingerId) const;
    // The last press of `pointerId` (Input::kMouse or a finger id) went down over
    // some UI element. Answered from the frame of that press until the next one,
    // so game code that reads it after this frame's clicks (which may have closed
    // the panel under the pointer) still sees the press as the UI's.
    [[nodiscard]] bool pressBeganOverUi(int pointerId) const;

    void inputUpdate() override;
    void onSceneCleared() override {
        pointers_.clear();
        pressedOverUi_.clear();
    }

private:
    // What one pointer pressed.
    struct Press {
        Ref<GameObject> widget;  // the Button or Slider that took the press, if any
        Ref<ScrollView> scroll;  // the scroll view the press began in, if any
        glm::vec2 start{0.0f};   // where it began, screen pixels
        bool scrolling = false;  // it moved far enough to scroll
    };
    void press(int pointerId, glm::vec2 at);
    void drag(int pointerId, glm::vec2 at);
    void release(int pointerId, glm::vec2 at, bool canceled);
    // The Button or Slider that a press at the point goes to, or nullptr.
    [[nodiscard]] GameObject* widgetAt(glm::vec2 screenPoint) const;

    Scene& scene_;
    std::unordered_map<int, Press> pointers_;
    std::unordered_map<int, bool> pressedOverUi_;  // by pointer, its last press
};

}  // namespace eng::ui
