#pragma once
// Game time for the current frame. The engine writes these before each phase;
// game code reads them and writes only `timeScale`.
#include <cstdint>

namespace eng {

struct Time {
    // Scaled seconds since the previous frame: unscaledDeltaTime * timeScale.
    // Inside FixedUpdate it reads as fixedDeltaTime.
    static inline float deltaTime = 0.0f;
    // Wall-clock frame time, capped by the loop; only for what runs while paused.
    static inline float unscaledDeltaTime = 0.0f;
    // Global multiplier of game time; 0 stops every wait, tween and physics step.
    static inline float timeScale = 1.0f;
    // Length of one physics step in game seconds.
    static inline float fixedDeltaTime = 1.0f / 60.0f;
    // Game seconds since the engine started (sum of deltaTime).
    static inline double time = 0.0;
    // Unscaled seconds since the engine started.
    static inline double unscaledTime = 0.0;
    // Frames begun since the engine started (1 during the first frame).
    static inline std::int64_t frameCount = 0;
    // Unscaled seconds of a hit-stop still to run: while it lasts game time
    // stands still (deltaTime 0) without touching timeScale, so a pause that
    // opens or closes meanwhile keeps its own value. Only the engine counts it down.
    static inline float hitStopSeconds = 0.0f;
    // Set while something covers the whole game (a full-screen advertisement):
    // game time stands still (deltaTime 0) without touching timeScale, so a
    // value the game sets meanwhile (a dialog that closes, a reward that
    // resumes the battle) takes effect once the cover goes. Unscaled time runs on.
    static inline bool frozen = false;

    // Holds game time still for the next `seconds` of unscaled time, from the
    // next frame on; a longer stop already running is kept, stops never add up.
    static void hitStop(float seconds) {
        if (seconds > hitStopSeconds) hitStopSeconds = seconds;
    }

    // Back to the values of a fresh start (the engine calls it when it is created).
    static void reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        timeScale = 1.0f;
        fixedDeltaTime = 1.0f / 60.0f;
        time = unscaledTime = 0.0;
        frameCount = 0;
        hitStopSeconds = 0.0f;
        frozen = false;
    }
};

}  // namespace eng
