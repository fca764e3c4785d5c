/*
 * Scrolls the water texture and answers bodies that hit the surface. Each collision starts its own
 * checkWater sequence, which may make a splash, then turns the surface's collider off and, after a
 * wait, on again.
 */
#include "game/presentation/Water.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

namespace game {

void WaterEffect::Update() {
    eng::Drawable* surface = water.get();
    if (!surface) return;
    const float t = static_cast<float>(eng::Time::time);
    // The offset comes from the total time, not from a running sum: at 10 s it is (-0.8, 0.5).
    surface->material().setMainTextureOffset(kScroll * t);
}

void WaterSplash::Start() { meshCollider = gameObject().getComponent<eng::Collider>(); }

void WaterSplash::OnCollisionEnter(const eng::Collision& collision) {
    StartSequence(checkWater(eng::Ref<eng::GameObject>(collision.gameObject()), collision.point));
}

eng::Sequence WaterSplash::checkWater(eng::Ref<eng::GameObject> other, glm::vec3 point) {
    eng::GameObject* body = other.get();
    if (!body) co_return;
    const bool spear = body->name() == "Spear";
    if (isBody && isBody(body->transform().root().gameObject()) && !splashEffect.empty())
        scene().instantiate(splashEffect, point);
    // A spear leaves the surface solid; anything else opens it, whether or not isBody accepts it.
    if (spear) co_return;
    if (eng::Collider* surface = meshCollider.get()) surface->setEnabled(false);
    co_await eng::WaitSeconds{kOpenSeconds};
    // The collider is looked up again because it may have been destroyed during the wait.
    if (eng::Collider* surface = meshCollider.get()) surface->setEnabled(true);
}

}  // namespace game
