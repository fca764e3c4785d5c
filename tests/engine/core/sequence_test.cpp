// Timed sequences: waits in game time, ownership, nesting and stopping.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

struct Host : Behaviour {};

// The wait comes first, so the counter stays 0 until it ends. The reference is held across the
// wait, so the int must still exist when the sequence resumes.
Sequence countAfter(int& counter, float seconds) {
    co_await WaitSeconds{seconds};
    ++counter;
}

// Counts before it waits: one tick at the start, then one for each frame that resumes it. It never
// returns, so only a stop or the end of its owner takes it out.
Sequence tickEveryFrame(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame{};
    }
}

Host& makeHost(Engine& e, const char* name = "host") { return e.scene().createObject(name).addComponent<Host>(); }

}  // namespace

TEST(Sequences, RunAtOnceUpToTheFirstWait) {
    Engine engine;
    // Starts its sequence from inside a frame, in its first Update.
    struct Starter : Behaviour {
        int ticks = 0;
        void Start() override { StartSequence(tickEveryFrame(ticks)); }
    };
    auto& host = engine.scene().createObject("starter").addComponent<Starter>();
    engine.runFrames(1);
    EXPECT_EQ(host.ticks, 1) << "the body runs at once, and the wait does not end in the frame it began";
    engine.runFrames(3);
    EXPECT_EQ(host.ticks, 4);

    // Begun between frames, a wait ends in the very next frame.
    int outside = 0;
    host.StartSequence(tickEveryFrame(outside));
    EXPECT_EQ(outside, 1);
    engine.runFrames(1);
    EXPECT_EQ(outside, 2);
}

TEST(Sequences, WaitSecondsEndsOnTheFrameItsTimeIsReached) {
    // (seconds, frames of 1/60 s after which the counter must have moved)
    struct Case {
        float seconds;
        int framesBefore, framesAfter;
    };
    // At 1/60 s a frame, 2.0 s is 120 frames: still 0 after 119, 1 after 120. Zero, negative and
    // sub-frame waits still cost one frame, so with framesBefore 0 the counter must not move
    // inside StartSequence.
    const Case cases[] = {{2.0f, 119, 120}, {0.5f, 29, 30}, {0.0f, 0, 1}, {-1.0f, 0, 1}, {0.001f, 0, 1}};
    for (const auto& c : cases) {
        Engine engine;
        auto& host = makeHost(engine);
        int counter = 0;
        host.StartSequence(countAfter(counter, c.seconds));
        engine.runFrames(c.framesBefore);
        EXPECT_EQ(counter, 0) << c.seconds << " s ended early";
        engine.runFrames(c.framesAfter - c.framesBefore);
        EXPECT_EQ(counter, 1) << c.seconds << " s did not end on time";
    }
}

TEST(Sequences, AWaitAtTimeScaleZeroNeverEnds) {
    Engine engine;
    auto& host = makeHost(engine);
    int counter = 0;
    int realtime = 0;
    // C++ has no local functions, so a static member holds the coroutine.
    struct Unscaled {
        static Sequence run(int& n) {
            co_await WaitSecondsUnscaled{0.5f};
            ++n;
        }
    };
    host.StartSequence(countAfter(counter, 0.1f));
    host.StartSequence(Unscaled::run(realtime));
    Time::timeScale = 0.0f;
    // 600 frames are 10 s of unscaled time, far past the 0.5 s wait, while scaled time gains
    // nothing.
    engine.runFrames(600);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(realtime, 1) << "unscaled waits run while paused";
    // timeScale is static and outlives this engine, so it must go back to 1 for later tests as
    // well as for the wait below.
    Time::timeScale = 1.0f;
    // 0.1 s is 6 frames; the seventh leaves room for float rounding.
    engine.runFrames(7);
    EXPECT_EQ(counter, 1);
}

