// Scroll views, masks and layout containers: what is clipped is neither drawn
// nor hit, a drag scrolls and is no tap, a fling coasts to a stop inside the
// ends, and rows and grids place their cells.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollView.h"

using namespace eng;
using namespace eng::ui;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 600x400 window at the screen centre over a column of twelve 100-tall buttons
// 20 apart (1440 tall with the padding): five fit in view.
class ScrollViewTest : public uitest::UiFixture {
protected:
    ScrollViewTest() {
        window = &element("Window", {0, 0}, {600, 400});
        window->getComponent<Image>()->setColor(glm::vec4(0, 0, 0, 0));
        window->addComponent<RectMask>();
        scroll = &window->addComponent<ScrollView>();
        auto& content = engine.scene().createObject("Content", &window->transform());
        auto& rect = content.addComponent<RectTransform>();
        rect.setAnchors({0.5f, 1}, {0.5f, 1});
        rect.setPivot({0.5f, 1});
        rect.setSizeDelta({600, 0});
        scroll->content = &rect;
        auto& column = content.addComponent<LayoutGroup>();
        column.kind = LayoutKind::Column;
        column.cellSize = {500, 100};
        column.spacing = {0, 20};
        column.padding = 10;
        column.fitHeight = true;
        for (int i = 0; i < 12; ++i) buttons.push_back(&button("Item" + std::to_string(i), {}, {500, 100}, clicks[i], &content));
        column.arrange();
        engine.frame(kFrame);
    }
    glm::vec2 centreOf(int item) { return placementOf(buttons[item]->gameObject()).screenCenter(); }
    void drag(glm::vec2 from, glm::vec2 to, int frames) {
        Input::queue({PointerEvent::Type::Down, 1, from});
        engine.frame(kFrame);
        for (int f = 1; f <= frames; ++f) {
            Input::queue({PointerEvent::Type::Move, 1, from + (to - from) * (static_cast<float>(f) / frames)});
            engine.frame(kFrame);
        }
        Input::queue({PointerEvent::Type::Up, 1, to});
        engine.frame(kFrame);
    }
    int totalClicks() const {
        int n = 0;
        for (int c : clicks) n += c;
        return n;
    }

    GameObject* window = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<Button*> buttons;
    int clicks[12] = {};
};

}  // namespace

TEST_F(ScrollViewTest, WhatLiesOutsideTheWindowIsNeitherHitNorDrawn) {
    EXPECT_EQ(scroll->maxScroll(), glm::vec2(0, 1440 - 400));
    // Item 4 is laid out below the window's bottom edge, on the screen.
    const glm::vec2 below = centreOf(4);
    ASSERT_LT(below.y, kCentre.y - 200.0f);
    ASSERT_GT(below.y, 0.0f);
    EXPECT_TRUE(events().raycastAll(below).empty()) << "a clipped button was hit";
    tap(below);
    EXPECT_EQ(clicks[4], 0);
    tap(centreOf(1));
    EXPECT_EQ(clicks[1], 1) << "a button in view takes its tap";
    // Item 3 straddles the bottom edge: its part in view is hit, the rest is not.
    const ScreenRect r = buttons[3]->gameObject().getComponent<RectTransform>()->screenRect();
    const float edge = kCentre.y - 200.0f;
    ASSERT_TRUE(r.min.y < edge && r.max.y > edge);
    EXPECT_FALSE(events().raycastAll({kCentre.x, edge + 5}).empty());
    EXPECT_EQ(events().raycastAll({kCentre.x, edge - 5}), std::vector<GameObject*>{}) << "below the window";

    UiDrawList list;
    buildDrawList(engine.scene(), list);
    int drawnItems = 0;
    for (const UiItem& item : list.items)
        if (item.kind == UiItem::Kind::Quad && item.quad.max.x - item.quad.min.x == 500.0f) {
            ++drawnItems;
            EXPECT_EQ(item.quad.clipRect, glm::vec4(kCentre.x - 300, kCentre.y - 200, kCentre.x + 300, kCentre.y + 200));
        }
    EXPECT_EQ(drawnItems, 4) << "items wholly outside the window are left out of the draw list";
}

TEST_F(ScrollViewTest, ADragScrollsAndClicksNothingWhileAStillPressClicks) {
    scroll->inertia = false;  // the content rests where the finger leaves it
    const glm::vec2 start = centreOf(2);
    // A wobble under the threshold is still a tap.
    drag(start, start + glm::vec2(0, ScrollView::kDragThreshold * 0.5f), 3);
    EXPECT_EQ(clicks[2], 1);
    EXPECT_EQ(scroll->scrollOffset(), glm::vec2(0.0f));

    // Up by 300 pixels, slowly: the content follows the finger, the button lets go.
    drag(start, start + glm::vec2(0, 300), 60);
    EXPECT_EQ(totalClicks(), 1) << "a drag that scrolls must not click";
    EXPECT_FALSE(buttons[2]->pressed());
    EXPECT_NEAR(scroll->scrollOffset().y, 300.0f, 1.0f);
    EXPECT_NEAR(centreOf(2).y, start.y + 300.0f, 1.0f);
    // The item under the finger now is a different one, and a tap reaches it.
    const glm::vec2 now = centreOf(5);
    tap(now);
    EXPECT_EQ(clicks[5], 1);

    // A drag that begins between two buttons scrolls too (the window catches it).
    const glm::vec2 gap = (centreOf(3) + centreOf(4)) * 0.5f;
    const float before = scroll->scrollOffset().y;
    drag(gap, gap + glm::vec2(0, -100), 30);
    EXPECT_NEAR(scroll->scrollOffset().y, before - 100.0f, 1.0f);
}

