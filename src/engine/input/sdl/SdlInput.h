#pragma once
// Feeds SDL's pointer events to Input. The window loop calls it for every event.
#include <glm/glm.hpp>

union SDL_Event;

namespace eng {

// Queues the pointer event that `e` describes, if it is one, and returns true;
// other events are left alone (false). Mouse positions come in window units and
// finger positions as fractions of the window; both become drawable pixels with
// the origin at the bottom-left. Mouse events that SDL synthesises from touches
// are dropped, so one touch is never counted twice; only the left mouse button
// is a pointer.
bool feedSdlEvent(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize);

}  // namespace eng
