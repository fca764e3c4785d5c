#pragma once
// Engine: owns the run's Scene and steps whole frames. No wall clock is read
// here: the caller passes each frame's time (the SDL loop measures it, tests and
// the headless runner pass a fixed step), so the same input replays the same run.
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Scene.h"

namespace eng {

class Renderer;

struct EngineConfig {
    // Longest frame time stepped at once: a stall never steps minutes of game time.
    float maxFrameSeconds = 0.1f;
    // Length of one physics step in game seconds.
    float fixedDeltaTime = 1.0f / 60.0f;
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame is running or that was created last; nullptr if none.
    [[nodiscard]] static Engine* current();

    [[nodiscard]] Scene& scene() { return scene_; }
    // Draws at the end of each frame; nullptr (the default) draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    [[nodiscard]] Renderer* renderer() const { return renderer_; }

    // One frame of `frameSeconds` of unscaled time (capped at maxFrameSeconds).
    void frame(float frameSeconds);
    // `count` frames of `frameSeconds` each.
    void runFrames(int count, float frameSeconds = 1.0f / 60.0f);
    // Frames until `seconds` of unscaled time have passed.
    void runSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);
    // Frames until `done` is true or `maxFrames` ran; returns whether it became true.
    bool runUntil(const std::function<bool()>& done, int maxFrames, float frameSeconds = 1.0f / 60.0f);

    // Queues work from any thread (the ad service's callbacks); it runs on the main
    // thread at the start of the next frame, in order.
    void post(std::function<void()> task);

    [[nodiscard]] const EngineConfig& config() const { return config_; }

private:
    void runPosted();

    EngineConfig config_;
    Scene scene_;
    Renderer* renderer_ = nullptr;
    double fixedAccumulator_ = 0.0;
    std::mutex postedMutex_;  // the one lock: posts come from other threads
    std::vector<std::function<void()>> posted_;
};

}  // namespace eng
