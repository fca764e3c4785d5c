#include "game/presentation/PlaceOnGround.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/Arrow.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/FreezeArea.h"
#include "game/battle/Ragdoll.h"

namespace game {

namespace {
// What a sinking object passes through instead of resting on.
bool passesThrough(eng::Collider& other) {
    if (other.gameObject().name() == "ice cell") return true;
    eng::GameObject& root = other.transform().root().gameObject();
    return root.getComponent<EnemyManager>() || root.getComponent<Ragdoll>() || root.getComponent<FreezeArea>() ||
           root.getComponent<Arrow>();
}
}  // namespace

void PlaceOnGround::Update() {
    if (reachedGround_) return;
    eng::Transform& root = transform().root();
    root.setPosition(root.position() - root.up() * (kSinkSpeed * eng::Time::deltaTime));
}

void PlaceOnGround::OnTriggerEnter(eng::Collider& other) {
    if (!passesThrough(other)) reachedGround_ = true;
}

}  // namespace game
