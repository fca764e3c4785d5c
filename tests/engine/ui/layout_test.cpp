// Canvas scaling across aspect ratios and safe areas, and rect placement.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

using namespace eng;
using namespace eng::ui;

// The first test feeds screen sizes and insets straight to layoutCanvas and checks the scale, size
// and origin it returns. The others put elements on a real canvas and compare their screen rects
// with values worked out by hand from anchors, pivots and scales. Positions are in reference units
// until multiplied by the canvas scale, insets are in screen pixels, and y grows upwards. The
// rects are read without running a frame, so they must reflect the current Screen values at once.
TEST(CanvasLayout, ScalesToTheScreenKeepingTheReferenceAreaVisible) {
    struct Case {
        const char* what;
        int w, h;
        SafeArea insets;
        float scale;
        glm::vec2 size, origin;
    };
    // The scale is the smaller of usable width / 1920 and usable height / 1080. For 1440x1080 that
    // is min(0.75, 1) = 0.75, and dividing the screen by it gives 1920 by 1440. With both notches
    // 2320 px remain, the height decides at 1, and the origin moves right by the left inset. In
    // the last row the origin rises by the bottom inset.
    const Case cases[] = {
        {"reference", 1920, 1080, {}, 1.0f, {1920, 1080}, {0, 0}},
        {"16:9 smaller", 1280, 720, {}, 2.0f / 3.0f, {1920, 1080}, {0, 0}},
        {"21:9 phone matches height, gains width", 2520, 1080, {}, 1.0f, {2520, 1080}, {0, 0}},
        {"4:3 tablet fits the width, gains height", 1440, 1080, {}, 0.75f, {1920, 1440}, {0, 0}},
        {"4:3 at 1024x768", 1024, 768, {}, 1024.0f / 1920.0f, {1920, 1440}, {0, 0}},
        {"21:9 with a notch on each side", 2520, 1080, {.left = 100, .right = 100}, 1.0f, {2320, 1080}, {100, 0}},
        {"status bar and home bar", 1920, 1200, {.top = 60, .bottom = 60}, 1.0f, {1920, 1080}, {0, 60}},
    };
    for (const auto& c : cases) {
        const CanvasLayout l = layoutCanvas(c.w, c.h, c.insets);
        EXPECT_NEAR(l.scale, c.scale, 1e-5f) << c.what;
        EXPECT_NEAR(l.size.x, c.size.x, 0.01f) << c.what;
        EXPECT_NEAR(l.size.y, c.size.y, 0.01f) << c.what;
        EXPECT_EQ(l.origin, c.origin) << c.what;
        // Holds because the smaller ratio wins; the larger one would push part of the design off
        // the screen in the other direction.
        EXPECT_GE(l.size.x, 1920.0f - 0.01f) << c.what << ": the design width always fits";
        EXPECT_GE(l.size.y, 1080.0f - 0.01f) << c.what << ": the design height always fits";
    }
    // Insets bigger than the screen leave a tiny, finite canvas rather than a division by zero.
    const CanvasLayout swallowed = layoutCanvas(100, 100, {.left = 80, .right = 80});
    // The two insets add up to 160 of 100 pixels, so the usable width would be negative without a
    // lower limit.
    EXPECT_TRUE(std::isfinite(swallowed.scale) && swallowed.scale > 0.0f);
}

class CanvasOnScreens : public uitest::UiFixture {};

