/*
 * Builds an arrow or trap row as a small object tree and wires its store component to the parts.
 * Both builders take the same path: rowFrame() makes the frame, picture and name, the store
 * component goes on the row, then buyButton() makes the button, whose object gets the view
 * component with the record and price label. Picture, name and price come back through Ref
 * out-parameters, because the components that keep them are added later.
 */
#include "game/content/StoreRows.h"

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "game/content/UiBuild.h"
#include "game/store/ArrowStore.h"
#include "game/store/TrapStore.h"

namespace game::content {

namespace {

using namespace palette;

// The row's frame, picture and name; the count label is the caller's.
eng::GameObject& rowFrame(eng::GameObject& parent, std::string name, glm::vec2 size, const std::string& sprite,
                          const std::string& title, eng::Ref<eng::ui::Image>& picture, eng::Ref<eng::ui::Text>& caption) {
    eng::GameObject& go = uiNode(parent, std::move(name), kCentre, {0, 0}, size);
    go.addComponent<eng::ui::Image>(kSlot).setCornerRadius(24);
    // The offsets are fixed from the row's centre and do not follow `size`. The parts reach from
    // the picture's top at 185 to the buy button's bottom at -191, so a row less than 382 high
    // would let the button stick out.
    picture = &image(go, "ArrowImage", kCentre, {0, 120}, {130, 130}, glm::vec4(1.0f), sprite);
    caption = &label(go, "tName", title, kCentre, {0, 25}, {220, 50}, 32);
    return go;
}

// The "+1" buy button with its price label and its lock, under `row`.
eng::ui::Button& buyButton(eng::GameObject& row, eng::Ref<eng::ui::Text>& price, std::function<void()> onClick) {
    // With caption and icon empty, button() adds no children of its own, which leaves the face
    // free for the parts placed below.
    eng::ui::Button& buy = button(row, "BtnBuy", "", kCentre, {0, -145}, {200, 92}, kGreen, "", std::move(onClick));
    label(buy.gameObject(), "plusOne", "+1", kCentre, {-55, 0}, {80, 60}, 38).setBold(true);
    image(buy.gameObject(), "coin", kCentre, {5, 0}, {42, 42}, glm::vec4(1.0f), "coin").setRaycastTarget(false);
    price = &label(buy.gameObject(), "AddCoin", "", kCentre, {58, 0}, {80, 60}, 36, kGold);
    eng::GameObject& lock = uiNode(buy.gameObject(), "Lock", kCentre, {0, 0}, {200, 92});
    // The radius follows the button's own, 92 * 0.22 = 20.24, so the veil matches its shape.
    lock.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 0.65f)).setCornerRadius(20);
    label(lock, "level", "", kCentre, {30, 0}, {120, 60}, 32);
    image(lock, "lock", kCentre, {-50, 0}, {52, 52}, glm::vec4(1.0f), "lock");
    lock.setActive(false);
    return buy;
}

}  // namespace

ArrowStore& buildArrowRow(eng::GameObject& parent, const ArrowData& data, glm::vec2 size) {
    eng::Ref<eng::ui::Image> picture;
    eng::Ref<eng::ui::Text> caption;
    eng::GameObject* go = &rowFrame(parent, "ArrowStore" + std::to_string(data.ArrowID), size, data.ArrowSprite, data.ArrowName,
                   picture, caption);
    auto& row = go->addComponent<ArrowStore>();
    row.ArrowImage = picture;
    row.tName = caption;
    row.tArrows = &label(*go, "tArrows", "", kCentre, {0, -40}, {220, 60}, 46, kGold);
    // The click outlives this call, so it keeps a Ref to the row and tests it on each press. The
    // row component must therefore exist before its button.
    const eng::Ref<ArrowStore> self = row;
    eng::Ref<eng::ui::Text> price;
    eng::ui::Button& buy = buyButton(*go, price, [self] {
        if (self) self->AddArrow();
    });
    auto& view = buy.gameObject().addComponent<ArrowView>();
    view.data = data;
    view.AddCoin = price;
    row.arrowView = &view;
    go->setActive(false);
    return row;
}

TrapStore& buildTrapRow(eng::GameObject& parent, const TrapsData& data, glm::vec2 size) {
    eng::Ref<eng::ui::Image> picture;
    eng::Ref<eng::ui::Text> caption;
    eng::GameObject& go = rowFrame(parent, "TrapStore" + std::to_string(data.TrapID), size, data.TrapImage,
                                   data.TrapName, picture, caption);
    auto& row = go.addComponent<TrapStore>();
    row.TrapImage = picture;
    row.tName = caption;
    row.tArrows = &label(go, "tArrows", "0", kCentre, {0, -40}, {220, 60}, 46, kGold);
    const eng::Ref<TrapStore> self = row;
    eng::Ref<eng::ui::Text> price;
    eng::ui::Button& buy = buyButton(go, price, [self] {
        if (self) self->AddArrow();
    });
    auto& view = buy.gameObject().addComponent<TrapView>();
    view.data = data;
    // buyButton() has filled `price` by now; assigned before that call, the view would get an
    // empty Ref.
    view.AddCoin = price;
    row.trapView = &view;
    go.setActive(false);
    return row;
}

}  // namespace game::content
