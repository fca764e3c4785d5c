#pragma once
// Colored: a component that shows a colour others may read and change
// (UI images and texts; later materials and lights), so colour and fade
// tweens can drive any of them the same way.
#include <glm/glm.hpp>

namespace eng {

class Colored {
public:
    virtual ~Colored() = default;
    // RGBA, each channel 0..1 (alpha 1 is opaque).
    [[nodiscard]] virtual glm::vec4 color() const = 0;
    virtual void setColor(const glm::vec4& rgba) = 0;
};

}  // namespace eng
