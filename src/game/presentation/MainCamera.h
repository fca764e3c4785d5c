#pragma once
// The camera the visual behaviours face, follow and aim at.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game {

// The main camera of the scene `c` lives in; nullptr when it has none.
[[nodiscard]] inline eng::Camera* mainCameraOf(const eng::Component& c) { return eng::Camera::main(c.scene()); }

}  // namespace game
