// The application loop's lifecycle and input, driven by SDL events pushed the
// way the system pushes them, with no window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>

#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"
#include "engine/runtime/App.h"
#include "engine/render/Renderer.h"
#include "engine/input/Input.h"
#include "support/AudioTestKit.h"

using namespace eng;
using testsupport::heard;
using testsupport::LoopbackDevice;

namespace {

constexpr double kFrame = 1.0 / 60.0;

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// SDL_PushEvent returns 1 once the event is queued, 0 if a filter dropped it and a negative number
// on error, so both failures are caught here. It copies the event, which makes the address of the
// parameter good enough. A failed ASSERT leaves just this function; the calling test goes on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// A running loop with music playing; the device outlives the engine.
struct Loop {
    // Members are destroyed in reverse order, so app goes first, while the engine and renderer it
    // was given still exist, and device goes last. Keep this order when adding members.
    LoopbackDevice device;
    Engine engine;
    NullRenderer renderer;
    int saves = 0, backs = 0;
    // The callbacks hold this, so a Loop must stay where it was built and not be copied or moved.
    App app{engine, nullptr, renderer, {.save = [this] { ++saves; }, .back = [this] { ++backs; }}};
    double now = 100.0;
    Loop() {
        // SDL's queue belongs to the process, so events left over from an earlier test would
        // otherwise arrive in this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        (void)device->play(testsupport::sineClip(30.0), {.loop = true});
        // Each test starts from a loop already in step: now is 100 + 3/60 = 100.05 here.
        ticks(3);
    }
    void ticks(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            now += dt;
            app.tick(now);
        }
    }
};

}  // namespace

TEST(AppLifecycle, LeavingPausesGameTimeAndSoundAndComingBackResumes) {
    struct Case {
        const char* what;
        SDL_Event leave, back;
    };
    const Case cases[] = {
        {"focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimise", windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"background", appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh loop per case starts saves at 0 and carries no suspension over from the case
        // before.
        Loop loop;
        ASSERT_GT(heard(*loop.device), 0.05);
        push(c.leave);
        // Handled as the event arrives, before the loop turns again.
        EXPECT_TRUE(loop.app.suspended());
        EXPECT_TRUE(loop.device->paused());
        EXPECT_EQ(loop.saves, 1) << "nothing was saved on the way out";

        // Time is static and outlives each Loop, so the checks compare with this snapshot instead
        // of with zero.
        const double gameTime = Time::time;
        const auto frames = Time::frameCount;
        loop.ticks(120);  // two seconds away
        EXPECT_EQ(Time::time, gameTime) << "game time moved while away";
        EXPECT_EQ(Time::frameCount, frames);
        EXPECT_EQ(heard(*loop.device), 0.0) << "sound went on while away";

        push(c.back);
        EXPECT_FALSE(loop.device->paused());
        // The clock passed to tick ran on by two seconds during the absence. A loop still
        // measuring from its last active frame would step far more than kFrame here.
        loop.ticks(1);
        EXPECT_GT(Time::time, gameTime);
        EXPECT_LE(Time::time - gameTime, kFrame + 1e-6) << "the time away was stepped as game time";
        EXPECT_GT(heard(*loop.device), 0.05);
        EXPECT_EQ(loop.saves, 1);
    }
}

TEST(AppLifecycle, BackgroundFromAnotherThreadPausesAtOnceAndSavesOnTheMainThread) {
    Loop loop;
    std::thread::id savedOn;
    int saves = 0;
    // A second App on the same engine, with its own save counter apart from loop.saves.
    App app{loop.engine, nullptr, loop.renderer, {.save = [&] { ++saves; savedOn = std::this_thread::get_id(); }, .back = nullptr}};
    std::thread os([] { push(appEvent(SDL_APP_WILLENTERBACKGROUND)); });
    // The join ends the other thread before the checks, so the plain saves counter is read without
    // a race. No tick has run yet, so the pause must come from the push itself.
    os.join();
    EXPECT_TRUE(loop.device->paused()) << "the sound must stop before the system freezes the process";
    EXPECT_EQ(saves, 0) << "game code ran on the system's thread";
    app.tick(loop.now + 1.0);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(savedOn, std::this_thread::get_id());
}

TEST(AppLoop, AStallStepsAtMostATenthOfASecond) {
    Loop loop;
    const double before = Time::time;
    loop.ticks(1, 5.0);  // the machine froze for five seconds
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(Time::time - before, 0.1, 1e-6);
    // This tick is 1/60 s after the late one, so the 4.9 s cut from the stall must not be paid
    // back in later frames.
    loop.ticks(1);
    EXPECT_NEAR(Time::unscaledDeltaTime, kFrame, 1e-4) << "frames after a stall are measured as usual";
}

TEST(AppLoop, BackKeysAskForBackAndQuitSaves) {
    Loop loop;
    push(key(SDLK_ESCAPE));
    push(key(SDLK_AC_BACK));
    push(key(SDLK_ESCAPE, /*repeat=*/true));
    push(key(SDLK_SPACE));
    // All four keys are handled in one tick. Escape and AC_BACK count one each, the held-key
    // repeat and the space bar none, which makes 2.
    loop.ticks(1);
    EXPECT_EQ(loop.backs, 2);
    push(appEvent(SDL_QUIT));
    // A false return is how tick tells its caller to leave the loop.
    EXPECT_FALSE(loop.app.tick(loop.now + kFrame));
    EXPECT_EQ(loop.saves, 1);
}

TEST(AppInput, ATouchReachesInputOnceThroughTheLoop) {
    // Through the loop into Input: a finger and the mouse press SDL makes of it.
    Loop loop;
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 1;
    // SDL gives finger positions as fractions of the window, so 0.5 is the middle on both axes.
    down.tfinger.x = down.tfinger.y = 0.5f;
    push(down);
    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONDOWN;
    // This id is SDL's mark for mouse events it derives from touches, and the one thing here that
    // tells the press from a real click.
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    push(fake);
    loop.ticks(1);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_NE(Input::pointerId(), Input::kMouse) << "the press came from the mouse SDL made up";
}
