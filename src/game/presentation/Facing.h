#pragma once
// Objects that turn to the camera: BillBoard points its forward axis at the
// camera's position (a marker seen from wherever the camera stands); CamFacing
// takes the camera's own orientation, so it lies flat on the screen (health
// bars read the same anywhere in the view).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace game {

class BillBoard final : public eng::Behaviour {
public:
    void Update() override;
};

class CamFacing final : public eng::Behaviour {
public:
    void Start() override;
    // After every Update, so it faces the camera where the camera ends the frame.
    void LateUpdate() override;

private:
    eng::Ref<eng::Camera> m_Camera;
};

}  // namespace game
