/*
 * Sinks the root of the hierarchy, so that all its parts move together, until the first trigger
 * contact that is not let through; reachedGround_ then stays set and Update does nothing more.
 */
#include "game/presentation/PlaceOnGround.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace game {

void PlaceOnGround::Update() {
    if (reachedGround_) return;
    eng::Transform& root = transform().root();
    root.setPosition(root.position() - root.up() * (kSinkSpeed * eng::Time::deltaTime));
}

void PlaceOnGround::OnTriggerEnter(eng::Collider& other) {
    if (!(passesThrough && passesThrough(other))) reachedGround_ = true;
}

}  // namespace game
