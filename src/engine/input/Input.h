#pragma once
// Pointer and touch state for the current frame.
//
// Platform events (SDL) and scripts queue PointerEvents; Engine::frame applies
// the queue at the start of the frame, so game code sees one consistent state
// for the whole frame. Positions are pixels with the origin at the bottom-left
// corner and y up. The mouse is finger id -1.
//
// The primary pointer (what a one-finger game reads) is the mouse, or the first
// finger that went down while no other finger was held; further fingers of a
// multi-touch never move, press or release it.
#include <vector>

#include <glm/glm.hpp>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    // Went down during this frame; true also when it was lifted in the same frame
    // (its phase then reads Ended), so a quick tap is never lost.
    bool began = false;
};

struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Move;
    int fingerId = -1;  // -1 is the mouse
    glm::vec2 position{0.0f};
};

class Input {
public:
    static constexpr int kMouse = -1;

    // Queues an event for the next frame (platform loop or script runner).
    static void queue(const PointerEvent& e);
    // Applies the queued events; called once by the engine at the start of a frame.
    static void beginFrame();
    // Forgets every pointer and queued event.
    static void reset();

    // The primary pointer went down during this frame.
    [[nodiscard]] static bool pointerDown() { return down_; }
    // The primary pointer is held (including the frame it went down).
    [[nodiscard]] static bool pointerHeld() { return held_; }
    // The primary pointer was released (or cancelled) during this frame.
    [[nodiscard]] static bool pointerUp() { return up_; }
    // Last known position of the primary pointer, in pixels.
    [[nodiscard]] static glm::vec2 pointerPosition() { return position_; }
    // The finger id of the primary pointer (kMouse for the mouse).
    [[nodiscard]] static int pointerId() { return primary_; }

    // The mouse's left button on its own, whichever pointer is primary (the UI
    // treats the mouse and each finger as separate pointers).
    [[nodiscard]] static bool mouseDown() { return mouseDown_; }
    [[nodiscard]] static bool mouseHeld() { return mouseHeld_; }
    [[nodiscard]] static bool mouseUp() { return mouseUp_; }
    [[nodiscard]] static glm::vec2 mousePosition() { return mousePosition_; }

    // Fingers of this frame (mouse excluded), in the order they went down.
    [[nodiscard]] static int touchCount() { return static_cast<int>(touches_.size()); }
    [[nodiscard]] static const Touch& touch(int i) { return touches_[static_cast<std::size_t>(i)]; }

private:
    static void apply(const PointerEvent& e);

    static inline std::vector<PointerEvent> queue_;
    static inline std::vector<Touch> touches_;
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline glm::vec2 position_{0.0f};
    static inline int primary_ = kMouse;
    static inline bool primaryActive_ = false;
    static inline bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    static inline glm::vec2 mousePosition_{0.0f};
};

}  // namespace eng
