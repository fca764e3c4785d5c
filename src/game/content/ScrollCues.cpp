#include "game/content/ScrollCues.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "game/content/UiBuild.h"
#include "game/menu/ScrollCue.h"

namespace game::content {

using namespace palette;

namespace {

constexpr float kFadeDepth = 120.0f;
constexpr int kFadeSteps = 12;
constexpr float kChevronDisc = 76.0f;

// One end's cue: a fade that deepens towards the window's edge and a chevron
// disc near that edge, none of which takes a tap, so the entries under the fade
// stay pressable. `vertical` picks the axis; `side` is -1 for the left or the
// bottom edge and +1 for the right or the top (the way the y offsets point).
eng::GameObject& endCue(eng::GameObject& window, std::string name, bool vertical, float side, const char* icon) {
    // Along the axis: a position on it; across it: the window's full extent.
    const auto along = [vertical](float a, float across) { return vertical ? glm::vec2{across, a} : glm::vec2{a, across}; };
    const float edge = side < 0 ? 0.0f : 1.0f;
    eng::GameObject& cue =
        uiNode(window, std::move(name), along(edge, 0.5f), along(-side * kFadeDepth / 2, 0), along(kFadeDepth, 0));
    cue.getComponent<eng::ui::RectTransform>()->setAnchors(along(edge, 0), along(edge, 1));
    const float step = kFadeDepth / kFadeSteps;
    for (int i = 0; i < kFadeSteps; ++i) {
        // Strip 0 is the innermost; the last meets the edge nearly opaque.
        const float depth = static_cast<float>(i + 1) / kFadeSteps;
        const float at = -side * (kFadeDepth / 2 - step * (static_cast<float>(i) + 0.5f));
        eng::GameObject& strip = uiNode(cue, "fade" + std::to_string(i), kCentre, along(at, 0), along(step + 0.5f, 0));
        strip.getComponent<eng::ui::RectTransform>()->setAnchors(along(0.5f, 0), along(0.5f, 1));
        const glm::vec4 colour{glm::vec3(kCard), kCard.w * depth * depth};
        strip.addComponent<eng::ui::Image>(colour).setRaycastTarget(false);
    }
    eng::GameObject& disc = uiNode(cue, "chevron", kCentre, along(side * 14.0f, 0), {kChevronDisc, kChevronDisc});
    auto& back = disc.addComponent<eng::ui::Image>(glm::vec4(glm::vec3(kSlot), 0.85f));
    back.setCornerRadius(kChevronDisc / 2);
    back.setRaycastTarget(false);
    image(disc, "icon", kCentre, {0, 0}, {50, 50}, glm::vec4(1.0f), icon).setRaycastTarget(false);
    cue.setActive(false);
    return cue;
}

void addCues(eng::GameObject& window, eng::ui::ScrollView& scroll, eng::GameObject& before, eng::GameObject& after) {
    auto& cues = window.addComponent<ScrollCue>();
    cues.scroll = &scroll;
    cues.before = &before;
    cues.after = &after;
    cues.refresh();
}

}  // namespace

void addSideScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll) {
    eng::GameObject& left = endCue(window, "CueLeft", false, -1.0f, "chevron_left");
    addCues(window, scroll, left, endCue(window, "CueRight", false, 1.0f, "chevron_right"));
}

void addColumnScrollCues(eng::GameObject& window, eng::ui::ScrollView& scroll) {
    eng::GameObject& top = endCue(window, "CueTop", true, 1.0f, "chevron_up");
    addCues(window, scroll, top, endCue(window, "CueBottom", true, -1.0f, "chevron_down"));
}

}  // namespace game::content
