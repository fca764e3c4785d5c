#pragma once
// LineRenderer: a ribbon through a list of points that always faces the
// camera (the archer's prediction line). Its colour runs from startColor at
// the first point to endColor at the last, by length along the line, times
// the first material's colour. Unlit and alpha-blended.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Drawable.h"

namespace eng {

class LineRenderer final : public Drawable {
public:
    // The points in order: world positions, or local to the object when
    // useWorldSpace() is false.
    [[nodiscard]] const std::vector<glm::vec3>& positions() const { return positions_; }
    void setPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    [[nodiscard]] int positionCount() const { return static_cast<int>(positions_.size()); }
    // Resizes the list; new points repeat the last one (or the origin). Negative means 0.
    void setPositionCount(int count);
    // Point i; an index outside 0..positionCount()-1 is refused with a log line.
    void setPosition(int index, const glm::vec3& position);
    [[nodiscard]] glm::vec3 position(int index) const;

    // Ribbon width in world units.
    [[nodiscard]] float width() const { return width_; }
    void setWidth(float width) { width_ = width < 0.0f ? 0.0f : width; }
    [[nodiscard]] const glm::vec4& startColor() const { return startColor_; }
    void setStartColor(const glm::vec4& color) { startColor_ = color; }
    [[nodiscard]] const glm::vec4& endColor() const { return endColor_; }
    void setEndColor(const glm::vec4& color) { endColor_ = color; }
    [[nodiscard]] bool useWorldSpace() const { return worldSpace_; }
    void setUseWorldSpace(bool world) { worldSpace_ = world; }

    // The colour drawn at `fraction` (0..1, clamped) of the line's length.
    [[nodiscard]] glm::vec4 colorAt(float fraction) const;
    // The colour drawn at each point, by its share of the length walked so far
    // (by its index when the line has no length).
    [[nodiscard]] std::vector<glm::vec4> pointColors() const;
    // The points in world space.
    [[nodiscard]] std::vector<glm::vec3> worldPositions() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<glm::vec3> positions_;
    float width_ = 0.1f;
    glm::vec4 startColor_{1.0f};
    glm::vec4 endColor_{1.0f};
    bool worldSpace_ = true;
};

}  // namespace eng
