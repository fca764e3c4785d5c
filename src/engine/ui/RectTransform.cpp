#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace eng::ui {

namespace {

glm::mat3 translation(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::mat3 rotationScale(float radians, glm::vec2 s) {
    const float c = std::cos(radians), sn = std::sin(radians);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * s.x, sn * s.x, 0.0f);
    m[1] = glm::vec3(-sn * s.y, c * s.y, 0.0f);
    return m;
}

// The turn of a UI object in its canvas plane: about z, from its local rotation.
float planeAngle(const Transform& t) {
    const glm::vec3 x = t.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

// Stands in for a canvas when an element has none above it: the whole screen,
// one screen pixel per layout pixel.
Placement screenPlacement() {
    Placement p;
    p.max = {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return p;
}

}  // namespace

bool Placement::toLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    const float det = glm::determinant(toScreen);
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const glm::vec3 l = glm::inverse(toScreen) * glm::vec3(screenPoint, 1.0f);
    local = {l.x, l.y};
    return true;
}

bool Placement::contains(glm::vec2 screenPoint) const {
    glm::vec2 l;
    if (!toLocal(screenPoint, l)) return false;
    // A little slack, so a tap computed at an edge is not lost to rounding.
    constexpr float kEps = 1e-3f;
    return l.x >= min.x - kEps && l.x <= max.x + kEps && l.y >= min.y - kEps && l.y <= max.y + kEps;
}

glm::vec2 Placement::screenCenter() const {
    const glm::vec3 c = toScreen * glm::vec3((min + max) * 0.5f, 1.0f);
    return {c.x, c.y};
}

Placement place(const Placement& parent, const Transform& t, const RectTransform* rect) {
    const glm::vec3 local = t.localPosition();
    Placement p;
    glm::vec2 pivotAt{local.x, local.y};
    if (rect) {
        const glm::vec2 span = parent.max - parent.min;
        const glm::vec2 aMin = parent.min + rect->anchorMin() * span;
        const glm::vec2 aMax = parent.min + rect->anchorMax() * span;
        const glm::vec2 size = (aMax - aMin) + rect->sizeDelta();
        // The anchored position is measured from the point of the anchor span
        // that matches the pivot, so a stretched rect keeps its margins.
        pivotAt += aMin + rect->pivot() * (aMax - aMin);
        p.min = -rect->pivot() * size;
        p.max = (glm::vec2(1.0f) - rect->pivot()) * size;
    } else {
        p.min = parent.min;
        p.max = parent.max;
    }
    const glm::vec3 s = t.localScale();
    p.toScreen = parent.toScreen * translation(pivotAt) * rotationScale(planeAngle(t), {s.x, s.y});
    return p;
}

Placement placementOf(const GameObject& go) {
    // The chain up to the root; the outermost canvas on it lays out the rest (a
    // canvas inside another is laid out as a plain element, as the draw walk does).
    std::vector<const Transform*> chain;
    std::size_t canvasAt = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().getComponent<Canvas>(); c && c->enabled()) {
            canvas = c;
            canvasAt = chain.size();
        }
        chain.push_back(t);
    }
    Placement p = canvas ? canvas->placement() : screenPlacement();
    for (std::size_t i = canvas ? canvasAt : chain.size(); i-- > 0;)
        p = place(p, *chain[i], chain[i]->gameObject().getComponent<RectTransform>());
    return p;
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    const glm::vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
}

Placement RectTransform::placement() const { return placementOf(gameObject()); }

ScreenRect RectTransform::screenRect() const { return screenBounds(placement()); }

glm::vec2 RectTransform::size() const {
    const Placement p = placement();
    return p.max - p.min;
}

ScreenRect screenBounds(const Placement& p) {
    const glm::vec2 corners[] = {p.min, {p.max.x, p.min.y}, p.max, {p.min.x, p.max.y}};
    ScreenRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (glm::vec2 c : corners) {
        const glm::vec3 s = p.toScreen * glm::vec3(c, 1.0f);
        r.min = glm::min(r.min, glm::vec2(s.x, s.y));
        r.max = glm::max(r.max, glm::vec2(s.x, s.y));
    }
    return r;
}

}  // namespace eng::ui
