// The event system: hit tests, taps on buttons, click order, sliders, multi-touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

using namespace eng;
using namespace eng::ui;

namespace {
// Pointer events are queued with a pointer id and a screen point, and take effect when a frame
// runs. The event system then finds the front-most element under the point and passes presses,
// releases and drags to buttons and sliders. A test that queues an event and checks the result
// without a frame in between would see the old state. Click counters run on through a test, so
// later expectations include earlier taps.
class EventSystemTest : public uitest::UiFixture {};
}  // namespace

TEST_F(EventSystemTest, HitTestOverAPanel) {
    auto& panel = element("PauseScreen", {0.0f, 0.0f}, {800.0f, 600.0f});
    auto& btn = element("BtnBackPause", {0.0f, -200.0f}, {200.0f, 100.0f}, &panel);
    auto& label = engine.scene().createObject("tTitle", &panel.transform());
    // The label lies right under the screen centre, so the ray there passes through it and must
    // report the panel alone.
    label.addComponent<RectTransform>().setSizeDelta({400.0f, 100.0f});
    label.addComponent<Text>("PAUSED");
    // It sits beyond the panel's edge at 400, so a hit at 700 could come from nothing but this
    // object.
    element("hidden", {700.0f, 0.0f}, {100.0f, 100.0f}).setActive(false);

    // The button's centre is inside the panel as well, so both are hit and the child comes before
    // its parent.
    EXPECT_EQ(events().raycastAll(kCentre + glm::vec2(0.0f, -200.0f)), (std::vector<GameObject*>{&btn, &panel}))
        << "front-most first";
    EXPECT_EQ(events().raycastAll(kCentre), (std::vector<GameObject*>{&panel})) << "labels do not catch the pointer";
    // The panel reaches 400 by 300 from its centre: one unit inside the corner hits, one unit past
    // the side misses.
    EXPECT_TRUE(events().isOverUi(kCentre + glm::vec2(399.0f, 299.0f)));
    EXPECT_FALSE(events().isOverUi(kCentre + glm::vec2(401.0f, 0.0f))) << "just outside the panel";
    EXPECT_FALSE(events().isOverUi(kCentre + glm::vec2(700.0f, 0.0f))) << "hidden objects are never hit";

    panel.transform().setLocalScale(glm::vec3(0.0f));  // a screen before it pops in
    EXPECT_FALSE(events().isOverUi(kCentre));
    // The scale is restored first, so the next miss is caused by the panel being inactive and not
    // by its having no area.
    panel.transform().setLocalScale(glm::vec3(1.0f));
    panel.setActive(false);
    // The point is over the button, whose own active flag was never cleared; the parent's state
    // decides.
    EXPECT_FALSE(events().isOverUi(kCentre + glm::vec2(0.0f, -200.0f))) << "hiding a panel hides its children";

    // The primary pointer and a finger, by id.
    panel.setActive(true);
    Input::queue({PointerEvent::Type::Down, 3, kCentre});
    // The press has to be processed by a frame before the pointer's state can be asked for.
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(events().isPointerOverUi());
    EXPECT_TRUE(events().isPointerOverUi(3));
    EXPECT_FALSE(events().isPointerOverUi(4)) << "a finger that is not down";
}

