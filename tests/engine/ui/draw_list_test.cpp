// The draw list handed to the renderer: order, placement, tints and what is left out.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/DrawList.h"

using namespace eng;
using namespace eng::ui;

namespace {
// Elements are laid out on canvases, buildDrawList turns the scene into a flat list of quads and
// texts, and the tests read that list back by index. Position in the list is paint order, so a
// later item covers an earlier one. The list is a snapshot: after a colour, sprite or press
// changes it must be built again, and a queued press needs a frame to reach the button first.
class DrawListTest : public uitest::UiFixture {};
}  // namespace

TEST_F(DrawListTest, CanvasesBackToFrontInScreenPixels) {
    // The canvas already exists when the size changes, so the list must use the screen as it is
    // when built. The scale is 1280 / 1920 = 2/3.
    Screen::width = 1280;  // two thirds of the reference
    Screen::height = 720;
    auto& bar = element("TowerHealth", {0.0f, 300.0f}, {600.0f, 60.0f});
    auto& img = *bar.getComponent<Image>();
    img.setFillMethod(FillMethod::Horizontal);
    img.setFillAmount(1.5f);  // kept within 0..1
    img.setSprite("bar");
    // The label gets no RectTransform, which makes it take over the bar's rect.
    auto& label = engine.scene().createObject("tLeftEnemy", &bar.transform());
    label.addComponent<Text>("3/10", 48.0f).setColor({1, 1, 0, 1});
    element("hidden", {0.0f, 0.0f}, {100.0f, 100.0f}).setActive(false);
    // Zero scale leaves no area to draw, and the zero alpha below leaves nothing visible; both
    // objects are still active.
    element("popped", {0.0f, 0.0f}, {100.0f, 100.0f}).transform().setLocalScale(glm::vec3(0.0f));
    element("clear", {0.0f, 0.0f}, {100.0f, 100.0f}).getComponent<Image>()->setColor({1, 1, 1, 0});

    auto& top = engine.scene().createObject("Popup");
    // The fixture's canvas sorts between this one and the background, giving sky, bar, label, dim.
    top.addComponent<Canvas>().sortOrder = 5;
    element("dim", {0.0f, 0.0f}, {1920.0f, 1080.0f}, &top);
    // Made after the popup but sorted under it.
    auto& back = engine.scene().createObject("Background");
    back.addComponent<Canvas>().sortOrder = -1;
    element("sky", {0.0f, 0.0f}, {1920.0f, 1080.0f}, &back);

    UiDrawList list;
    buildDrawList(engine.scene(), list);
    // An assertion that stops the test, because the indexed reads below need all four items.
    ASSERT_EQ(list.items.size(), 4u) << "three images and the label; hidden, squashed and clear ones left out";
    EXPECT_EQ(list.items[0].quad.min, glm::vec2(0.0f)) << "the lower canvas first";
    const UiQuad& q = list.items[1].quad;
    // In pixels the bar is 400 by 40 and its centre is (640, 360 + 200), as 300 reference units
    // become 200. That puts its left edge at 440 and its top at 580.
    EXPECT_NEAR(q.min.x, 640.0f - 200.0f, 1e-3f);
    EXPECT_NEAR(q.max.y, 360.0f + 200.0f + 20.0f, 1e-3f);
    EXPECT_EQ(q.sprite, "bar");
    EXPECT_EQ(q.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(q.fillAmount, 1.0f);
    ASSERT_EQ(list.items[2].kind, UiItem::Kind::Text);
    EXPECT_EQ(list.items[2].text.text, "3/10");
    EXPECT_NEAR(list.items[2].text.fontSizePixels, 32.0f, 1e-3f) << "font size scales with the canvas";
    EXPECT_EQ(list.items[2].text.min, q.min) << "a rect-less child fills its parent";
    EXPECT_EQ(list.items[3].quad.max, glm::vec2(1280.0f, 720.0f)) << "the popup canvas last, on top";
}

TEST_F(DrawListTest, ButtonsTintTheirGraphicWhilePressedOrDisabled) {
    int clicks = 0;
    auto& b = button("BtnPlay", {0.0f, 0.0f}, {200.0f, 200.0f}, clicks);
    b.gameObject().getComponent<Image>()->setColor({1.0f, 0.5f, 1.0f, 1.0f});
    // Builds a fresh list per call and takes the last item, which here is the button's image, the
    // one graphic in the scene.
    auto colorOf = [&] {
        UiDrawList list;
        buildDrawList(engine.scene(), list);
        return list.items.back().quad.color;
    };
    EXPECT_EQ(colorOf(), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f));
    Input::queue({PointerEvent::Type::Down, Input::kMouse, kCentre});
    engine.frame(1.0f / 60.0f);
    // The product is taken per channel, so the image's own colour still shows through the tint.
    EXPECT_EQ(colorOf(), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f) * b.pressedColor);
    Input::queue({PointerEvent::Type::Up, Input::kMouse, kCentre});
    engine.frame(1.0f / 60.0f);
    // The pointer has been released first, so what is measured is the disabled tint and not the
    // pressed one.
    b.setInteractable(false);
    EXPECT_EQ(colorOf(), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f) * b.disabledColor);
    EXPECT_EQ(b.gameObject().getComponent<Image>()->color(), glm::vec4(1.0f, 0.5f, 1.0f, 1.0f))
        << "the tint is applied when drawn, so tweens of the image's own colour are untouched";
}

TEST_F(DrawListTest, ACasedImageDrawsItsFaceRaisedOverADarkerLipOfItsOwnColour) {
    int clicks = 0;
    auto& b = button("BtnPlay", {0.0f, 0.0f}, {400.0f, 100.0f}, clicks);
    auto& face = *b.gameObject().getComponent<Image>();
    face.setColor({0.5f, 1.0f, 0.25f, 0.8f});
    face.setLip(10.0f);
    // Returns the items by value, since the list they come from ends with the call.
    const auto quads = [&] {
        UiDrawList list;
        buildDrawList(engine.scene(), list);
        return list.items;
    };
    auto items = quads();
    ASSERT_EQ(items.size(), 2u) << "the lip, then the face";
    // These refer into the items vector and must not be read after it is assigned again below.
    const UiQuad& lip = items[0].quad;
    const UiQuad& top = items[1].quad;
    // A 400 by 100 rect about (960, 540) starts at (760, 490). The face shares its top edge at 590
    // but starts at 500, so it is 90 high.
    EXPECT_EQ(lip.min, glm::vec2(760.0f, 490.0f)) << "the lip spans the whole rect";
    EXPECT_EQ(lip.max, top.max);
    EXPECT_FLOAT_EQ(top.min.y, lip.min.y + 10.0f) << "raised by the lip";
    EXPECT_LT(lip.color.y, top.color.y) << "darker";
    // Equal ratios in two channels mean one factor darkened both, which keeps the hue. Alpha is
    // not darkened.
    EXPECT_FLOAT_EQ(lip.color.x / top.color.x, lip.color.y / top.color.y) << "of the face's own hue";
    EXPECT_FLOAT_EQ(lip.color.w, 0.8f);

    Input::queue({PointerEvent::Type::Down, Input::kMouse, kCentre});
    engine.frame(1.0f / 60.0f);
    items = quads();
    EXPECT_EQ(items[1].quad.color, face.color() * b.pressedColor) << "a press tints the casing with its face";

    // The lip is still set to 10 here; having a sprite is enough to drop it.
    face.setSprite("coin");
    EXPECT_EQ(quads().size(), 1u) << "a sprite draws without a casing";
}
