#pragma once
// App: the SDL2 application loop and its lifecycle.
//
// Each turn of the loop reads SDL's events (pointer input into Input, the back
// key, resizes, quit), then steps one engine frame of the measured wall-clock
// time (the engine caps it, so a stall never steps minutes of game time) and
// presents it.
//
// Lifecycle: losing focus, being minimised or going to the background suspends
// the run: no frames are stepped, so game time stands still, and the sound
// device is paused. This is handled in an SDL event filter, because a phone may
// give the process no time after SDL_APP_WILLENTERBACKGROUND; the filter may run
// on a thread of the OS, so it only sets flags and pauses the device (both safe
// from any thread). The game's save hook runs on the main thread: at once when
// the filter runs there (desktop), else at the next turn of the loop.
#include <SDL_events.h>
#include <SDL_thread.h>

#include <atomic>
#include <functional>
#include <optional>

#include <glm/glm.hpp>


namespace eng {

class Engine;
class Renderer;
class Window;

struct AppHooks {
    // Saves what must survive the process being killed in the background. Main thread.
    std::function<void()> save;
    // Escape or the phone's back button: close the open dialog, else pause, else go back.
    std::function<void()> back;
};

class App {
public:
    // `window` may be null (tests drive the loop without one); the renderer
    // draws at the end of each engine frame.
    App(Engine& engine, Window* window, Renderer& renderer, AppHooks hooks = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs until the window is closed; returns the process exit code.
    int run();
    // One turn of the loop at `nowSeconds` on a monotonic clock: events, then a
    // frame unless suspended. False once a quit was asked for.
    bool tick(double nowSeconds);

    // No frames step and the sound device is paused.
    [[nodiscard]] bool suspended() const { return !focused_.load() || background_.load(); }
    void requestQuit() { quit_ = true; }

private:
    static int filter(void* self, SDL_Event* e);
    void lifecycle(const SDL_Event& e);
    void updateSuspension();
    void handle(const SDL_Event& e);
    void runSave();
    // Saves now on the main thread, else marks the save for the next turn.
    void requestSave();
    [[nodiscard]] glm::ivec2 windowSize() const;
    [[nodiscard]] glm::ivec2 drawableSize() const;

    Engine& engine_;
    Window* window_;
    AppHooks hooks_;
    SDL_threadID mainThread_;
    std::atomic<bool> focused_{true};
    std::atomic<bool> background_{false};
    std::atomic<bool> wasSuspended_{false};
    std::atomic<bool> savePending_{false};
    bool quit_ = false;
    std::optional<double> lastTick_;
};

}  // namespace eng
