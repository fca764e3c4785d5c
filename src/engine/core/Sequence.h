#pragma once
// Timed sequences: C++20 coroutines that run across frames.
//
//   Sequence IeHitTower() {
//       while (true) { co_await WaitSeconds{2.0f}; hit(); }
//   }
//   StartSequence(IeHitTower());
//
// A sequence runs at once up to its first wait, then resumes in the scene's
// resume phase (after Update, before LateUpdate). It is owned by the behaviour
// whose StartSequence started it and ends when that owner is destroyed or its
// object is deactivated. Awaiting another Sequence runs it to its end first.
// Waits are in game time: at time scale 0 a WaitSeconds never ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace eng {

class Sequence;

namespace detail {
struct SequenceRun;
}

// Resumes once at least `seconds` of game time have passed, and never in the
// frame in which it started (a wait of 0 or less resumes next frame).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Like WaitSeconds, on unscaled time: for what must run while the game is paused.
struct WaitSecondsUnscaled {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's resume phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first resume phase, from the next frame on, in which `pred` is true.
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

class Sequence {
public:
    struct promise_type {
        Sequence get_return_object() {
            return Sequence(coroutine_handle<promise_type>::from_promise(*this));
        }
        suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            coroutine_handle<> await_suspend(coroutine_handle<promise_type> h) noexcept;
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        coroutine_handle<promise_type> parent;  // the sequence awaiting this one
        detail::SequenceRun* run = nullptr;          // the scheduler entry running it
    };
    using Handle = coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    [[nodiscard]] bool valid() const { return static_cast<bool>(h_); }

    // `co_await child()` inside a sequence: runs the child in the same run.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        coroutine_handle<> await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{h_}; }

    // Hands the frame over to a scheduler.
    [[nodiscard]] Handle release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies one started sequence, to stop it. Zero is none.
using SequenceId = std::uint64_t;

namespace detail {

struct SequenceRun {
    enum class WaitKind { Start, Frame, Seconds, Unscaled, Until };
    SequenceId id = 0;
    ObjectId owner;  // the behaviour that started it
    Sequence::Handle root;
    coroutine_handle<> current;  // the innermost frame, suspended at a wait
    WaitKind wait = WaitKind::Start;
    double until = 0.0;
    std::int64_t frame = 0;  // frame in which the current wait began
    std::function<bool()> pred;
    bool done = false;       // ran to its end
    bool cancelled = false;  // stopped; never resumed again
    bool running = false;    // inside resume(): its frames must not be destroyed now
};

}  // namespace detail

// Runs the sequences of one scene. Main thread only.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts `seq` owned by `owner` and runs it to its first wait. Returns 0 when
    // the sequence finished at once (or was empty).
    SequenceId start(ObjectId owner, Sequence seq);
    // Stops one sequence; its frame is destroyed as soon as it is not running.
    void stop(SequenceId id);
    // Stops every sequence of `owner`.
    void stopAll(ObjectId owner);
    // Resumes every sequence whose wait is over (the resume phase of the frame).
    void resume();
    // Destroys the frames of finished and stopped sequences.
    void sweep();
    // Drops every sequence at once (the scene is going away).
    void clear();

    [[nodiscard]] bool isRunning(SequenceId id) const;
    [[nodiscard]] std::size_t count() const;

private:
    void step(detail::SequenceRun& run);
    std::vector<std::unique_ptr<detail::SequenceRun>> runs_;
    // By owner slot: how many of runs_ it owns, so that stopping the sequences
    // of an owner that has none (most behaviours of an object switched off)
    // needs no walk over every sequence.
    std::vector<std::uint32_t> runsOf_;
    SequenceId nextId_ = 1;
};

}  // namespace eng