TEST_F(EventSystemTest, TapReachesOnlyAVisibleUncoveredInteractableButton) {
    // Each value is one arrangement around the same button, applied in the switch below before the
    // taps.
    enum class Setup { Plain, Hidden, ParentHidden, CoveredBySibling, CoveredByHigherCanvas, UnderLowerCanvas,
                       NotInteractable, ComponentDisabled, BehindInvisibleBlocker };
    struct Case {
        const char* what;
        Setup setup;
        int clicks;
    };
    const Case cases[] = {
        {"a plain button", Setup::Plain, 1},
        {"hidden", Setup::Hidden, 0},
        {"its panel hidden", Setup::ParentHidden, 0},
        {"covered by a later sibling", Setup::CoveredBySibling, 0},
        {"covered by a canvas sorted above", Setup::CoveredByHigherCanvas, 0},
        {"a canvas sorted below does not cover it", Setup::UnderLowerCanvas, 1},
        {"not interactable", Setup::NotInteractable, 0},
        {"button component disabled", Setup::ComponentDisabled, 0},
        {"behind a transparent full-screen image", Setup::BehindInvisibleBlocker, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case in a fresh scene.
        for (GameObject* root : engine.scene().roots()) Destroy(*root);
        // A frame passes after the old roots are destroyed and before the new ones are built.
        engine.frame(1.0f / 60.0f);
        // The fixture's pointer still names the destroyed canvas, and element() uses it as the
        // default parent, so it has to be replaced before anything is added.
        canvas = &engine.scene().createObject("Canvas");
        canvas->addComponent<Canvas>();
        auto& panel = element("GamePlayScreen", {0.0f, 0.0f}, {1000.0f, 1000.0f});
        // With the panel out of hit tests, the button and whatever is placed over it are what can
        // catch the tap.
        panel.getComponent<Image>()->setRaycastTarget(false);
        int clicks = 0;
        auto& b = button("BtnPause", {0.0f, 0.0f}, {200.0f, 200.0f}, clicks, &panel);
        // A full-screen dimmer on a canvas of its own, made after the button's.
        auto overlay = [&](int sortOrder) {
            auto& top = engine.scene().createObject("Overlay");
            // Sort order outranks creation order: this canvas is the newer one in both cases, yet
            // at -1 it lies beneath the button.
            top.addComponent<Canvas>().sortOrder = sortOrder;
            element("dim", {0.0f, 0.0f}, {1920.0f, 1080.0f}, &top);
        };
        switch (c.setup) {
            case Setup::Plain: break;
            case Setup::Hidden: b.gameObject().setActive(false); break;
            case Setup::ParentHidden: panel.setActive(false); break;
            // Offset by 50 and 300 wide, it spans -100 to 200 about the centre and so covers the
            // tapped point.
            case Setup::CoveredBySibling: element("RefillArrowScreen", {50.0f, 0.0f}, {300.0f, 300.0f}, &panel); break;
            case Setup::CoveredByHigherCanvas: overlay(1); break;
            case Setup::UnderLowerCanvas: overlay(-1); break;
            case Setup::NotInteractable: b.setInteractable(false); break;
            case Setup::ComponentDisabled: b.setEnabled(false); break;
            case Setup::BehindInvisibleBlocker:
                // With no parent given it goes on the canvas after the panel, in front of the
                // button. An image with zero alpha is not drawn but still catches the pointer.
                element("blocker", {0.0f, 0.0f}, {1920.0f, 1080.0f}).getComponent<Image>()->setColor({0, 0, 0, 0});
                break;
        }
        tap(kCentre);
        EXPECT_EQ(clicks, c.clicks);
        tap(kCentre, 7);  // a finger behaves as the mouse does
        // The counter is not reset between the taps, so the finger must add as many clicks as the
        // mouse did.
        EXPECT_EQ(clicks, 2 * c.clicks);
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0, other = 0;
    // The buttons span -400 to -200 and 200 to 400, which leaves the centre free for the press on
    // empty ground.
    button("BtnPlay", {-300.0f, 0.0f}, {200.0f, 200.0f}, clicks);
    button("BtnShop", {300.0f, 0.0f}, {200.0f, 200.0f}, other);
    const glm::vec2 play = kCentre + glm::vec2(-300.0f, 0.0f), shop = kCentre + glm::vec2(300.0f, 0.0f);

    // Press on one, slide to the other, release: neither clicks.
    Input::queue({PointerEvent::Type::Down, Input::kMouse, play});
    engine.frame(1.0f / 60.0f);
    Input::queue({PointerEvent::Type::Move, Input::kMouse, shop});
    // The move and the release arrive in one frame, so the release must be judged at its own
    // position, over the other button.
    Input::queue({PointerEvent::Type::Up, Input::kMouse, shop});
    engine.frame(1.0f / 60.0f);
    // Press on the battlefield, release on a button.
    Input::queue({PointerEvent::Type::Down, Input::kMouse, kCentre});
    engine.frame(1.0f / 60.0f);
    Input::queue({PointerEvent::Type::Up, Input::kMouse, play});
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(clicks + other, 0);

    // Down and up inside one frame is still a tap, for the mouse and for a finger.
    Input::queue({PointerEvent::Type::Down, Input::kMouse, play});
    Input::queue({PointerEvent::Type::Up, Input::kMouse, play});
    Input::queue({PointerEvent::Type::Down, 2, shop});
    Input::queue({PointerEvent::Type::Up, 2, shop});
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 1);

    // A button hidden between press and release does not click.
    auto* playButton = engine.scene().find("BtnPlay");
    Input::queue({PointerEvent::Type::Down, Input::kMouse, play});
    engine.frame(1.0f / 60.0f);
    // Shows that the press did register, so the click missing below is due to the hiding.
    EXPECT_TRUE(playButton->getComponent<Button>()->pressed());
    playButton->setActive(false);
    Input::queue({PointerEvent::Type::Up, Input::kMouse, play});
    engine.frame(1.0f / 60.0f);
    // Still the one click from the quick tap above.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ClickListRunsEveryActionInOrder) {
    int unused = 0;
    auto& b = button("ArrowGame", {0.0f, 0.0f}, {200.0f, 200.0f}, unused);
    // Removes the counting action the fixture added, leaving just the ones registered here.
    b.onClick.clear();
    std::vector<std::string> calls;
    b.onClick.add([&] { calls.push_back("BtnSetThisArrow"); });
    // The list grows while it is being run, so running it must neither break on that nor reach the
    // new entry in the same click.
    b.onClick.add([&] {
        calls.push_back("BtnAddMoreArrow");
        // Added while the list runs: runs from the next click on.
        b.onClick.add([&] { calls.push_back("late"); });
    });
    b.onClick.add([&] { calls.push_back("BtnSetThisArrow"); });  // registered twice on purpose
    tap(kCentre);
    EXPECT_EQ(calls, (std::vector<std::string>{"BtnSetThisArrow", "BtnAddMoreArrow", "BtnSetThisArrow"}));
    calls.clear();
    tap(kCentre);
    // The second click adds another "late", which again waits for the next click; that is why one
    // appears here and not two.
    EXPECT_EQ(calls, (std::vector<std::string>{"BtnSetThisArrow", "BtnAddMoreArrow", "BtnSetThisArrow", "late"}));
}

TEST_F(EventSystemTest, SecondFingerTapsAButtonWhileTheFirstAims) {
    int clicks = 0;
    button("BtnPause", {800.0f, 400.0f}, {150.0f, 150.0f}, clicks);
    // The aiming point is over no element, so the first finger holds the primary pointer without
    // touching the UI.
    const glm::vec2 aim = kCentre + glm::vec2(-500.0f, 0.0f);
    Input::queue({PointerEvent::Type::Down, 0, aim});
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(events().isPointerOverUi());

    tap(kCentre + glm::vec2(800.0f, 400.0f), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Input::pointerHeld()) << "the aiming finger is still the primary pointer";
    EXPECT_EQ(Input::pointerId(), 0);
    // The second finger's press and release were elsewhere and must not move the primary position.
    EXPECT_EQ(Input::pointerPosition(), aim);
}

TEST_F(EventSystemTest, SliderFollowsThePointerAcrossItsRect) {
    auto& go = element("MusicSlider", {0.0f, 0.0f}, {1000.0f, 40.0f});
    auto& slider = go.addComponent<Slider>();
    auto& fill = element("Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, &go);
    auto& fr = *fill.getComponent<RectTransform>();
    // Stretched anchors with a zero size delta put the fill's edges exactly on its anchors.
    fr.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    slider.setFillRect(&fr);
    slider.setRange(0.0f, 10.0f);
    std::vector<float> seen;
    // Added after the range is set, so what it records comes from the drag.
    slider.onValueChanged.add([&](float v) { seen.push_back(v); });

    // The slider spans 460 to 1460, so x = 1210 is (1210 - 460) / 1000 = 0.75 of the way, or 7.5
    // in a range of 0 to 10.
    Input::queue({PointerEvent::Type::Down, Input::kMouse, kCentre + glm::vec2(250.0f, 0.0f)});
    engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_NEAR(fr.screenRect().max.x, 460.0f + 750.0f, 1e-3f) << "the fill reaches the value";
    // At x = 60 the pointer is far outside the rect, yet the drag begun on it goes on and gives
    // the low end.
    Input::queue({PointerEvent::Type::Move, Input::kMouse, kCentre + glm::vec2(-900.0f, 0.0f)});
    engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f) << "dragging past the end clamps";
    // The centre would map to 5, but the release does not set a value: the list of changes keeps
    // two entries.
    Input::queue({PointerEvent::Type::Up, Input::kMouse, kCentre});
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 0.0f}));

    slider.setWholeNumbers(true);
    slider.setValue(3.4f);
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    // Comparisons with NaN are false, so an ordinary clamp would let it through; the slider has to
    // turn it into a usable number.
    slider.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
}