TEST_F(CanvasOnScreens, CornerAndCentreElementsStayOnScreenFrom4x3To21x9) {
    // A pause button pinned 40 px in from the top-right corner, and a 1800-wide bar
    // in the middle of the design.
    auto& pause = element("BtnPause", {-40.0f, -40.0f}, {120.0f, 120.0f});
    auto& pr = *pause.getComponent<RectTransform>();
    // Anchor and pivot are both the top-right corner, so the offset of -40 is measured between the
    // canvas's corner and the button's own.
    pr.setAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    pr.setPivot({1.0f, 1.0f});
    // This leaves 60 units on each side of the 1920-wide design, so it fits wherever the design
    // width does.
    auto& bar = *element("bar", {0.0f, 0.0f}, {1800.0f, 100.0f}).getComponent<RectTransform>();

    struct Case {
        int w, h;
        SafeArea insets;
    };
    const Case cases[] = {{1024, 768, {}}, {2048, 1536, {}}, {1920, 1080, {}}, {2400, 1080, {}},
                          {2520, 1080, {.left = 90, .right = 90, .bottom = 40}}, {2340, 1080, {.left = 120}}};
    for (const auto& c : cases) {
        // Screen is changed under elements that already exist; nothing is rebuilt between cases.
        Screen::width = c.w;
        Screen::height = c.h;
        Screen::safeArea = c.insets;
        const float s = canvas->getComponent<Canvas>()->scaleFactor();
        const ScreenRect p = pr.screenRect();
        // The margin scales with the canvas but the inset does not. At 1024x768 the scale is
        // 0.5333, so the right edge is 1024 - 21.33 = 1002.67.
        EXPECT_NEAR(p.max.x, static_cast<float>(c.w) - c.insets.right - 40.0f * s, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(p.max.y, static_cast<float>(c.h) - c.insets.top - 40.0f * s, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(p.size().x, 120.0f * s, 0.01f);
        const ScreenRect b = bar.screenRect();
        EXPECT_GE(b.min.x, c.insets.left - 0.01f) << c.w << "x" << c.h;
        EXPECT_LE(b.max.x, static_cast<float>(c.w) - c.insets.right + 0.01f) << c.w << "x" << c.h;
        // The middle of the safe area, not of the screen: with a bottom inset of 40 on a height of
        // 1080 it is 40 + 1040 / 2 = 560.
        const float safeMidY = c.insets.bottom + (static_cast<float>(c.h) - c.insets.top - c.insets.bottom) / 2.0f;
        EXPECT_NEAR(b.center().y, safeMidY, 0.01f);
    }
}

TEST_F(CanvasOnScreens, RectsFollowAnchorsPivotScaleAndRotation) {
    // A panel stretched over the canvas with 100 px margins left and right and 50 at the bottom.
    auto& panel = element("panel", {0.0f, 25.0f}, {-200.0f, -50.0f});
    auto& pr = *panel.getComponent<RectTransform>();
    // With stretched anchors the size delta is added to the canvas size: 1920 - 200 = 1720 by 1080
    // - 50 = 1030. Centred at (960, 540 + 25), that spans 100 to 1820 and 50 to 1080.
    pr.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_EQ(pr.screenRect().min, glm::vec2(100.0f, 50.0f));
    EXPECT_EQ(pr.screenRect().max, glm::vec2(1820.0f, 1080.0f));

    // Bottom-left pivot 10 px in from the panel's bottom-left, scaled by its parent.
    auto& icon = element("icon", {10.0f, 10.0f}, {40.0f, 20.0f}, &panel);
    auto& ir = *icon.getComponent<RectTransform>();
    // The icon is placed from the panel's corner at (100, 50), so its own corner lands at (110,
    // 60).
    ir.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    ir.setPivot({0.0f, 0.0f});
    EXPECT_EQ(ir.screenRect().min, glm::vec2(110.0f, 60.0f));
    EXPECT_EQ(ir.screenRect().max, glm::vec2(150.0f, 80.0f));
    panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});  // about the panel's centre (960, 565)
    // Scaling halves the distance to the panel's centre as well as the icon's size: 850 to the
    // left becomes 425, so x = 535, and y becomes 312.5.
    EXPECT_NEAR(ir.screenRect().min.x, 960.0f + (110.0f - 960.0f) * 0.5f, 1e-3f);
    EXPECT_NEAR(ir.screenRect().min.y, 565.0f + (60.0f - 565.0f) * 0.5f, 1e-3f);
    EXPECT_NEAR(ir.screenRect().size().x, 20.0f, 1e-3f);

    // A quarter turn swaps the bounds' width and height about the pivot.
    auto& needle = element("needle", {0.0f, 0.0f}, {200.0f, 10.0f});
    needle.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    // The screen rect is the upright box around the turned element, so 200 by 10 becomes 10 by 200
    // while its centre stays in place.
    const ScreenRect n = needle.getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(n.size().x, 10.0f, 1e-3f);
    EXPECT_NEAR(n.size().y, 200.0f, 1e-3f);
    EXPECT_NEAR(n.center().x, 960.0f, 1e-3f);
}
