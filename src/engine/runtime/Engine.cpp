#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
Engine* gCurrent = nullptr;
// At most this many physics steps in one frame; the frame cap keeps it reachable.
constexpr int kMaxFixedSteps = 8;
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
    log::init();
    Time::reset();
    Time::fixedDeltaTime = config_.fixedDeltaTime;
    Random::seed(config_.seed);
    Input::reset();
    gCurrent = this;
    SceneManager::bind(&scene_);
}

Engine::~Engine() {
    if (gCurrent == this) {
        SceneManager::bind(nullptr);
        gCurrent = nullptr;
    }
}

Engine* Engine::current() { return gCurrent; }

void Engine::post(std::function<void()> task) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void Engine::runPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& t : tasks) t();
}

void Engine::frame(float frameSeconds) {
    gCurrent = this;
    // Counted at the start, so work begun between frames (tests, start-up) is
    // told apart from work begun inside a frame: a wait never ends in the frame
    // it began in, but one begun between frames ends in the next frame.
    ++Time::frameCount;
    const float dt = std::clamp(frameSeconds, 0.0f, config_.maxFrameSeconds);
    Time::unscaledDeltaTime = dt;
    // A hit-stop takes its part of the frame out of game time, to the
    // microsecond: what it holds still resumes exactly where it stood.
    // A frozen game (covered by an overlay) keeps its hit-stop for later.
    const float held = Time::frozen ? 0.0f : std::min(dt, Time::hitStopSeconds);
    Time::hitStopSeconds -= held;
    // A rounding crumb left of a stop of whole frames would make the next
    // frame a hair short of a physics step and drop that step.
    if (Time::hitStopSeconds < 1e-6f) Time::hitStopSeconds = 0.0f;
    Time::deltaTime = Time::frozen ? 0.0f : (dt - held) * std::max(Time::timeScale, 0.0f);
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;

    runPosted();          // work handed over from other threads
    Input::beginFrame();  // one input state for the whole frame
    scene_.inputUpdate();  // UI taps, on the input just applied, before any game code

    // Fixed steps consume game time, so time scale 0 stops physics too.
    fixedAccumulator_ += Time::deltaTime;
    const float scaled = Time::deltaTime;
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < kMaxFixedSteps; ++steps) {
        Time::deltaTime = Time::fixedDeltaTime;
        scene_.fixedUpdate(Time::fixedDeltaTime);
        fixedAccumulator_ -= Time::fixedDeltaTime;
    }
    // Time dropped by the step cap is not owed to later frames.
    fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(Time::fixedDeltaTime));
    Time::deltaTime = scaled;

    scene_.update();
    scene_.resumeSequences();        // after Update, as waits are checked once per frame
    scene_.preLateUpdate(scaled);    // animation poses, before LateUpdate may bend bones
    scene_.lateUpdate();
    scene_.postLateUpdate(scaled);   // tweens
    scene_.flushDestroyed();         // destruction last, so the whole frame saw the objects
    SceneManager::applyPendingLoad();  // a load replaces what is left, after destruction
    if (renderer_) renderer_->render(scene_);
    // Sound runs on real time, not game time: a paused battle keeps its music.
    if (AudioDevice* audio = AudioDevice::current()) audio->advance(dt);
}

void Engine::runFrames(int count, float frameSeconds) {
    for (int i = 0; i < count; ++i) frame(frameSeconds);
}

void Engine::runSeconds(float seconds, float frameSeconds) {
    double elapsed = 0.0;
    while (elapsed + 1e-9 < seconds) {
        frame(frameSeconds);
        elapsed += std::min(frameSeconds, config_.maxFrameSeconds);
    }
}

bool Engine::runUntil(const std::function<bool()>& done, int maxFrames, float frameSeconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frame(frameSeconds);
    }
    return done();
}

}  // namespace eng
