#pragma once
// PlayerManager: the archer on a hero model. The battle director turns it
// toward the spawn path in play and hands it the arrow kind to shoot.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class LineRenderer;
}

namespace game {

class PlayerManager final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::Transform> spine;
    eng::Ref<eng::Transform> chest;
    eng::Ref<eng::GameObject> idleArrow;  // the arrow resting on the bow
    eng::Ref<eng::LineRenderer> lineRenderer;
    std::array<std::string, 6> AllArrows;  // arrow templates by arrow id
    std::array<float, 3> PYangle{};        // yaw of the whole hero per spawn path, degrees
    std::array<float, 3> Yangle{};         // yaw of the aim per spawn path, degrees

    std::string arrow;     // the template the next shot copies
    int CurrentAngle = 0;  // the spawn path the archer faces

    // The arrow kind `ArrowNo` with its prediction-line colour.
    void SetArrow(int ArrowNo, const glm::vec4& arrowColor);
    // Faces the battle director's current spawn path.
    void SetPlayerAngle();
};

}  // namespace game
