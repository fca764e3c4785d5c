// Every text of every battle screen, as the renderer is handed it, on three
// screen shapes: big enough to read on a phone (28 reference pixels at least)
// and wholly inside the safe area, glyph by glyph, as the font lays them out.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "game/battle/AimTutorial.h"
#include "game/battle/ResultsKit.h"
#include "game/battle/TrapGame.h"

using namespace resultstest;

namespace {

constexpr float kSmallestText = 28.0f;  // reference pixels

// Width, height and insets are all in pixels of that screen. The insets are taken off its edges to
// get the safe area.
struct Shape {
    const char* name;
    int width, height;
    eng::SafeArea insets;
};
// A tablet, a laptop window and a long phone with a notch and a home bar.
const Shape kShapes[] = {
    {"4:3", 1024, 768, {}},
    {"16:9", 1920, 1080, {}},
    {"21:9", 2520, 1080, {.left = 110, .right = 110, .top = 0, .bottom = 40}},
};

// One screen of the battle: how to bring it up in a fresh battle.
struct ScreenCase {
    const char* name;
    // Runs once the screen's shape is set and must leave the battle at the very frame to be
    // checked, since the draw list is built straight after it returns.
    std::function<void(Battle&)> show;
};

// Only starts the loss. The two cases that use it differ in whether they then wait for the results
// or look 0.6 seconds in. The stock is set first, so the battle ends with it in place.
void lose(Battle& b) {
    b.gm().playerData.weapon.Arrows[0] = 30;  // the refill offer comes up
    endBattle(b, false, {72, 40});
}

const std::vector<ScreenCase>& screens() {
    // Built on the first call and shared by all three shapes, so a case keeps no state of its own
    // and works only on the battle it is given.
    static const std::vector<ScreenCase> cases = {
        {"HUD with the day's banner and the hand",
         [](Battle& b) {
             b.begin();
             b.run(1.0f);
             b.gm().playerData.weapon.Traps = {1, 1, 1};
             b.ui().SetTrapOnUI();
         }},
        {"HUD with the aiming hint and a kill's pop",
         [](Battle& b) {
             b.begin();
             b.run(0.5f);
             // The landings are reported straight to the tutorial, so the case needs no real shot
             // to bring its hint up.
             game::AimTutorial::Instance->shotLanded({0, 0, 30}, false);
             game::AimTutorial::Instance->shotLanded({0, 0, 30}, false);
             b.ui().SetEnemyText(2, true, 10);
             b.run(0.3f);
         }},
        {"pause",
         [](Battle& b) {
             b.begin();
             b.ui().BtnPause();
             b.run(kFrame);
         }},
        {"refill dialog with its message",
         [](Battle& b) {
             b.begin();
             b.ui().OpenArrowScreen(0);
             b.ui().RefillThisArrows(1'000'000, 0);  // too dear: the message shows
             b.run(kFrame);
         }},
        {"weapon screen",
         [](Battle& b) {
             b.gm().playerData.ExperienceLevel = 20;  // every arrow kind
             b.gm().playerData.weapon.Arrows = {10, 1, 1, 1, 1, 1};
             b.begin();
             b.ui().BtnWeapon();
             b.ui().BtnRefillAll();  // too dear: the notice shows
             b.run(kFrame);
         }},
        {"trap shop",
         [](Battle& b) {
             b.gm().playerData.ExperienceLevel = 20;
             b.begin();
             b.ui().trapGames[1]->OpenTrapStore();
             b.run(kFrame);
         }},
        {"trap laying",
         [](Battle& b) {
             b.gm().playerData.ExperienceLevel = 20;
             b.gm().playerData.weapon.Traps = {1, 1, 1};
             b.begin();
             b.gm().PlaceTrap(1);  // "take back" shows
             b.run(0.6f);
         }},
        {"results of a win, counting", [](Battle& b) {
             endBattle(b, true, {90, 50});
             // A fixed time instead of waitForResults, so that the screen is caught while it still
             // counts. The next case waits and sees the finished text.
             b.run(1.6f);
         }},
        {"results of a win, written", [](Battle& b) {
             b.gm().playerData.weapon.Arrows[0] = 30;
             endBattle(b, true, {90, 50});
             // A failed ASSERT leaves only this lambda, not the test: the failure is recorded, and
             // the texts on the screen are still checked.
             ASSERT_TRUE(waitForResults(b));
             b.run(0.6f);
         }},
        {"results of a loss, first", [](Battle& b) {
             lose(b);
             b.run(0.6f);
         }},
        {"results of a loss, with the refill offer", [](Battle& b) {
             lose(b);
             ASSERT_TRUE(waitForResults(b));
             b.run(0.6f);
         }},
        {"rate prompt", [](Battle& b) {
             b.begin();
             // Switched on directly, so the case does not depend on what makes the game ask for a
             // rating.
             b.ui().RateUsScreen->setActive(true);
             b.run(kFrame);
         }},
    };
    return cases;
}

}  // namespace

