/*
 * Translates SDL mouse and finger events into PointerEvents and queues them, so Input's visible
 * state does not change until its next beginFrame(). Mouse positions pass through fromWindow and
 * finger positions through fromFraction, which gives both the same pixel space.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace eng {

namespace {

glm::vec2 fromWindow(float x, float y, glm::ivec2 window, glm::ivec2 drawable) {
    // With a window 800 wide and a drawable 1600 wide, sx is 2 and x = 100 becomes 200. An empty
    // window falls back to 1 to avoid dividing by zero.
    const float sx = window.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(window.x) : 1.0f;
    const float sy = window.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(window.y) : 1.0f;
    // SDL's y grows downward, so it is scaled first and then flipped: y = 150 at scale 2 in a 1200
    // high drawable gives 900.
    return {x * sx, static_cast<float>(drawable.y) - y * sy};
}

glm::vec2 fromFraction(float x, float y, glm::ivec2 drawable) {
    return {x * static_cast<float>(drawable.x), (1.0f - y) * static_cast<float>(drawable.y)};
}

// SDL finger ids are 64-bit and arbitrary; keep them apart from the mouse's -1.
int fingerOf(SDL_FingerID id) { return static_cast<int>(static_cast<std::uint64_t>(id) & 0x7fffffff); }

}  // namespace

bool feedSdlEvent(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    using Type = PointerEvent::Type;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            Input::queue({e.type == SDL_MOUSEBUTTONDOWN ? Type::Down : Type::Up, Input::kMouse,
                          fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize,
                                     drawableSize)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Input::queue({Type::Move, Input::kMouse,
                          fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowSize,
                                     drawableSize)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Cancel is not produced here, so touches fed from SDL finish as Ended.
            const Type type = e.type == SDL_FINGERDOWN ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
            Input::queue({type, fingerOf(e.tfinger.fingerId), fromFraction(e.tfinger.x, e.tfinger.y, drawableSize)});
            return true;
        }
        default: return false;
    }
}

}  // namespace eng
