// The lightning strike drawn frame by frame by the real renderer: no frame may
// brighten the screen by half its range or more, and a jump of a quarter may
// last two frames at most (flashes beyond that can trigger photosensitive seizures).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "BattleFixture.h"
#include "engine/core/Screen.h"
#include "engine/runtime/Offscreen.h"

namespace battletest {
namespace {

// Mean luminance of a frame, 0..1 (Rec. 709 weights on the stored values).
double meanLuminance(const eng::Image& image) {
    double sum = 0.0;
    const std::size_t pixels = image.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto* p = &image.rgba[i * 4];
        sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
    }
    return pixels ? sum / (255.0 * static_cast<double>(pixels)) : 0.0;
}

TEST(StrikeFlash, TheBrightestFrameOfAStrikeStaysUnderHalfTheScreensRange) {
    auto view = eng::OffscreenView::open({320, 180});
    if (!view) GTEST_SKIP() << "no GLES 3 context here";
    {
        Battle b;
        b.singleKindLevel("Enemy_Grunt", 3);
        b.begin();
        b.run(0.6f);  // the camera has settled on its station
        view->render(b.scene());
        const double before = meanLuminance(view->readPixels());
        ASSERT_GT(before, 0.05) << "the field is drawn";
        b.gm().StrikeArrowFire();
        double brightest = before;
        int longestJump = 0;
        int jump = 0;
        for (int frame = 0; frame < 90; ++frame) {
            b.engine().frame(kFrame);
            view->render(b.scene());
            const double now = meanLuminance(view->readPixels());
            brightest = std::max(brightest, now);
            jump = now - before >= 0.25 ? jump + 1 : 0;
            longestJump = std::max(longestJump, jump);
        }
        EXPECT_LT(brightest - before, 0.5) << "brightest frame " << brightest << " over " << before;
        EXPECT_LE(longestJump, 2) << "frames a quarter of the range brighter, in a row";
        EXPECT_GT(brightest - before, 0.01) << "the strike still lights the field";
    }
    eng::Screen::reset();
}

}  // namespace
}  // namespace battletest