TEST(Sequences, EndWithTheirOwner) {
    Engine engine;
    auto& host = makeHost(engine);
    auto& runner = makeHost(engine, "runner");
    int hostTicks = 0, runnerTicks = 0;
    host.StartSequence(tickEveryFrame(hostTicks));
    // A sequence started on another behaviour belongs to that one.
    runner.StartSequence(tickEveryFrame(runnerTicks));
    engine.runFrames(2);
    // Destruction is deferred: 1 tick at the start, 2 from the frames above and 1 from the next
    // frame make 4. The runner gets all five frames, 1 + 2 + 5 = 8.
    Destroy(host.gameObject());
    engine.runFrames(5);
    // The owner lives to the end of the frame after Destroy, and not one frame more.
    EXPECT_EQ(hostTicks, 4) << "the destroyed owner's sequence went on";
    EXPECT_EQ(runnerTicks, 8);
    EXPECT_EQ(engine.scene().scheduler().count(), 1u);
}

TEST(Sequences, EndWhenTheirObjectIsDeactivated) {
    Engine engine;
    auto& host = makeHost(engine);
    int ticks = 0;
    host.StartSequence(tickEveryFrame(ticks));
    host.gameObject().setActive(false);
    engine.runFrames(3);
    // Reactivating does not revive the ended sequence, so ticks keeps its single count from the
    // start.
    host.gameObject().setActive(true);
    engine.runFrames(3);
    EXPECT_EQ(ticks, 1);
    // Once active again, new sequences run as usual.
    host.StartSequence(tickEveryFrame(ticks));
    engine.runFrames(2);
    // 1 from before, 1 at the new start and 2 frames.
    EXPECT_EQ(ticks, 4);
}

TEST(Sequences, NestedSequencesRunToTheirEndFirst) {
    Engine engine;
    auto& host = makeHost(engine);
    std::vector<int> order;
    struct Steps {
        static Sequence inner(std::vector<int>& o) {
            o.push_back(2);
            co_await WaitSeconds{0.1f};
            o.push_back(3);
        }
        static Sequence outer(std::vector<int>& o) {
            o.push_back(1);
            // The inner body runs at once up to its own wait, so 1 and 2 are both there before any
            // frame.
            co_await inner(o);
            o.push_back(4);
            // Already true when reached, as o holds four entries, yet the wait still lasts until
            // the next frame.
            co_await WaitUntil{[&o] { return o.size() >= 4; }};
            o.push_back(5);
        }
    };
    host.StartSequence(Steps::outer(order));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // 0.1 s is 6 frames; the outer sequence resumes in the same frame the inner one ends, adding 3
    // and 4 together.
    engine.runFrames(6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    engine.runFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(engine.scene().scheduler().count(), 0u);
}

TEST(Sequences, StopAndInvoke) {
    Engine engine;
    auto& host = makeHost(engine);
    int ticks = 0, called = 0;
    SequenceId id = host.StartSequence(tickEveryFrame(ticks));
    engine.runFrames(2);
    host.StopSequence(id);
    engine.runFrames(2);
    EXPECT_EQ(ticks, 3);

    host.Invoke(0.25f, [&] { ++called; });
    // Adding 1 and 10 makes 11 only if each call ran exactly once. 0.25 s is 15 frames: none after
    // 14, both by 16.
    host.Invoke(0.25f, [&] { called += 10; });
    engine.runFrames(14);
    EXPECT_EQ(called, 0);
    engine.runFrames(2);
    EXPECT_EQ(called, 11);
    host.Invoke(0.1f, [&] { ++called; });
    host.CancelInvoke();
    engine.runFrames(20);
    EXPECT_EQ(called, 11);
}

TEST(Sequences, StartOnAnInactiveObjectIsRefused) {
    Engine engine;
    auto& host = makeHost(engine);
    host.gameObject().setActive(false);
    int ticks = 0;
    // Id 0 means refused. The body has not run at all, so creating a Sequence executes nothing
    // until it is started.
    EXPECT_EQ(host.StartSequence(tickEveryFrame(ticks)), 0u);
    EXPECT_EQ(ticks, 0);
}