TEST_F(ScrollViewTest, AFlingCoastsSlowsDownAndStopsAtTheEnd) {
    const glm::vec2 start = centreOf(2);
    drag(start, start + glm::vec2(0, 150), 5);  // 900 px/s when let go
    const float released = scroll->scrollOffset().y;
    ASSERT_GT(scroll->velocity().y, 300.0f);
    engine.runFrames(10, kFrame);
    const float v1 = scroll->velocity().y;
    EXPECT_GT(scroll->scrollOffset().y, released + 20.0f) << "no momentum after the release";
    engine.runFrames(10, kFrame);
    EXPECT_LT(scroll->velocity().y, v1) << "coasting does not slow down";
    engine.runFrames(600, kFrame);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
    EXPECT_LE(scroll->scrollOffset().y, scroll->maxScroll().y);

    // A hard fling down the list stops at its end, never past it.
    for (int i = 0; i < 4; ++i) drag(kCentre + glm::vec2(0, -150), kCentre + glm::vec2(0, 150), 3);
    engine.runFrames(600, kFrame);
    EXPECT_FLOAT_EQ(scroll->scrollOffset().y, scroll->maxScroll().y);
    // And back up past the top: it rests at 0.
    scroll->setScrollOffset({0, -500});
    EXPECT_EQ(scroll->scrollOffset(), glm::vec2(0.0f));

    // Held still before the release: no fling.
    drag(kCentre, kCentre + glm::vec2(0, 200), 10);
    Input::queue({PointerEvent::Type::Down, 1, kCentre});
    engine.frame(kFrame);
    Input::queue({PointerEvent::Type::Move, 1, kCentre + glm::vec2(0, 100)});
    engine.frame(kFrame);
    engine.runFrames(40, kFrame);  // the finger rests
    const float held = scroll->scrollOffset().y;
    Input::queue({PointerEvent::Type::Up, 1, kCentre + glm::vec2(0, 100)});
    engine.frame(kFrame);
    engine.runFrames(60, kFrame);
    EXPECT_NEAR(scroll->scrollOffset().y, held, 2.0f) << "a finger held still flung the list";
}

TEST_F(ScrollViewTest, RowsAndGridsPlaceTheirActiveChildren) {
    auto& box = element("Box", {0, 0}, {1000, 600});
    auto& layout = box.addComponent<LayoutGroup>();
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(&element("Cell" + std::to_string(i), {}, {10, 10}, &box));
    const auto at = [&](int i) { return placementOf(*cells[i]).screenCenter() - kCentre; };
    const auto size = [&](int i) { return cells[i]->getComponent<RectTransform>()->size(); };

    layout.cellSize = {100, 50};
    layout.spacing = {20, 10};
    cells[6]->setActive(false);
    EXPECT_EQ(layout.arrange(), 6) << "hidden children take no cell";
    EXPECT_EQ(size(0), glm::vec2(100, 50));
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(at(i).x, (i - 2.5f) * 120.0f, 1e-3f) << "a centred row";
    EXPECT_NEAR(at(0).y, 0.0f, 1e-3f);

    layout.kind = LayoutKind::Grid;
    layout.columns = 4;
    layout.padding = 5;
    layout.fitHeight = true;
    cells[6]->setActive(true);
    EXPECT_EQ(layout.arrange(), 7);
    // The box grew to hold two rows; rows run down from its top edge.
    EXPECT_FLOAT_EQ(box.getComponent<RectTransform>()->size().y, 5 + 50 + 10 + 50 + 5);
    const float top = box.getComponent<RectTransform>()->size().y * 0.5f;
    EXPECT_NEAR(at(0).y, top - 5 - 25, 1e-3f);
    EXPECT_NEAR(at(4).y, top - 5 - 25 - 60, 1e-3f);
    EXPECT_NEAR(at(0).x, -1.5f * 120.0f, 1e-3f);
    EXPECT_NEAR(at(3).x, 1.5f * 120.0f, 1e-3f);
    EXPECT_NEAR(at(4).x, -1.0f * 120.0f, 1e-3f) << "the short last row is centred on its own cells";
    EXPECT_NEAR(at(6).x, 1.0f * 120.0f, 1e-3f);
}
