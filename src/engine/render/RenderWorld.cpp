/*
 * Keeps the scene's lists of render components and advances the particle systems after the late
 * update. Components enter and leave through the add and remove overloads, and the render queue
 * and the particle step read the same lists.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/DrawList.h"

namespace eng {

// The offset makes a run seed of 0 start the generator at 12345. Changing either constant changes
// what particles do for a given seed.
RenderWorld::RenderWorld(Scene& scene)
    // Apart from the game's generator, but still fixed by the run's seed.
    : scene_(scene),
      particleRandom_(static_cast<std::minstd_rand::result_type>(Random::currentSeed() * 2654435761u + 12345u)) {}

const std::vector<Camera*>& RenderWorld::cameras() const { return cameras_.items(); }
const std::vector<Light*>& RenderWorld::lights() const { return lights_.items(); }
const std::vector<MeshRenderer*>& RenderWorld::meshRenderers() const { return meshRenderers_.items(); }
const std::vector<LineRenderer*>& RenderWorld::lineRenderers() const { return lineRenderers_.items(); }
const std::vector<ParticleSystem*>& RenderWorld::particleSystems() const { return particleSystems_.items(); }

void RenderWorld::add(Camera& c) { cameras_.add(c); }
void RenderWorld::remove(Camera& c) { cameras_.remove(c); }
void RenderWorld::add(Light& l) { lights_.add(l); }
void RenderWorld::remove(Light& l) { lights_.remove(l); }
void RenderWorld::add(MeshRenderer& r) { meshRenderers_.add(r); }
void RenderWorld::remove(MeshRenderer& r) { meshRenderers_.remove(r); }
void RenderWorld::add(LineRenderer& r) { lineRenderers_.add(r); }
void RenderWorld::remove(LineRenderer& r) { lineRenderers_.remove(r); }
void RenderWorld::add(ParticleSystem& p) { particleSystems_.add(p); }
void RenderWorld::remove(ParticleSystem& p) { particleSystems_.remove(p); }

void RenderWorld::collectUi(ui::UiDrawList& out) const {
    // The overlay goes in after the scene's own UI items, and is copied, so it stays in place for
    // the next call.
    ui::buildDrawList(scene_, out);
    out.items.insert(out.items.end(), overlay_.items.begin(), overlay_.items.end());
}

// Systems that emit draw from the one particle generator in list order, so a different order gives
// different particles for the same seed.
void RenderWorld::postLateUpdate(float dt) {
    // Simulation runs no game code, so the list cannot change during the walk.
    for (ParticleSystem* p : particleSystems_.items()) p->simulate(dt);
}

// Settings and overlay return to their defaults, while the component lists and the particle
// generator's state are left as they are.
void RenderWorld::onSceneCleared() {
    settings_ = RenderSettings{};
    overlay_.clear();
}

}  // namespace eng
