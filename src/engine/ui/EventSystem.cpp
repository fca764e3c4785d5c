/*
 * Flattens the scene's canvases into one back-to-front list of placed and clipped nodes, and turns
 * mouse and touch input into button clicks, slider moves and scrolls. Hit tests read that list
 * backwards and rebuild it for every query, so they see the hierarchy as it is at that moment.
 * inputUpdate() sends each pointer through press, drag and release; press fills the record that
 * the other two act on, and without a record they do nothing. Whether a press began over the UI is
 * kept apart from that record, because the answer must outlive the release.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"

namespace eng::ui {

namespace {

// Canvases with no canvas above them, in scene order; a canvas inside another
// lays out as a plain element of the outer one.
void findCanvases(GameObject& go, std::vector<Canvas*>& out) {
    if (!go.activeInHierarchy()) return;
    if (auto* c = go.getComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        // Stopping here keeps a nested canvas from being walked twice; its own sortOrder therefore
        // has no effect. A disabled canvas does not stop the search, so canvases below it are
        // still found.
        return;
    }
    for (Transform* child : go.transform().children()) findCanvases(child->gameObject(), out);
}

// Boxes that do not overlap give a minimum above the maximum, which no point passes in
// UiNode::hit(): x ranges 0..100 and 150..200 become 150..100.
glm::vec4 intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

// Parents go in before their children and siblings in order, which is what makes the list back to
// front. `clip` is passed by value, so a mask narrows itself and its subtree but not its siblings.
// A turned mask clips to the upright box around it, not to its slanted edges.
void walk(GameObject& go, const Placement& p, glm::vec4 clip, std::vector<UiNode>& out) {
    if (auto* mask = go.getComponent<RectMask>(); mask && mask->enabled()) {
        const ScreenRect r = screenBounds(p);
        clip = intersect(clip, {r.min.x, r.min.y, r.max.x, r.max.y});
    }
    out.push_back({&go, p, clip});
    for (Transform* child : go.transform().children()) {
        GameObject& c = child->gameObject();
        if (!c.activeInHierarchy()) continue;
        walk(c, place(p, *child, c.getComponent<RectTransform>()), clip, out);
    }
}

// A graphic can opt out through raycastTarget, but an enabled Button, Slider or ScrollView catches
// the pointer even with no graphic. Interactability is not asked here, so a button that is not
// interactable still covers what lies behind it.
bool catchesPointer(const GameObject& go) {
    for (const auto& c : go.components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget()) return true;
        if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const Slider*>(c.get()) ||
            dynamic_cast<const ScrollView*>(c.get()))
            return true;
    }
    return false;
}

// The nearest Button or Slider on the object or above it.
GameObject* widgetOf(GameObject& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        auto* b = go.getComponent<Button>();
        auto* s = go.getComponent<Slider>();
        if ((b && b->enabled()) || (s && s->enabled())) return &go;
        // The canvas's own object has been tested by now; widgets further up do not take the
        // press.
        if (go.getComponent<Canvas>()) break;
    }
    return nullptr;
}

// The nearest enabled ScrollView on the object or above it.
ScrollView* scrollViewOf(GameObject& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent()) {
        if (auto* s = t->gameObject().getComponent<ScrollView>(); s && s->enabled()) return s;
        if (t->gameObject().getComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

bool UiNode::hit(glm::vec2 p) const {
    return p.x >= clip.x && p.y >= clip.y && p.x <= clip.z && p.y <= clip.w && placement.contains(p);
}

std::vector<UiNode> collectUi(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : scene.roots()) findCanvases(*root, canvases);
    // The sort must be stable: canvases with equal sortOrder keep their scene order, so the later
    // one ends up on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<UiNode> nodes;
    for (Canvas* c : canvases) walk(c->gameObject(), c->placement(), kNoClip, nodes);
    return nodes;
}

std::vector<GameObject*> EventSystem::raycastAll(glm::vec2 screenPoint) const {
    std::vector<GameObject*> hits;
    const auto nodes = collectUi(scene_);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (catchesPointer(*it->object) && it->hit(screenPoint)) hits.push_back(it->object);
    return hits;
}

bool EventSystem::isOverUi(glm::vec2 screenPoint) const { return !raycastAll(screenPoint).empty(); }

bool EventSystem::isPointerOverUi() const { return isOverUi(Input::pointerPosition()); }

// The finger is looked up by id because its index in the touch list is a different number.
bool EventSystem::isPointerOverUi(int fingerId) const {
    if (fingerId == Input::kMouse) return isOverUi(Input::mousePosition());
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::touch(i).fingerId == fingerId) return isOverUi(Input::touch(i).position);
    return false;
}

bool EventSystem::pressBeganOverUi(int pointerId) const {
    const auto it = pressedOverUi_.find(pointerId);
    return it != pressedOverUi_.end() && it->second;
}

// Only the front-most hit counts. If it has no widget on or above it the result is nullptr, even
// when a button lies behind it.
GameObject* EventSystem::widgetAt(glm::vec2 screenPoint) const {
    const auto hits = raycastAll(screenPoint);
    return hits.empty() ? nullptr : widgetOf(*hits.front());
}

void EventSystem::press(int pointerId, glm::vec2 at) {
    Press& p = pointers_[pointerId];
    // A pointer pressed again without a release in between (a lost event) lets go of the old widget.
    if (GameObject* old = p.widget.get())
        if (auto* b = old->getComponent<Button>()) b->setPressed(false);
    const auto hits = raycastAll(at);
    // Stored for misses too, so a press on empty ground replaces the answer left by an earlier
    // press on the UI.
    pressedOverUi_[pointerId] = !hits.empty();
    p.widget = hits.empty() ? nullptr : widgetOf(*hits.front());
    p.scroll = hits.empty() ? nullptr : scrollViewOf(*hits.front());
    p.start = at;
    p.scrolling = false;
    // A finger put down on a coasting list stops it.
    if (ScrollView* scroll = p.scroll.get()) scroll->setScrollOffset(scroll->scrollOffset());
    GameObject* w = p.widget.get();
    if (!w) return;
    // A button that is not interactable stays recorded as the widget but is not shown pressed.
    if (auto* b = w->getComponent<Button>(); b && b->interactable()) b->setPressed(true);
    // A slider jumps to the point at once, without waiting for a move.
    if (auto* s = w->getComponent<Slider>()) s->dragTo(at);
}

void EventSystem::drag(int pointerId, glm::vec2 at) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    Press& p = it->second;
    GameObject* w = p.widget.get();
    // A slider keeps the pointer to itself, so dragging one inside a scroll view never scrolls the
    // view.
    if (w && w->activeInHierarchy())
        if (auto* s = w->getComponent<Slider>()) {
            s->dragTo(at);
            return;
        }
    ScrollView* scroll = p.scroll.get();
    if (!scroll || !scroll->isActiveAndEnabled()) return;
    if (!p.scrolling) {
        // Moved far enough, the press is a scroll: its button lets go without a click.
        const Placement window = placementOf(scroll->gameObject());
        // Both points are taken into the scroll view's own units, so the threshold scales with the
        // canvas instead of counting raw screen pixels.
        glm::vec2 from, to;
        if (!window.toLocal(p.start, from) || !window.toLocal(at, to)) return;
        const glm::vec2 moved = to - from;
        // Only axes the view scrolls on count. In a vertical list a move of (30, 4) gives 16, not
        // 916, so a sideways slip can still end as a click. The sum is a squared length, hence the
        // squared threshold.
        const float along = (scroll->vertical ? moved.y * moved.y : 0.0f) + (scroll->horizontal ? moved.x * moved.x : 0.0f);
        if (along < ScrollView::kDragThreshold * ScrollView::kDragThreshold) return;
        if (w)
            if (auto* b = w->getComponent<Button>()) b->setPressed(false);
        // With the widget forgotten, release() finds nothing to click.
        p.widget = nullptr;
        p.scrolling = true;
        scroll->beginDrag(p.start);
    }
    scroll->dragTo(at);
}

void EventSystem::release(int pointerId, glm::vec2 at, bool canceled) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Copied out because the erase below destroys the record.
    Ref<GameObject> pressed = it->second.widget;
    if (it->second.scrolling)
        if (ScrollView* scroll = it->second.scroll.get()) {
            scroll->dragTo(at);
            scroll->endDrag();
        }
    // Erased before click() runs, so code called by the click finds the pointer already let go.
    pointers_.erase(it);
    GameObject* w = pressed.get();
    if (!w) return;
    auto* b = w->getComponent<Button>();
    if (!b) return;
    // Done for canceled releases and disabled buttons too, or the button would stay pressed.
    b->setPressed(false);
    // The click goes to the button only if it is still the one under the
    // pointer: a finger that slides off, or a panel shown in between, cancels it.
    if (!canceled && b->interactable() && b->isActiveAndEnabled() && widgetAt(at) == w) b->click();
}

void EventSystem::inputUpdate() {
    // Down, held, up, in this order: a click that starts and ends within one frame is pressed
    // before it is released.
    if (Input::mouseDown()) press(Input::kMouse, Input::mousePosition());
    if (Input::mouseHeld()) drag(Input::kMouse, Input::mousePosition());
    if (Input::mouseUp()) release(Input::kMouse, Input::mousePosition(), false);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::touch(i);
        switch (t.phase) {
            case TouchPhase::Began: press(t.fingerId, t.position); break;
            case TouchPhase::Moved: drag(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A finger that went down and up within one frame: press it first.
                if (t.began) press(t.fingerId, t.position);
                release(t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }
}

}  // namespace eng::ui
