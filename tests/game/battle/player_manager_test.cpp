// The archer in the real "Game" scene: presses that belong to the UI, and
// the prediction line against what the arrow does.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <functional>

#include "engine/core/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/BattleInput.h"
#include "game/battle/TrapGame.h"
#include "game/screens/ScreensFixture.h"

using namespace screenstest;
using namespace battletest;

namespace {

// A battle of three enemies with 40 normal arrows, run until the first enemy is out.
bool firstEnemyOut(Battle& b) {
    b.singleKindLevel("Enemy_Grunt", 3);
    b.gm().playerData.weapon.Arrows = {40, 0, 0, 0, 0, 0};
    b.begin();
    return b.runUntil([&] { return b.alive() == 1; }, 5.0f);
}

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
    ASSERT_TRUE(firstEnemyOut(b));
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
    ASSERT_TRUE(firstEnemyOut(b));
    clickInOneFrame(b, kField, false);
    EXPECT_EQ(arrowsInScene(b), 1);
    eng::Input::reset();
}

// --- the prediction line ends where the arrow sticks ---

namespace {

enum class Target { Wall, Enemy, Bomber, TriggerVolume };
struct LineCase {
    const char* name;
    Target target;
};
[[maybe_unused]] void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

using PredictionLine = battletest::BattleCases<LineCase>;

// Puts `go` so that the world centre of its collider `part` (or its own) lies at `at`.
void centreOn(eng::GameObject& go, const char* part, const glm::vec3& at) {
    eng::Transform* t = part ? go.transform().findDeep(part) : &go.transform();
    ASSERT_NE(t, nullptr) << part;
    auto* c = t->gameObject().getComponent<eng::Collider>();
    ASSERT_NE(c, nullptr);
    const glm::vec3 centre = t->transformPoint(c->center());
    go.transform().setPosition(go.transform().position() + at - centre);
}

}  // namespace

TEST_P(PredictionLine, EndsWhereTheArrowSticks) {
    const LineCase& c = GetParam();
    Battle b;
    ASSERT_TRUE(firstEnemyOut(b));
    // The field held still, and cleared: only the target stands in the way.
    b.ui().IsGamePlaying = false;
    for (auto* e : b.enemies()) eng::Destroy(e->gameObject());
    b.run(1.0f);

    game::PlayerManager& a = archer(b);
    mouse(b, eng::PointerEvent::Type::Down, kField);
    mouse(b, eng::PointerEvent::Type::Move, kField + glm::vec2(0, 20));
    b.engine().frame(kFrame);  // the line of a frame follows the bend of the frame before
    const std::vector<glm::vec3> open = a.lineRenderer->positions();
    ASSERT_GE(open.size(), 10u);
    const glm::vec3 at = open[std::min<std::size_t>(12, open.size() / 2)];

    switch (c.target) {
        case Target::Wall:
        case Target::TriggerVolume: {
            eng::GameObject& wall = b.scene().createObject("TestWall");
            wall.transform().setPosition(at);
            auto& box = wall.addComponent<eng::BoxCollider>();
            box.setSize({4.0f, 4.0f, 4.0f});
            box.setTrigger(c.target == Target::TriggerVolume);
            break;
        }
        case Target::Enemy: {
            eng::GameObject* enemy = b.scene().instantiate("Enemy_Grunt", at, eng::quatFromEuler({0, 180, 0}));
            ASSERT_NE(enemy, nullptr);
            centreOn(*enemy, game::EnemyManager::kChest, at);
            break;
        }
        case Target::Bomber: {
            eng::GameObject* bomber = b.scene().instantiate("Bomber", at, glm::quat(1, 0, 0, 0));
            ASSERT_NE(bomber, nullptr);
            centreOn(*bomber, nullptr, at);
            break;
        }
    }
    b.engine().frame(kFrame);
    b.engine().frame(kFrame);
    const glm::vec3 lineEnd = a.lineRenderer->positions().back();
    if (c.target == Target::TriggerVolume)
        EXPECT_GT(glm::distance(lineEnd, at), 3.0f) << "a trigger volume stops no arrow and ends no line";
    else
        EXPECT_LT(glm::distance(lineEnd, at), 3.0f) << "the line runs on through the target";

    mouse(b, eng::PointerEvent::Type::Up, kField + glm::vec2(0, 20));
    const eng::Ref<eng::GameObject> shot = a.lastArrow();
    ASSERT_TRUE(shot);
    // The last place seen in flight: a bomber goes, with the arrow in it, in the frame it is struck.
    glm::vec3 stuckAt = shot->transform().position();
    for (int i = 0; i < 240 && shot && shot->getComponent<game::Arrow>()->flying; ++i) {
        stuckAt = shot->transform().position();
        b.engine().frame(kFrame);
    }
    if (shot) {
        ASSERT_FALSE(shot->getComponent<game::Arrow>()->flying) << "the arrow never struck";
        stuckAt = shot->transform().position();
    }
    EXPECT_LT(glm::distance(lineEnd, stuckAt), 1.5f)
        << "line ends at (" << lineEnd.x << ", " << lineEnd.y << ", " << lineEnd.z << "), the arrow stuck at ("
        << stuckAt.x << ", " << stuckAt.y << ", " << stuckAt.z << ")";
}

INSTANTIATE_TEST_SUITE_P(Targets, PredictionLine,
                         ::testing::Values(LineCase{"SolidWall", Target::Wall}, LineCase{"Enemy", Target::Enemy},
                                           LineCase{"Bomber", Target::Bomber},
                                           LineCase{"TriggerVolume", Target::TriggerVolume}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });
