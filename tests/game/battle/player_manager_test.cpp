// The archer in the real "Game" scene, driven through the runtime's input;
// presses that belong to the UI, and the prediction line against what the arrow does.
#include <SDL.h>

#include <array>
#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/render/LineRenderer.h"
#include "game/battle/ArcherKit.h"
#include "game/battle/BattleInput.h"
#include "game/battle/ScreensFixture.h"
#include "game/battle/TrapGame.h"
#include "engine/ui/RectTransform.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"
#include "support/AudioTestKit.h"

namespace archertest {
namespace {

class ArcherDraw : public BattleUnderWay {
protected:
    // Drags the pressed pointer up over the field and lets go there: nothing
    // bends, aims or leaves.
    void dragDrawsNothing() {
        move(field() + glm::vec2(0, 100));
        frame();
        EXPECT_EQ(archer().zRotation, 0.0f);
        EXPECT_FALSE(heroAnimator().getBool("Aiming"));
        release(field() + glm::vec2(0, 100));
        EXPECT_EQ(arrows(), 0);
    }
};

// The centre of the enemy counter, a widget of the battle panel.
glm::vec2 counterCentre(battletest::Battle& b) {
    eng::GameObject* widget = b.scene().find("GamePlayScreen/EnemyCounter");
    EXPECT_NE(widget, nullptr);
    return widget ? eng::ui::screenBounds(eng::ui::placementOf(*widget)).center() : glm::vec2(0.0f);
}

TEST_F(ArcherDraw, TheDragBendsTheBowWithinItsClampsAndAimsTheShot) {
    // Drags as shares of the full draw (kFullDrawScreenShare of the screen's
    // height): the whole draw reaches a limit, past it the bend stays there,
    // half of it bends 0.3 / 2 + 0.7 / 8 of the limit.
    const float full = game::PlayerManager::kFullDrawScreenShare * static_cast<float>(eng::Screen::height);
    const struct {
        float share;  // of the full draw, up is positive
        float bend;   // degrees
    } cases[] = {{1.0f, 40}, {1.6f, 40}, {-1.0f, -20}, {-3.0f, -20}, {0.5f, 9.5f}, {-0.5f, -4.75f}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        const float dy = c.share * full;
        EXPECT_NEAR(archer().bendForDrag(dy), c.bend, 1e-3f);
        if (std::abs(c.share) <= 1.0f) EXPECT_NEAR(archer().dragForBend(c.bend), dy, 0.01f) << "the inverse";
        press();
        move(field() + glm::vec2(0, dy));
        EXPECT_NEAR(archer().zRotation, c.bend, 1e-4f);
        // Held for a while: the bend is laid afresh each frame, never piled up,
        // and the shot rises by minus the bend (the aim pointer reads last
        // frame's spine).
        frames(5);
        EXPECT_NEAR(archer().zRotation, c.bend, 1e-4f);
        const glm::vec3 v = archer().launchVelocity();
        EXPECT_NEAR(glm::length(v), archer().shootingForce, 1e-3f);
        EXPECT_NEAR(glm::degrees(std::asin(v.y / glm::length(v))), -c.bend, 0.5f);
        release(field() + glm::vec2(0, dy));
        rest();
    }
}

TEST_F(ArcherDraw, TheBendsThatReachTheFieldTakeAFingerSizedDrag) {
    // The field lies between a level shot and about ten degrees up: a finger
    // must travel a good part of the screen over it, on every screen.
    const int screenHeight = eng::Screen::height;
    for (const int height : {720, 768, 1080}) {
        eng::Screen::height = height;
        const float travel = archer().dragForBend(10.0f) - archer().dragForBend(-2.0f);
        EXPECT_GE(travel, 0.25f * static_cast<float>(height)) << height << " lines";
        EXPECT_LE(archer().dragForBend(40.0f), 0.5f * static_cast<float>(height)) << "the limit stays on the screen";
    }
    eng::Screen::height = screenHeight;
}

TEST_F(ArcherDraw, AReleasedBendRelaxesOneDegreeAFrameAndStopsBelowOne) {
    const float drag = archer().dragForBend(7.5f);
    press();
    move(field() + glm::vec2(0, drag));
    ASSERT_NEAR(archer().zRotation, 7.5f, 1e-3f);
    release(field() + glm::vec2(0, drag));
    std::vector<float> seen{archer().zRotation};
    for (int i = 0; i < 8; ++i) {
        frame();
        seen.push_back(archer().zRotation);
    }
    const float expected[] = {6.5f, 5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0.5f, 0.5f, 0.5f};
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f) << "frame " << i;
}

TEST_F(ArcherDraw, AHeldDrawShowsTheLineAndSetsAimingUntilTheRelease) {
    press();
    move(field() + glm::vec2(0, 40));
    frames(2);  // the resting arrow has moved with the bend
    auto& line = *archer().lineRenderer;
    EXPECT_TRUE(heroAnimator().getBool("Aiming"));
    EXPECT_TRUE(bowAnimator().getBool("Aiming"));
    ASSERT_GT(archer().predictionLineSteps, 1);
    EXPECT_EQ(line.positionCount(), archer().predictionLineSteps);
    // The line starts 0.3 behind the resting arrow, along its own x axis.
    const eng::Transform& rest = archer().idleArrow->transform();
    const glm::vec3 start = rest.position() - rest.right() * 0.3f;
    EXPECT_LT(glm::distance(line.position(0), start), 0.05f);
    EXPECT_LT(line.endColor().w, line.startColor().w) << "the line fades toward its far end";
    EXPECT_GE(line.endColor().w, 0.3f) << "but stays readable to its end";

    release(field() + glm::vec2(0, 40));
    EXPECT_EQ(line.positionCount(), 0);
    EXPECT_EQ(archer().predictionLineSteps, 0);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    EXPECT_FALSE(bowAnimator().getBool("Aiming"));
    EXPECT_EQ(arrows(), 1);
    frames(2);
    EXPECT_EQ(heroAnimator().currentStateName(0), game::PlayerManager::kReloadingState)
        << "the hero reloads after a shot";
}

TEST_F(ArcherDraw, TheLineIsAStepPerUnitOfSpeedAndEndsWithinATenthOfACollider) {
    auto& physics = battle.scene().system<eng::PhysicsWorld>();
    const glm::vec3 sky{0.0f, 60.0f, 0.0f};
    auto& a = archer();
    // Open air: 55 points, the first segment one unit long, each step
    // advancing with the velocity already changed by gravity.
    a.ShowArrowPrediction(sky, {0, 0, 10}, {0, -10, 0});
    ASSERT_EQ(a.predictionLineSteps, 55);
    ASSERT_EQ(a.lineRenderer->positionCount(), 55);
    EXPECT_NEAR(a.lineRenderer->position(1).z - sky.z, 1.0f, 1e-5f);
    EXPECT_NEAR(a.lineRenderer->position(1).y - sky.y, -0.1f, 1e-5f);  // -g dt^2 with dt = 0.1
    EXPECT_NEAR(a.lineRenderer->position(2).y - sky.y, -0.3f, 1e-4f);

    // A start inside a collider: the line is that one point.
    a.ShowArrowPrediction({0, -0.2f, 20}, {0, 0, 30}, physics.gravity());
    EXPECT_EQ(a.predictionLineSteps, 1);
    EXPECT_EQ(a.lineRenderer->positionCount(), 1);

    // A wall across a level shot: points at every whole unit; the probe of 0.1
    // catches a face 0.05 away from a point, not one 0.15 away. Trigger volumes
    // stop no arrow, so they end no line.
    const struct {
        float face;
        bool trigger;
        int points;
    } walls[] = {{5.05f, false, 6}, {5.15f, false, 7}, {5.05f, true, 55}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.face);
        eng::GameObject& wall = battle.scene().createObject("Wall");
        wall.transform().setPosition(sky + glm::vec3(0, 0, w.face + 0.5f));
        auto& box = wall.addComponent<eng::BoxCollider>();
        box.setSize({4, 4, 1});
        box.setTrigger(w.trigger);
        physics.syncTransforms();
        a.ShowArrowPrediction(sky, {0, 0, 10}, {0, 0, 0});
        EXPECT_EQ(a.predictionLineSteps, w.points);
        eng::Destroy(wall);
        frame();
    }
}

TEST_F(ArcherDraw, AHeldDrawFadesTheHeroButNotTheBowAndGivesItBackAfter) {
    game::PlayerManager& a = archer();
    const auto look = [&] {
        std::vector<std::vector<eng::Material>> out;
        for (auto* d : a.gameObject().getComponentsInChildren<eng::Drawable>())
            out.emplace_back(d->materials().begin(), d->materials().end());
        return out;
    };
    const auto own = look();
    press();
    move(field() + glm::vec2(0, a.dragForBend(4.0f)));
    frames(2);
    int faded = 0;
    for (auto* d : a.gameObject().getComponentsInChildren<eng::Drawable>()) {
        const bool bow = d->transform().isChildOf(a.bow->transform()) || &d->gameObject() == a.bow.get();
        const bool seeThrough = d->material().transparent() && d->material().color().w <= 0.36f;
        if (bow) EXPECT_FALSE(seeThrough) << "the bow keeps its look";
        faded += seeThrough ? 1 : 0;
    }
    EXPECT_GT(faded, 3) << "the body shows the gate through it";
    release(field() + glm::vec2(0, a.dragForBend(4.0f)));
    EXPECT_EQ(look(), own) << "the hero's own materials, exactly";
}

using ArcherLanding = StillField;

TEST_F(ArcherLanding, TheMarkerStandsWhereTheArrowLandsForEveryBend) {
    for (const float bend : {-3.0f, 0.0f, 2.0f, 5.0f, 9.0f}) {
        SCOPED_TRACE(bend);
        const float drag = archer().dragForBend(bend);
        press();
        move(field() + glm::vec2(0, drag));
        frames(3);  // the line of a frame follows the bend of the frame before
        ASSERT_TRUE(archer().predictsLanding());
        const glm::vec3 marked = archer().predictedLanding();
        ASSERT_TRUE(archer().landingMarker->activeSelf());
        EXPECT_LT(glm::distance(archer().landingMarker->transform().position(), marked), 1e-3f);
        release(field() + glm::vec2(0, drag));
        EXPECT_FALSE(archer().landingMarker->activeSelf()) << "gone with the draw";
        const eng::Ref<eng::GameObject> shot = archer().lastArrow();
        ASSERT_TRUE(shot);
        const eng::Ref<game::Arrow> arrow = *shot->getComponent<game::Arrow>();
        // The longest of these flights takes about two seconds.
        ASSERT_TRUE(battle.runUntil([&] { return !arrow || !arrow->flying; }, 4.0f));
        ASSERT_TRUE(arrow);
        // Within a step of the line (about a world unit and a half this far down the flight).
        EXPECT_LT(glm::distance(arrow->transform().position(), marked), 1.6f);
        rest();
    }
}

