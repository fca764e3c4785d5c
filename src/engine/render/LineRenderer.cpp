/*
 * Holds a line's points and turns them into the per-point world positions and colours that a
 * ribbon is drawn from. Both lists are worked out afresh on each call from the current points,
 * transform and first material, so nothing here can go stale. The line is in the scene's
 * RenderWorld only between OnEnable and OnDisable.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderWorld.h"

namespace eng {

void LineRenderer::setPositionCount(int count) {
    count = std::max(count, 0);
    // Growing {A, B} to four points gives {A, B, B, B}; shrinking ignores the fill.
    const glm::vec3 fill = positions_.empty() ? glm::vec3(0.0f) : positions_.back();
    positions_.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        log::error("line renderer on '{}': point {} is outside 0..{}", gameObject().name(), index,
                   positionCount() - 1);
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

glm::vec4 LineRenderer::colorAt(float fraction) const {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    return glm::mix(startColor_, endColor_, f) * material().color();
}

std::vector<glm::vec4> LineRenderer::pointColors() const {
    std::vector<glm::vec4> colors;
    const std::size_t n = positions_.size();
    colors.reserve(n);
    if (n == 0) return colors;
    // A lone point takes the start colour; the index share below would divide by n - 1 = 0.
    if (n == 1) {
        colors.push_back(colorAt(0.0f));
        return colors;
    }
    std::vector<float> walked(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) walked[i] = walked[i - 1] + glm::distance(positions_[i - 1], positions_[i]);
    const float total = walked.back();
    for (std::size_t i = 0; i < n; ++i) {
        // Points at 0, 1 and 4 along a line get fractions 0, 0.25 and 1; three coincident points
        // get 0, 0.5 and 1.
        const float f = total > 1e-6f ? walked[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        colors.push_back(colorAt(f));
    }
    return colors;
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
    if (worldSpace_) return positions_;
    std::vector<glm::vec3> out;
    out.reserve(positions_.size());
    for (const glm::vec3& p : positions_) out.push_back(transform().transformPoint(p));
    return out;
}

void LineRenderer::OnEnable() { scene().system<RenderWorld>().add(*this); }
void LineRenderer::OnDisable() { scene().system<RenderWorld>().remove(*this); }

}  // namespace eng
