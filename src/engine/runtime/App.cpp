/*
 * Drives the frame loop and reacts to the application losing or regaining the foreground. Events
 * arrive by two paths: the watch sees them while they are being pushed, perhaps on another thread,
 * and updates the suspension state, while tick drains the same events from the queue for quitting,
 * resizing, the back key and input. Going into suspension pauses the audio and asks for a save,
 * and tick then draws no frames until the state flips back. Save requests made off the main thread
 * wait in savePending_ for the next tick.
 */
#include "engine/runtime/App.h"

#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/platform/sdl/Window.h"

namespace eng {

// --- the loop -------------------------------------------------------------------

App::App(Engine& engine, Window* window, Renderer& renderer, AppHooks hooks)
    : engine_(engine), window_(window), hooks_(std::move(hooks)), mainThread_(SDL_ThreadID()) {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    engine_.setRenderer(&renderer);
    // Without a window this reads Screen's own values back, so a size set beforehand survives.
    const glm::ivec2 size = drawableSize();
    Screen::width = size.x;
    Screen::height = size.y;
    // A watch, not SDL_SetEventFilter: it sees every event as it is pushed (on
    // the pushing thread) and leaves the one filter slot to others.
    SDL_AddEventWatch(&App::filter, this);
}

App::~App() {
    // The watch holds a raw pointer to this object, so it goes before the members it touches are
    // destroyed.
    SDL_DelEventWatch(&App::filter, this);
    engine_.setRenderer(nullptr);
    // Nothing stays paused for whoever uses the device next.
    if (wasSuspended_.load())
        if (AudioDevice* audio = AudioDevice::current()) audio->resume();
    // Balances the constructor's init; SDL counts the users of a subsystem.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int App::filter(void* self, SDL_Event* e) {
    static_cast<App*>(self)->lifecycle(*e);
    return 1;  // the event still goes into the queue
}

void App::lifecycle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        case SDL_APP_TERMINATING: requestSave(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: background_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: background_ = false; break;
                default: break;
            }
            break;
        default: return;
    }
    updateSuspension();
}

void App::updateSuspension() {
    const bool now = suspended();
    // The exchange lets just one caller act on a flip: when WILLENTERBACKGROUND has already
    // suspended, the DIDENTERBACKGROUND after it finds true and neither pauses nor saves again.
    const bool was = wasSuspended_.exchange(now);
    if (now == was) return;
    AudioDevice* audio = AudioDevice::current();
    if (now) {
        if (audio) audio->pause();
        requestSave();
    } else if (audio) {
        audio->resume();
    }
}

void App::requestSave() {
    // The game's code is main-thread only; from another thread it waits.
    if (SDL_ThreadID() == mainThread_)
        runSave();
    else
        savePending_ = true;
}

void App::runSave() {
    // Cleared before the hook runs, so a request from another thread during the save stays pending
    // for the next tick.
    savePending_ = false;
    if (hooks_.save) hooks_.save();
}

void App::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding the key goes back one step, not many.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && hooks_.back)
                hooks_.back();
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const glm::ivec2 size = drawableSize();
                Screen::width = size.x;
                Screen::height = size.y;
            }
            return;
        default:
            (void)feedSdlEvent(e, windowSize(), drawableSize());
            return;
    }
}

bool App::tick(double nowSeconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Comes before the suspension check, so that a save asked for on the way to the background is
    // not held up until the return.
    if (savePending_.load()) runSave();
    if (quit_) {
        runSave();
        return false;
    }
    if (suspended()) {
        // The time spent away is not game time: the next frame starts afresh.
        lastTick_.reset();
        return true;
    }
    // Ticks at 10.000 and 10.016 s give 0.016; the first tick, or the first after a suspension,
    // has no predecessor and uses the fixed step.
    const double dt = lastTick_ ? nowSeconds - *lastTick_ : engine_.config().fixedDeltaTime;
    lastTick_ = nowSeconds;
    engine_.frame(static_cast<float>(dt));  // the engine caps a long frame
    if (window_) window_->swap();
    return true;
}

int App::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    log::info("running; close the window to quit");
    // Given a null event, the wait leaves what woke it in the queue for the next tick to handle.
    while (tick(now()))
        if (suspended()) SDL_WaitEventTimeout(nullptr, 100);  // asleep until something happens
    return 0;
}

glm::ivec2 App::windowSize() const { return window_ ? window_->windowSize() : glm::ivec2(Screen::width, Screen::height); }

glm::ivec2 App::drawableSize() const {
    return window_ ? window_->drawableSize() : glm::ivec2(Screen::width, Screen::height);
}

}  // namespace eng
