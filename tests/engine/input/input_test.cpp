// Input: the primary pointer through multi-touch frames, touch phases, SDL events.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/sdl/SdlInput.h"

using namespace eng;
using Type = PointerEvent::Type;

namespace {
struct InputTest : ::testing::Test {
    InputTest() { Input::reset(); }
    ~InputTest() override { Input::reset(); }
    static void frame(std::initializer_list<PointerEvent> events) {
        for (const auto& e : events) Input::queue(e);
        Input::beginFrame();
    }
};
}  // namespace

TEST_F(InputTest, PrimaryPointerIgnoresTheOtherFingersOfAMultiTouch) {
    // Two fingers land in the same frame: the first one is the primary pointer.
    frame({{Type::Down, 4, {100, 200}}, {Type::Down, 9, {800, 300}}});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerId(), 4);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 200));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touch(1).fingerId, 9);
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Began);

    // The second finger moves and lifts: the primary pointer neither moves nor releases.
    frame({{Type::Move, 9, {850, 320}}});
    EXPECT_FALSE(Input::pointerDown()) << "down only in the frame it happened";
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 200));
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touch(1).deltaPosition, glm::vec2(50, 20));
    frame({{Type::Up, 9, {850, 320}}, {Type::Move, 4, {100, 260}}});
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 260));
    EXPECT_EQ(Input::touch(1).phase, TouchPhase::Ended);

    // A new finger while the primary is still down is not a second press either.
    frame({{Type::Down, 11, {500, 500}}});
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_EQ(Input::touchCount(), 2) << "the lifted finger is gone, the new one is there";

    frame({{Type::Up, 4, {100, 270}}});
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(100, 270));
    // With the primary up, the finger still held does not become primary mid-touch.
    frame({{Type::Move, 11, {520, 500}}});
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerDown());
}

TEST_F(InputTest, AQuickTapInsideOneFrameIsBothDownAndUp) {
    frame({{Type::Down, 1, {10, 10}}, {Type::Up, 1, {10, 10}}});
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::touch(0).began);
    EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
    frame({});
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlEventsBecomeBottomLeftPixelsAndTouchesCountOnce) {
    const glm::ivec2 window{640, 360}, drawable{1280, 720};  // a high-density screen
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;  // from the top
    EXPECT_TRUE(feedSdlEvent(e, window, drawable));
    // SDL's copy of the same touch as a mouse press is dropped.
    SDL_Event synth{};
    synth.type = SDL_MOUSEBUTTONDOWN;
    synth.button.which = SDL_TOUCH_MOUSEID;
    synth.button.button = SDL_BUTTON_LEFT;
    synth.button.x = 160;
    synth.button.y = 90;
    EXPECT_FALSE(feedSdlEvent(synth, window, drawable));
    synth.type = SDL_MOUSEMOTION;
    synth.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(feedSdlEvent(synth, window, drawable));
    Input::beginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(320, 540));
    EXPECT_FALSE(Input::mouseDown());

    // A real mouse, in window units scaled to the drawable; the right button is no pointer.
    Input::reset();
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = 0;
    m.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(feedSdlEvent(m, window, drawable));
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 60;
    EXPECT_TRUE(feedSdlEvent(m, window, drawable));
    Input::beginFrame();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerId(), Input::kMouse);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(200, 600));
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(feedSdlEvent(other, window, drawable));
}
