/*
 * Turns queued pointer events into one steady state for each frame. Events wait in a static queue
 * until beginFrame() clears the previous frame's press and release flags, ages the touch list and
 * replays the queue in arrival order. For each event apply() first updates the mouse or the touch
 * list, then decides separately whether the event also drives the primary pointer.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

void Input::queue(const PointerEvent& e) { queue_.push_back(e); }

void Input::reset() {
    queue_.clear();
    touches_.clear();
    down_ = held_ = up_ = false;
    position_ = {0.0f, 0.0f};
    primary_ = kMouse;
    primaryActive_ = false;
    mouseDown_ = mouseHeld_ = mouseUp_ = false;
    mousePosition_ = {0.0f, 0.0f};
}

void Input::beginFrame() {
    // Only the one-frame flags are cleared here; held_ and mouseHeld_ last until a release is
    // applied.
    down_ = up_ = false;
    mouseDown_ = mouseUp_ = false;
    // Fingers that ended last frame are gone; the rest stand still until moved.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0.0f, 0.0f};
        t.began = false;
    }
    auto events = std::move(queue_);
    // A moved-from vector is left in an unspecified state, so this is what guarantees an empty
    // queue.
    queue_.clear();
    for (const auto& e : events) apply(e);
}

void Input::apply(const PointerEvent& e) {
    if (e.fingerId == kMouse) {
        mousePosition_ = e.position;
        // A press and release within one batch leave mouseDown_ and mouseUp_ both true with
        // mouseHeld_ false, so a fast click still shows.
        if (e.type == PointerEvent::Type::Down && !mouseHeld_) mouseDown_ = mouseHeld_ = true;
        if ((e.type == PointerEvent::Type::Up || e.type == PointerEvent::Type::Cancel) && mouseHeld_) {
            mouseHeld_ = false;
            mouseUp_ = true;
        }
    } else {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.type) {
            case PointerEvent::Type::Down:
                if (it == touches_.end()) touches_.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began, true});
                break;
            case PointerEvent::Type::Move:
                if (it != touches_.end()) {
                    // Several moves in one frame add up: x going 10 to 14 to 20 gives a delta of
                    // 10. A touch that began this frame keeps the Began phase while still moving.
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case PointerEvent::Type::Up:
            case PointerEvent::Type::Cancel:
                if (it != touches_.end()) {
                    it->position = e.position;
                    it->phase = e.type == PointerEvent::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
        }
    }

    // The primary pointer follows one device at a time.
    switch (e.type) {
        case PointerEvent::Type::Down:
            if (primaryActive_) return;  // a second finger (or the mouse during a touch)
            primaryActive_ = true;
            primary_ = e.fingerId;
            down_ = held_ = true;
            position_ = e.position;
            break;
        case PointerEvent::Type::Move:
            // With nothing pressed only the mouse moves the position, so hovering works; primary_
            // keeps its last value until the next Down.
            if (primaryActive_ ? e.fingerId == primary_ : e.fingerId == kMouse) position_ = e.position;
            break;
        case PointerEvent::Type::Up:
        case PointerEvent::Type::Cancel:
            if (!primaryActive_ || e.fingerId != primary_) return;
            primaryActive_ = false;
            held_ = false;
            up_ = true;
            position_ = e.position;
            break;
    }
}

}  // namespace eng