// Runs twelve screens on three shapes, 36 battles in all. Each one goes through the real layout:
// the scene becomes a draw list, and the font places the glyphs of each text in it.
TEST(BattleText, EveryTextOfEveryScreenReadsAndStaysInsideTheSafeArea) {
    eng::UiAtlas fonts;
    for (const Shape& shape : kShapes) {
        for (const ScreenCase& screen : screens()) {
            SCOPED_TRACE(std::string(shape.name) + ", " + screen.name);
            // A new battle for each pair, so nothing opened, spent or laid in one case shows up in
            // the next.
            Battle b;
            // These are process-wide values. They are set before the screen is shown, so the
            // frames run in there already see this shape.
            eng::Screen::width = shape.width;
            eng::Screen::height = shape.height;
            eng::Screen::safeArea = shape.insets;
            screen.show(b);
            // Pixels per reference pixel on this shape. At a scale of 1.5, for example, a text
            // needs 42 pixels to count as 28.
            const float scale = eng::ui::layoutCanvas(shape.width, shape.height, shape.insets).scale;
            // The y axis runs up from the bottom edge, so the bottom inset belongs to the minimum.
            // The long phone gives (110, 40) to (2410, 1080).
            const glm::vec2 safeMin{shape.insets.left, shape.insets.bottom};
            const glm::vec2 safeMax{shape.width - shape.insets.right, shape.height - shape.insets.top};

            eng::ui::UiDrawList list;
            eng::ui::buildDrawList(b.scene(), list);
            int texts = 0;
            for (const eng::ui::UiItem& item : list.items) {
                if (item.kind != eng::ui::UiItem::Kind::Text) continue;
                ++texts;
                const eng::ui::UiText& t = item.text;
                // Checked before the parked texts are skipped, so a text waiting off the screen
                // must be big enough too. The 0.01 absorbs rounding in the division.
                EXPECT_GE(t.fontSizePixels / scale, kSmallestText - 0.01f) << '"' << t.text << '"';
                const std::vector<eng::PlacedGlyph> glyphs = fonts.layoutText(t);
                // Parked wholly off the screen until it slides in (the results' buttons): not shown yet.
                const bool parked = std::all_of(glyphs.begin(), glyphs.end(), [&](const eng::PlacedGlyph& g) {
                    // Measured against the whole screen, not the safe area: a text lying under the
                    // notch is not parked and fails below. A single glyph on the screen gets the
                    // whole text checked, while a text without glyphs counts as parked.
                    return g.max.x <= 0.0f || g.max.y <= 0.0f || g.min.x >= shape.width || g.min.y >= shape.height;
                });
                if (parked) continue;
                for (const eng::PlacedGlyph& g : glyphs) {
                    // Half a pixel of slack on each side: with an inset of 110, a glyph starting
                    // at 109.6 passes and one at 109.4 fails.
                    const bool inside = g.min.x >= safeMin.x - 0.5f && g.min.y >= safeMin.y - 0.5f &&
                                        g.max.x <= safeMax.x + 0.5f && g.max.y <= safeMax.y + 0.5f;
                    if (!inside) {
                        ADD_FAILURE() << '"' << t.text << "\" has a glyph at (" << g.min.x << ", " << g.min.y
                                      << ")-(" << g.max.x << ", " << g.max.y << ") outside the safe area";
                        // One failure for a text is enough, as its other glyphs would mostly
                        // repeat it.
                        break;
                    }
                }
            }
            // Without this, a screen that failed to come up would pass with nothing to check.
            // Parked texts count here as well.
            EXPECT_GT(texts, 3) << "the screen shows its texts";
        }
    }
    // Later tests in this process would otherwise run on the long phone's shape.
    eng::Screen::reset();
}
