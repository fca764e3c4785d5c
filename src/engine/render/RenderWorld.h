#pragma once
// RenderWorld: the scene system that knows what there is to draw.
//
// Cameras, lights, mesh renderers, line renderers and particle systems join it
// when they become active-and-enabled and leave when they stop being so, so its
// lists hold exactly what is visible, in the order it became visible. It also
// holds the scene-wide render settings and simulates the particle systems on
// game time, with or without a window.
#include <cstddef>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/VisibleMember.h"
#include "engine/ui/UiDrawList.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;

// Scene-wide lighting and atmosphere. Colours are RGBA 0..1 (alpha unused).
struct RenderSettings {
    // Light that reaches every surface from all around; the ground-facing side gets less.
    glm::vec4 ambientColor{0.62f, 0.70f, 0.82f, 1.0f};
    float ambientIntensity = 0.55f;
    // Linear distance fog, in world units from the camera.
    bool fog = true;
    glm::vec4 fogColor{0.80f, 0.87f, 0.93f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    // The background of cameras that clear to the sky: straight up, the horizon, straight down.
    glm::vec4 skyTop{0.36f, 0.60f, 0.90f, 1.0f};
    glm::vec4 skyHorizon{0.80f, 0.87f, 0.93f, 1.0f};
    glm::vec4 skyBottom{0.55f, 0.60f, 0.55f, 1.0f};
    // How far from the camera, in world units, shadows are drawn.
    float shadowDistance = 45.0f;
};

namespace detail {
// The components of one kind that are visible, in the order they became so.
// Joining and leaving take constant time, whatever the count: each member keeps
// its place (VisibleMember); one who leaves leaves a hole, and the holes are
// closed up, in order, when the list is read or once they are half of it. A
// battle parks and takes back enemies of many renderers each while thousands
// are visible.
template <class T>
class VisibleList {
public:
    void add(T& item) {
        VisibleMember& m = item;
        if (m.visibleSlot_ != VisibleMember::kNotVisible) return;
        m.visibleSlot_ = items_.size();
        items_.push_back(&item);
    }
    void remove(T& item) {
        VisibleMember& m = item;
        if (m.visibleSlot_ == VisibleMember::kNotVisible) return;
        items_[m.visibleSlot_] = nullptr;
        m.visibleSlot_ = VisibleMember::kNotVisible;
        if (++holes_ * 2 > items_.size()) closeUp();
    }
    [[nodiscard]] const std::vector<T*>& items() const {
        closeUp();
        return items_;
    }

private:
    void closeUp() const {
        if (holes_ == 0) return;
        std::size_t to = 0;
        for (T* item : items_) {
            if (!item) continue;
            static_cast<VisibleMember&>(*item).visibleSlot_ = to;
            items_[to++] = item;
        }
        items_.resize(to);
        holes_ = 0;
    }

    mutable std::vector<T*> items_;  // null: a hole
    mutable std::size_t holes_ = 0;
};
}  // namespace detail

class RenderWorld final : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene);

    // The scene's lighting and atmosphere; back to the defaults when the scene is cleared for a load.
    [[nodiscard]] RenderSettings& settings() { return settings_; }
    // A draw list the scene fills by hand (test scenes, debug overlays); drawn
    // over the UI every frame, cleared with the scene.
    [[nodiscard]] ui::UiDrawList& overlay() { return overlay_; }
    // What the UI draws this frame, into `out` (cleared first): the scene's
    // canvases, then the overlay. Renderers call it once per drawn frame.
    void collectUi(ui::UiDrawList& out) const;

    // What is visible now, in the order it became visible.
    [[nodiscard]] const std::vector<Camera*>& cameras() const;
    [[nodiscard]] const std::vector<Light*>& lights() const;
    [[nodiscard]] const std::vector<MeshRenderer*>& meshRenderers() const;
    [[nodiscard]] const std::vector<LineRenderer*>& lineRenderers() const;
    [[nodiscard]] const std::vector<ParticleSystem*>& particleSystems() const;

    // The generator particle emission draws from: seeded from the run's seed, but
    // apart from the game's generator, so an effect never shifts a battle's dice.
    [[nodiscard]] std::minstd_rand& particleRandom() { return particleRandom_; }

    // Component side: joining and leaving (OnEnable / OnDisable).
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(LineRenderer& r);
    void remove(LineRenderer& r);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);

    // Particles move after LateUpdate and the tweens, so they start from where
    // their emitters ended the frame.
    void postLateUpdate(float dt) override;
    void onSceneCleared() override;
    [[nodiscard]] int order() const override { return 1000; }

private:
    RenderSettings settings_;
    ui::UiDrawList overlay_;
    Scene& scene_;
    detail::VisibleList<Camera> cameras_;
    detail::VisibleList<Light> lights_;
    detail::VisibleList<MeshRenderer> meshRenderers_;
    detail::VisibleList<LineRenderer> lineRenderers_;
    detail::VisibleList<ParticleSystem> particleSystems_;
    std::minstd_rand particleRandom_;
};

}  // namespace eng