TEST_F(ArcherLanding, TheMarkerTurnsRedOverTheEnemyTheShotWouldHit) {
    press();
    move(field() + glm::vec2(0, archer().dragForBend(2.0f)));
    frames(3);
    ASSERT_TRUE(archer().predictsLanding());
    const glm::vec3 ground = archer().predictedLanding();
    const auto* bead = archer().landingMarker->getComponent<eng::Drawable>();
    EXPECT_GT(bead->material().emissive().y, 0.5f) << "white on the ground";
    // An enemy standing just short of that spot, on the line.
    const glm::vec3 from = archer().launchPoint();
    glm::vec3 at = from + (ground - from) * 0.85f;
    at.y = 0.0f;
    enemyAt(kBrute, at);
    frames(2);
    ASSERT_TRUE(archer().predictsLanding());
    EXPECT_LT(glm::distance(archer().predictedLanding(), from), glm::distance(ground, from)) << "stops at the enemy";
    EXPECT_GT(bead->material().emissive().x, 0.8f);
    EXPECT_LT(bead->material().emissive().y, 0.3f) << "red on an enemy";
    release(field() + glm::vec2(0, archer().dragForBend(2.0f)));
}

TEST_F(ArcherDraw, ASecondReleaseWithinTheCoolDownOnlyClearsAiming) {
    shoot();
    ASSERT_EQ(arrows(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, 1) << "the shot is reported to the battle screens";
    battle.run(0.3f - 4 * kFrame);
    // Not reloading at the second release, so only the cool-down can refuse it.
    heroAnimator().play("Idle");
    press();
    move(field() + glm::vec2(0, 20));
    EXPECT_TRUE(heroAnimator().getBool("Aiming"));
    release(field() + glm::vec2(0, 20));
    EXPECT_EQ(arrows(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, 1);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    EXPECT_FALSE(bowAnimator().getBool("Aiming"));
    EXPECT_FALSE(archer().canFire);
    // Half a second after the first shot the bow is free again.
    battle.run(0.25f);
    EXPECT_TRUE(archer().canFire);
    heroAnimator().play("Idle");
    shoot();
    EXPECT_EQ(arrows(), 2);
}

TEST_F(ArcherDraw, ThePauseHoldsTheCoolDown) {
    shoot();
    ASSERT_FALSE(archer().canFire);
    eng::Time::timeScale = 0.0f;
    battle.run(2.0f);
    EXPECT_FALSE(archer().canFire) << "the cool-down ran on while the game was paused";
    eng::Time::timeScale = 1.0f;
    battle.run(0.55f);
    EXPECT_TRUE(archer().canFire);
}

TEST_F(ArcherDraw, APressBegunOnAWidgetNeverAimsOrFires) {
    const glm::vec2 on = counterCentre(battle);
    press(on);
    EXPECT_FALSE(archer().IsTouchDown);
    dragDrawsNothing();
}

// A finger that goes down on a widget in the frame the mouse goes down on the
// field keeps that press from drawing: the touch is the UI's.
TEST_F(ArcherDraw, ATouchBegunOnAWidgetKeepsThatPressFromDrawing) {
    const glm::vec2 on = counterCentre(battle);
    eng::Input::queue({.type = eng::PointerEvent::Type::Down, .fingerId = eng::Input::kMouse, .position = field()});
    eng::Input::queue({.type = eng::PointerEvent::Type::Down, .fingerId = 0, .position = on});
    frame();
    ASSERT_EQ(eng::Input::pointerId(), eng::Input::kMouse) << "the mouse is the primary pointer";
    dragDrawsNothing();
    send(eng::PointerEvent::Type::Up, on);
}

// A draw held while the gate closes (a pause, the battle decided) is still let
// go at the release: the line goes and the bow relaxes.
TEST_F(ArcherDraw, AReleaseAfterTheGateClosedStillLetsTheDrawGo) {
    press();
    move(field() + glm::vec2(0, 40));
    frames(2);
    ASSERT_TRUE(heroAnimator().getBool("Aiming"));
    ASSERT_GT(archer().lineRenderer->positionCount(), 0);
    battle.gm().IsCanShoot = false;
    frame();
    release(field() + glm::vec2(0, 40));
    EXPECT_FALSE(archer().IsTouchDown);
    EXPECT_EQ(archer().lineRenderer->positionCount(), 0);
    EXPECT_EQ(archer().predictionLineSteps, 0);
    EXPECT_FALSE(heroAnimator().getBool("Aiming"));
    EXPECT_FALSE(bowAnimator().getBool("Aiming"));
}

// A release while the hero is in "Reloading" fires nothing and leaves
// "Aiming" as it was on both controllers; the line still goes.
TEST_F(ArcherDraw, AReleaseWhileReloadingFiresNothingAndLeavesAiming) {
    press();
    move(field() + glm::vec2(0, 40));
    frames(2);
    ASSERT_TRUE(heroAnimator().getBool("Aiming"));
    heroAnimator().play(game::PlayerManager::kReloadingState);
    frame();
    ASSERT_EQ(heroAnimator().currentStateName(0), game::PlayerManager::kReloadingState);
    release(field() + glm::vec2(0, 40));
    EXPECT_EQ(arrows(), 0);
    EXPECT_TRUE(heroAnimator().getBool("Aiming"));
    EXPECT_TRUE(bowAnimator().getBool("Aiming"));
    EXPECT_EQ(archer().lineRenderer->positionCount(), 0);
}

TEST_F(ArcherDraw, InChallengeModeTheArcherFacesAndAimsDownPathZero) {
    auto& director = battle.scene().createObject("ChallengeManager").addComponent<game::ChallengeManager>();
    game::MenuManager::SelectedChallenge = 0;
    director.ChaData = {game::ChallengeData{.TotalArrow = 5}};
    director.IsCanShoot = true;
    game::MenuManager::IsChallengeMode = true;
    battle.gm().CurrentSP = 2;
    auto& a = archer();
    a.SetPlayerAngle();
    frames(2);
    EXPECT_EQ(a.CurrentAngle, 0);
    const glm::vec3 facing = a.transform().forward();
    const glm::vec3 path0 = eng::quatFromEuler({0, a.PYangle[0], 0}) * glm::vec3(0, 0, 1);
    EXPECT_GT(glm::dot(facing, path0), 0.9999f);
    const glm::vec3 aim = a.arrowPointer->transform().right();
    const glm::vec3 aim0 = eng::quatFromEuler({0, a.Yangle[0], 0}) * glm::vec3(1, 0, 0);
    EXPECT_GT(glm::dot(aim, aim0), 0.9999f);
    // The shot is the challenge director's to count.
    const int battleShots = battle.gm().playerData.ArrowFire;
    shoot();
    EXPECT_EQ(director.arrowsFired(), 1);
    EXPECT_EQ(battle.gm().playerData.ArrowFire, battleShots);
    game::MenuManager::IsChallengeMode = false;
}

TEST_F(ArcherDraw, WithTheSoundOffDrawingAndShootingAreSilentButTheSame) {
    testsupport::LoopbackDevice device;
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        battle.gm().playerData.IsSound = sound;
        const int before = arrows();
        press();
        move(field() + glm::vec2(0, 20));
        EXPECT_EQ(archer().bowPullAudio->isPlaying(), sound);
        release(field() + glm::vec2(0, 20));
        EXPECT_EQ(archer().bowShootAudio->isPlaying(), sound);
        EXPECT_EQ(arrows(), before + 1);
        rest();
    }
}

}  // namespace
}  // namespace archertest

// --- presses that belong to the UI; the line against the arrow ---

namespace uipress {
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
    glm::ivec2 screen{1280, 720};  // what lies under the button once it is closed depends on the layout
};
[[maybe_unused]] void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

using QuickClose = battletest::BattleCases<CloseCase>;

}  // namespace

// The click closes the dialog, and nothing of it reaches the archer.
TEST_P(QuickClose, ClosesTheDialogAndShootsNothing) {
    const CloseCase& c = GetParam();
    eng::Screen::width = c.screen.x;
    eng::Screen::height = c.screen.y;
    struct ScreenBack {
        ~ScreenBack() { eng::Screen::reset(); }
    } screenBack;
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
                      CloseCase{"WeaponScreenWideMouse", kWeapon, "ArrowScreen", "ArrowScreen/card/BtnClose", false,
                                {2400, 1080}},
                      CloseCase{"WeaponScreenSquareMouse", kWeapon, "ArrowScreen", "ArrowScreen/card/BtnClose", false,
                                {1024, 768}},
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

}  // namespace uipress
