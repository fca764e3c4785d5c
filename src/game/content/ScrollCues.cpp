#include "game/content/ScrollCues.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/content/UiBuild.h"
#include "game/menu/ScrollCue.h"

namespace game::content {

using namespace palette;

namespace {

constexpr float kFadeWidth = 120.0f;
constexpr int kFadeSteps = 12;
constexpr float kChevronDisc = 76.0f;

// One end's cue: a fade that deepens towards the window's edge (`side` -1 for
// the left, +1 for the right) and a chevron disc near that edge, none of which
// takes a tap, so the cards under the fade stay pressable.
eng::GameObject& sideCue(eng::GameObject& window, std::string name, float side) {
    const glm::vec2 edge{side < 0 ? 0.0f : 1.0f, 0.5f};
    eng::GameObject& cue = uiNode(window, std::move(name), edge, {-side * kFadeWidth / 2, 0}, {kFadeWidth, 0});
    auto* rect = cue.getComponent<eng::ui::RectTransform>();
    rect->setAnchors({edge.x, 0}, {edge.x, 1});  // the window's full height
    const float step = kFadeWidth / kFadeSteps;
    for (int i = 0; i < kFadeSteps; ++i) {
        // Strip 0 is the innermost; the last meets the edge nearly opaque.
        const float depth = static_cast<float>(i + 1) / kFadeSteps;
        const float x = -side * (kFadeWidth / 2 - step * (static_cast<float>(i) + 0.5f));
        eng::GameObject& strip = uiNode(cue, "fade" + std::to_string(i), {0.5f, 0.5f}, {x, 0}, {step + 0.5f, 0});
        auto* stripRect = strip.getComponent<eng::ui::RectTransform>();
        stripRect->setAnchors({0.5f, 0}, {0.5f, 1});
        const glm::vec4 colour{glm::vec3(kCard), kCard.w * depth * depth};
        strip.addComponent<eng::ui::Image>(colour).setRaycastTarget(false);
    }
    eng::GameObject& disc = uiNode(cue, "chevron", kCentre, {side * 14.0f, 0}, {kChevronDisc, kChevronDisc});
    auto& back = disc.addComponent<eng::ui::Image>(glm::vec4(glm::vec3(kSlot), 0.85f));
    back.setCornerRadius(kChevronDisc / 2);
    back.setRaycastTarget(false);
    image(disc, "icon", kCentre, {0, 0}, {50, 50}, glm::vec4(1.0f), side < 0 ? "chevron_left" : "chevron_right")
        .setRaycastTarget(false);
    cue.setActive(false);
    return cue;
}

}  // namespace

void addSideScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll) {
    auto& cues = window.addComponent<ScrollCue>();
    cues.scroll = &scroll;
    cues.before = &sideCue(window, "CueLeft", -1.0f);
    cues.after = &sideCue(window, "CueRight", 1.0f);
    cues.refresh();
}

}  // namespace game::content
