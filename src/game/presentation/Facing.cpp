/*
 * BillBoard looks the main camera up again on each Update, while CamFacing keeps the one it found
 * at Start and stays as it is once that reference is empty.
 */
#include "game/presentation/Facing.h"

#include "engine/core/GameObject.h"
#include "game/presentation/MainCamera.h"

namespace game {

void BillBoard::Update() {
    if (const eng::Camera* camera = mainCameraOf(*this)) transform().lookAt(camera->transform().position());
}

void CamFacing::Start() { m_Camera = mainCameraOf(*this); }

void CamFacing::LateUpdate() {
    const eng::Camera* camera = m_Camera.get();
    if (!camera) return;
    const eng::Transform& view = camera->transform();
    // A point one unit ahead along the camera's forward gives the camera's direction, and its up
    // vector carries over the roll.
    transform().lookAt(transform().position() + view.forward(), view.up());
}

}  // namespace game
