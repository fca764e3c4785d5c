/*
 * Turns sizes and positions into ready UI objects, all but the stretched panels through uiNode(),
 * which gives a new child its rectangle before any graphic is added. Larger pieces are put
 * together from smaller ones: a modal is a panel with a veil, a button carries an image and a
 * label, a switch is a button with two halves. Each function returns the object or component that
 * the caller goes on to fill or wire.
 */
#include "game/content/UiBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game::content {

eng::GameObject& uiNode(eng::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                        glm::vec2 size) {
    eng::GameObject& go = parent.scene().createObject(std::move(name), &parent.transform());
    auto& rect = go.addComponent<eng::ui::RectTransform>();
    // Both anchor corners are the same point, so the rectangle keeps `size` whatever the parent
    // measures, and `position` counts from that point with y upward: anchor {0.5, 1} with {0,
    // -300} lies 300 below the parent's top edge.
    rect.setAnchors(anchor, anchor);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return go;
}

eng::GameObject& panel(eng::GameObject& parent, std::string name) {
    eng::GameObject& go = parent.scene().createObject(std::move(name), &parent.transform());
    auto& rect = go.addComponent<eng::ui::RectTransform>();
    // Anchors at opposite corners make the size delta a difference from the parent's size, so zero
    // fills the parent exactly and follows it when it changes.
    rect.setAnchors({0, 0}, {1, 1});
    rect.setSizeDelta({0, 0});
    return go;
}

eng::GameObject& modal(eng::GameObject& parent, std::string name, float dim) {
    eng::GameObject& go = panel(parent, std::move(name));
    // Wider than any screen the canvas meets, so the veil covers 21:9 too.
    eng::GameObject& veil = uiNode(go, "veil", {0.5f, 0.5f}, {0, 0}, {6000, 3000});
    veil.addComponent<eng::ui::Image>(glm::vec4(0.02f, 0.03f, 0.05f, dim));
    go.setActive(false);
    return go;
}

eng::GameObject& card(eng::GameObject& parent, std::string name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color) {
    eng::GameObject& go = uiNode(parent, std::move(name), {0.5f, 0.5f}, position, size);
    go.addComponent<eng::ui::Image>(color).setCornerRadius(28);
    return go;
}

eng::ui::Text& label(eng::GameObject& parent, std::string name, const std::string& text, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, float fontSize, glm::vec4 color) {
    eng::GameObject& go = uiNode(parent, std::move(name), anchor, position, size);
    auto& t = go.addComponent<eng::ui::Text>();
    t.setText(text);
    t.setFontSize(fontSize);
    t.setColor(color);
    t.setAlign(eng::ui::TextAlign::Center);
    // A name or caption longer than its box (a long bow name, a translated
    // word) is set smaller rather than run into its neighbours.
    t.setShrinkToFit(true);
    return t;
}

eng::ui::Image& image(eng::GameObject& parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                      glm::vec2 size, glm::vec4 color, std::string sprite) {
    eng::GameObject& go = uiNode(parent, std::move(name), anchor, position, size);
    return go.addComponent<eng::ui::Image>(color, std::move(sprite));
}

eng::ui::Button& button(eng::GameObject& parent, std::string name, const std::string& caption, glm::vec2 anchor,
                        glm::vec2 position, glm::vec2 size, glm::vec4 color, std::string icon,
                        std::function<void()> onClick) {
    eng::GameObject& go = uiNode(parent, std::move(name), anchor, position, size);
    auto& background = go.addComponent<eng::ui::Image>(color);
    background.setCornerRadius(std::min(size.x, size.y) * 0.22f);
    // The casing every button shares: its face raised on a darker lip.
    const float lip = std::max(6.0f, std::round(size.y * 0.08f));
    // A button 100 high has a lip of 8 and above it a face of 92, centred 4 over the middle; icon
    // and caption both use that y. Below a height of about 81 the lip stays at 6.
    background.setLip(lip);
    const float y = lip * 0.5f;  // the middle of the face
    auto& b = go.addComponent<eng::ui::Button>();
    // Noted before `icon` is moved away below, since the caption's shift still needs the answer.
    const bool withIcon = !icon.empty();
    const float iconSize = std::min(size.x, size.y) * 0.62f;
    if (withIcon) {
        const float x = caption.empty() ? 0.0f : -size.x * 0.5f + iconSize * 0.5f + 18.0f;
        image(go, "icon", {0.5f, 0.5f}, {x, y}, {iconSize, iconSize}, glm::vec4(1.0f), std::move(icon))
            .setRaycastTarget(false);
    }
    if (!caption.empty()) {
        // The shift starts the caption's box at the icon's right edge and ends it at the button's.
        // At 300 by 100 the icon is 62 wide and spans -132 to -70, the shift is 40, and the box,
        // 220 wide, spans -70 to 150.
        const float shift = withIcon ? iconSize * 0.5f + 9.0f : 0.0f;
        auto& t = label(go, "caption", caption, {0.5f, 0.5f}, {shift, y}, {size.x - 2.0f * shift, size.y - lip},
                        std::min(44.0f, size.y * 0.42f));
        t.setBold(true);
    }
    // An empty std::function is not added, because calling one throws.
    if (onClick) b.onClick.add(std::move(onClick));
    return b;
}

using namespace palette;

eng::ui::Text& coinAmount(eng::GameObject& parent, std::string name, glm::vec2 at, float fontSize) {
    image(parent, name + "Icon", kCentre, {at.x - fontSize * 1.3f, at.y}, {fontSize * 1.2f, fontSize * 1.2f},
          glm::vec4(1.0f), "coin")
        .setRaycastTarget(false);
    auto& t = label(parent, std::move(name), "0", kCentre, {at.x + fontSize * 0.6f, at.y},
                    {fontSize * 4.0f, fontSize * 1.3f}, fontSize, kGold);
    t.setBold(true);
    return t;
}

eng::Transform& toggleSwitch(eng::GameObject& parent, std::string name, const std::string& caption, float y,
                             std::function<void()> onClick) {
    label(parent, name + "Caption", caption, kCentre, {-210, y}, {300, 70}, 46);
    eng::ui::Button& b = button(parent, std::move(name), "", kCentre, {150, y}, {320, 96}, kSlot, "", std::move(onClick));
    eng::GameObject& go = b.gameObject();
    image(go, "ON", kCentre, {-80, 0}, {152, 84}, kGreen).setCornerRadius(18);
    image(go, "OFF", kCentre, {80, 0}, {152, 84}, kRed).setCornerRadius(18);
    label(go, "ONtext", "ON", kCentre, {-80, 0}, {150, 80}, 40).setBold(true);
    label(go, "OFFtext", "OFF", kCentre, {80, 0}, {150, 80}, 40).setBold(true);
    // The search also returns the button's own background, which must stay a raycast target for
    // the switch to take taps; the halves on top of it must let them through.
    for (eng::ui::Image* g : go.getComponentsInChildren<eng::ui::Image>(true))
        if (g->gameObject().id() != go.id()) g->setRaycastTarget(false);
    return go.transform();
}

}  // namespace game::content
