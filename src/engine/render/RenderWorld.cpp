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

namespace {

template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

RenderWorld::RenderWorld(Scene& scene)
    // Apart from the game's generator, but still fixed by the run's seed.
    : scene_(scene),
      particleRandom_(static_cast<std::minstd_rand::result_type>(Random::currentSeed() * 2654435761u + 12345u)) {}

void RenderWorld::add(Camera& c) { addOnce(cameras_, c); }
void RenderWorld::remove(Camera& c) { removeFrom(cameras_, c); }
void RenderWorld::add(Light& l) { addOnce(lights_, l); }
void RenderWorld::remove(Light& l) { removeFrom(lights_, l); }
void RenderWorld::add(MeshRenderer& r) { addOnce(meshRenderers_, r); }
void RenderWorld::remove(MeshRenderer& r) { removeFrom(meshRenderers_, r); }
void RenderWorld::add(LineRenderer& r) { addOnce(lineRenderers_, r); }
void RenderWorld::remove(LineRenderer& r) { removeFrom(lineRenderers_, r); }
void RenderWorld::add(ParticleSystem& p) { addOnce(particleSystems_, p); }
void RenderWorld::remove(ParticleSystem& p) { removeFrom(particleSystems_, p); }

void RenderWorld::collectUi(ui::UiDrawList& out) const {
    ui::buildDrawList(scene_, out);
    out.items.insert(out.items.end(), overlay_.items.begin(), overlay_.items.end());
}

void RenderWorld::postLateUpdate(float dt) {
    // Simulation runs no game code, so the list cannot change during the walk.
    for (ParticleSystem* p : particleSystems_) p->simulate(dt);
}

void RenderWorld::onSceneCleared() {
    settings_ = RenderSettings{};
    overlay_.clear();
}

}  // namespace eng
