#include "engine/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// The run being resumed; awaitables record their wait on it. Main thread only.
detail::SequenceRun* gCurrentRun = nullptr;

// A tiny tolerance for summed frame times (120 frames of 1/60 s is 2 s).
constexpr double kTimeEpsilon = 1e-6;

detail::SequenceRun& currentRun() {
    // An awaitable used outside a started sequence is a programming error.
    if (!gCurrentRun) {
        log::error("a sequence waited outside of StartSequence; the wait is ignored");
        static detail::SequenceRun orphan;
        return orphan;
    }
    return *gCurrentRun;
}

void suspendOn(coroutine_handle<> h, detail::SequenceRun::WaitKind kind, double until) {
    auto& run = currentRun();
    run.current = h;
    run.wait = kind;
    run.until = until;
    run.frame = Time::frameCount;
    run.pred = nullptr;
}
}  // namespace

void WaitSeconds::await_suspend(coroutine_handle<> h) const {
    suspendOn(h, detail::SequenceRun::WaitKind::Seconds, Time::time + seconds);
}

void WaitSecondsUnscaled::await_suspend(coroutine_handle<> h) const {
    suspendOn(h, detail::SequenceRun::WaitKind::Unscaled, Time::unscaledTime + seconds);
}

void NextFrame::await_suspend(coroutine_handle<> h) const {
    suspendOn(h, detail::SequenceRun::WaitKind::Frame, 0.0);
}

void WaitUntil::await_suspend(coroutine_handle<> h) const {
    suspendOn(h, detail::SequenceRun::WaitKind::Until, 0.0);
    currentRun().pred = pred;
}

coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // Back to the awaiting sequence; the child's frame is freed by the
        // Sequence temporary in the parent's co_await expression.
        if (p.run) p.run->current = p.parent;
        return p.parent;
    }
    if (p.run) p.run->done = true;
    return noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error("a sequence stopped on an exception: {}", e.what());
    } catch (...) {
        log::error("a sequence stopped on an unknown exception");
    }
    if (run) run->cancelled = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

coroutine_handle<> Sequence::ChildAwaiter::await_suspend(Handle parent) {
    child.promise().parent = parent;
    child.promise().run = parent.promise().run;
    if (child.promise().run) child.promise().run->current = child;
    return child;  // start the child now, in this same frame
}

Scheduler::~Scheduler() { clear(); }

SequenceId Scheduler::start(ObjectId owner, Sequence seq) {
    if (!seq.valid()) return 0;
    auto run = std::make_unique<detail::SequenceRun>();
    run->id = nextId_++;
    run->owner = owner;
    run->root = seq.release();
    run->root.promise().run = run.get();
    run->current = run->root;
    auto* raw = run.get();
    runs_.push_back(std::move(run));
    if (owner.index >= runsOf_.size()) runsOf_.resize(owner.index + 1, 0);
    ++runsOf_[owner.index];
    step(*raw);
    return raw->done || raw->cancelled ? 0 : raw->id;
}

void Scheduler::step(detail::SequenceRun& run) {
    auto* previous = gCurrentRun;
    gCurrentRun = &run;
    run.running = true;
    run.current.resume();
    run.running = false;
    gCurrentRun = previous;
}

void Scheduler::stop(SequenceId id) {
    for (auto& run : runs_)
        if (run->id == id) run->cancelled = true;
}

void Scheduler::stopAll(ObjectId owner) {
    if (owner.index >= runsOf_.size() || runsOf_[owner.index] == 0) return;
    for (auto& run : runs_)
        if (run->owner == owner) run->cancelled = true;
}

void Scheduler::resume() {
    using Kind = detail::SequenceRun::WaitKind;
    // Sequences started during this loop are appended and not visited: they
    // already ran to their first wait, which cannot end in this frame.
    const std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto& run = *runs_[i];
        if (run.done || run.cancelled || run.running) continue;
        // Owner 0 is the scene itself (delayed destroys); any other owner must live.
        if (run.owner.index != 0 && !detail::resolve(run.owner)) {
            run.cancelled = true;
            continue;
        }
        if (run.frame >= Time::frameCount) continue;
        bool ready = false;
        switch (run.wait) {
            case Kind::Start:
            case Kind::Frame: ready = true; break;
            case Kind::Seconds: ready = Time::time + kTimeEpsilon >= run.until; break;
            case Kind::Unscaled: ready = Time::unscaledTime + kTimeEpsilon >= run.until; break;
            case Kind::Until: ready = !run.pred || run.pred(); break;
        }
        if (ready) step(run);
    }
    sweep();
}

void Scheduler::sweep() {
    auto finished = [](const std::unique_ptr<detail::SequenceRun>& r) {
        return (r->done || r->cancelled) && !r->running;
    };
    // Move the finished runs out first: destroying a frame may run destructors
    // that start or stop other sequences.
    std::vector<std::unique_ptr<detail::SequenceRun>> dead;
    for (auto& r : runs_)
        if (finished(r)) {
            --runsOf_[r->owner.index];
            dead.push_back(std::move(r));
        }
    runs_.erase(std::remove(runs_.begin(), runs_.end(), nullptr), runs_.end());
    for (auto& r : dead) r->root.destroy();
}

void Scheduler::clear() {
    for (auto& r : runs_) r->cancelled = true;
    sweep();
}

bool Scheduler::isRunning(SequenceId id) const {
    for (const auto& r : runs_)
        if (r->id == id) return !r->done && !r->cancelled;
    return false;
}

std::size_t Scheduler::count() const {
    std::size_t n = 0;
    for (const auto& r : runs_)
        if (!r->done && !r->cancelled) ++n;
    return n;
}

}  // namespace eng
