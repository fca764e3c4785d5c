#include "engine/ui/DrawList.h"

#include <cmath>
#include <unordered_map>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace eng::ui {

namespace {

// A placement's rect as the draw list holds it: an axis-aligned box in screen
// pixels with a turn about its centre, and the layout-to-screen scale.
struct Box {
    glm::vec2 min, max;
    float degrees;
    glm::vec2 scale;
};

// The lip of a cased image: its own colour this much darker.
constexpr float kLipShade = 0.62f;

Box boxOf(const Placement& p) {
    const glm::vec2 ax{p.toScreen[0][0], p.toScreen[0][1]};
    const glm::vec2 ay{p.toScreen[1][0], p.toScreen[1][1]};
    const glm::vec2 scale{glm::length(ax), glm::length(ay)};
    const glm::vec2 half = (p.max - p.min) * scale * 0.5f;
    const glm::vec2 c = p.screenCenter();
    return {c - half, c + half, glm::degrees(std::atan2(ax.y, ax.x)), scale};
}

}  // namespace

void buildDrawList(const Scene& scene, UiDrawList& out) {
    out.clear();
    const auto nodes = collectUi(scene);
    // Button tints, keyed by the graphic they tint (it may sit on another object).
    std::unordered_map<const Graphic*, glm::vec4> tints;
    for (const UiNode& n : nodes)
        if (auto* b = n.object->getComponent<Button>(); b && b->enabled())
            if (Graphic* g = b->targetGraphic()) tints[g] = b->currentTint();

    for (const UiNode& n : nodes) {
        const Box box = boxOf(n.placement);
        if (box.max.x - box.min.x <= 0.0f || box.max.y - box.min.y <= 0.0f) continue;
        // Wholly outside its masks' clip (a list entry scrolled away): nothing to draw.
        const ScreenRect bounds = screenBounds(n.placement);
        if (bounds.max.x < n.clip.x || bounds.max.y < n.clip.y || bounds.min.x > n.clip.z || bounds.min.y > n.clip.w)
            continue;
        for (const auto& c : n.object->components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            glm::vec4 color = g->color();
            if (auto t = tints.find(g); t != tints.end()) color *= t->second;
            if (color.w <= 0.0f) continue;
            UiItem item;
            if (auto* img = dynamic_cast<const Image*>(g)) {
                item.kind = UiItem::Kind::Quad;
                item.quad = {.min = box.min, .max = box.max, .rotationDegrees = box.degrees, .color = color,
                             .sprite = img->sprite(), .cornerRadius = img->cornerRadius() * box.scale.y,
                             .fill = img->fillMethod(), .fillAmount = img->fillAmount(),
                             .fillFromEnd = img->fillFromEnd(), .clipRect = n.clip};
                const float lip = img->lip() * box.scale.y;
                if (lip > 0.0f && img->sprite().empty() && img->fillMethod() == FillMethod::None &&
                    lip < box.max.y - box.min.y) {
                    // The casing first, the face over it, raised by the lip.
                    UiItem casing = item;
                    casing.quad.color = glm::vec4(glm::vec3(color) * kLipShade, color.w);
                    out.items.push_back(std::move(casing));
                    item.quad.min.y += lip;
                }
            } else if (auto* txt = dynamic_cast<const Text*>(g)) {
                if (txt->text().empty()) continue;
                item.kind = UiItem::Kind::Text;
                item.text = {.min = box.min, .max = box.max, .text = txt->text(),
                             .fontSizePixels = txt->fontSize() * box.scale.y, .color = color,
                             .align = txt->align(), .valign = txt->valign(), .bold = txt->bold(),
                             .shrinkToFit = txt->shrinkToFit(), .clipRect = n.clip};
            } else {
                continue;
            }
            out.items.push_back(std::move(item));
        }
    }
}

}  // namespace eng::ui
