#pragma once
// Small helpers for the widgets of the battle and the stores: the named
// children that show a widget's state ("Lock", "Unlock", "select", "ON") and
// its labels. They know only the engine.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Shows or hides the direct child `name` of `t`; nothing when there is none.
inline void showChild(const eng::Transform& t, std::string_view name, bool on) {
    if (eng::Transform* c = t.find(name)) c->gameObject().setActive(on);
}

// The direct child `name` of `t` is shown.
[[nodiscard]] inline bool childShown(const eng::Transform& t, std::string_view name) {
    const eng::Transform* c = t.find(name);
    return c && c->gameObject().activeSelf();
}

// Sets a label's text if the label exists.
inline void setLabel(const eng::Ref<eng::ui::Text>& label, std::string text) {
    if (label) label->setText(std::move(text));
}
inline void setLabel(const eng::Ref<eng::ui::Text>& label, int value) { setLabel(label, std::to_string(value)); }

// Shows or hides an object if it exists.
inline void setShown(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

// Where the results' banner comes to rest: its centre's height over the
// screen's centre, reference pixels. The results screens are laid out around it.
inline constexpr float kResultsBannerY = 150.0f;

// The results' moves of a rect, each nothing when the rect is gone: placed at
// an anchored position, its anchored y tweened, its scale tweened.
inline void place(const eng::Ref<eng::ui::RectTransform>& r, glm::vec2 at) {
    if (r) r->setAnchoredPosition(at);
}
inline void slideY(const eng::Ref<eng::ui::RectTransform>& r, float y, float seconds,
                   eng::Ease ease = eng::kDefaultEase) {
    if (r) eng::Tween::anchorPosY(*r, y, seconds).setEase(ease);
}
inline void scaleTo(const eng::Ref<eng::ui::RectTransform>& r, float s, float seconds,
                    eng::Ease ease = eng::kDefaultEase) {
    if (r) eng::Tween::scale(r->transform(), s, seconds).setEase(ease);
}

}  // namespace game
