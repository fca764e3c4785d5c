// The archer in the real "Game" scene: presses that belong to the UI.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <functional>

#include "engine/core/Screen.h"
#include "engine/input/SdlInput.h"
#include "game/battle/BattleInput.h"
#include "game/battle/TrapGame.h"
#include "game/screens/ScreensFixture.h"

using namespace screenstest;
using namespace battletest;

namespace {

// A press and its release at `at` (pixels, origin bottom-left) through SDL's
// events, both before one frame: a quick mouse click, or a quick tap of a finger.
void clickInOneFrame(Battle& b, glm::vec2 at, bool finger) {
    const glm::ivec2 size{eng::Screen::width, eng::Screen::height};
    const std::array<Uint32, 2> types = finger ? std::array<Uint32, 2>{SDL_FINGERDOWN, SDL_FINGERUP}
                                               : std::array<Uint32, 2>{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
    for (const Uint32 type : types) {
        SDL_Event e{};
        e.type = type;
        if (finger) {
            e.tfinger.fingerId = 3;
            e.tfinger.x = at.x / static_cast<float>(size.x);
            e.tfinger.y = 1.0f - at.y / static_cast<float>(size.y);
        } else {
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(at.x);
            e.button.y = size.y - static_cast<int>(at.y);
        }
        ASSERT_TRUE(eng::feedSdlEvent(e, size, size));
    }
    b.engine().frame(kFrame);
}

struct CloseCase {
    const char* name;
    std::function<void(Battle&)> open;
    const char* dialog;
    const char* close;  // the button that closes it
    bool finger;
};
[[maybe_unused]] void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

using QuickClose = battletest::BattleCases<CloseCase>;

}  // namespace

// The click closes the dialog, and nothing of it reaches the archer.
TEST_P(QuickClose, ClosesTheDialogAndShootsNothing) {
    const CloseCase& c = GetParam();
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().playerData.weapon.Arrows = {40, 0, 0, 0, 0, 0};
    b.begin();
    ASSERT_TRUE(b.runUntil([&] { return b.alive() == 1; }, 5.0f));
    c.open(b);
    b.engine().frame(kFrame);
    ASSERT_TRUE(b.shows(c.dialog));

    eng::GameObject* close = b.scene().find(c.close);
    ASSERT_NE(close, nullptr) << c.close;
    clickInOneFrame(b, eng::ui::placementOf(*close).screenCenter(), c.finger);
    b.run(0.5f);

    EXPECT_FALSE(b.shows(c.dialog));
    EXPECT_EQ(arrowsInScene(b), 0);
    EXPECT_EQ(b.gm().playerData.weapon.Arrows[0], 40);
    EXPECT_EQ(b.gm().playerData.ArrowFire, 0);
}

namespace {
const auto kWeapon = [](Battle& b) { b.ui().BtnWeapon(); };
const auto kPause = [](Battle& b) { b.ui().BtnPause(); };
const auto kTrapShop = [](Battle& b) { b.ui().trapGames[1]->OpenTrapStore(); };
const auto kRefill = [](Battle& b) { b.ui().OpenArrowScreen(0); };
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    OnePressAndRelease, QuickClose,
    ::testing::Values(CloseCase{"WeaponScreenMouse", kWeapon, "ArrowScreen", "ArrowScreen/card/BtnClose", false},
                      CloseCase{"WeaponScreenFinger", kWeapon, "ArrowScreen", "ArrowScreen/card/BtnClose", true},
                      CloseCase{"ResumeMouse", kPause, "PauseScreen", "PauseScreen/card/BtnBackPause", false},
                      CloseCase{"ResumeFinger", kPause, "PauseScreen", "PauseScreen/card/BtnBackPause", true},
                      CloseCase{"TrapShopMouse", kTrapShop, "TrapGameStore", "TrapGameStore/card/BtnClose", false},
                      CloseCase{"TrapShopFinger", kTrapShop, "TrapGameStore", "TrapGameStore/card/BtnClose", true},
                      CloseCase{"RefillDialogMouse", kRefill, "RefillArrowScreen", "RefillArrowScreen/card/BtnClose",
                                false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The same quick click on the open field is a shot: the guard above takes only the UI's presses.
TEST(QuickClick, OnTheFieldStillShoots) {
    eng::Input::reset();
    Battle b;
    b.singleKindLevel("Enemy_Grunt", 3);
    b.begin();
    ASSERT_TRUE(b.runUntil([&] { return b.alive() == 1; }, 5.0f));
    clickInOneFrame(b, kField, false);
    EXPECT_EQ(arrowsInScene(b), 1);
    eng::Input::reset();
}
