#pragma once
// EnemySlider: the distance marker of one spawn path on the battle's map. It
// follows the enemy last released on its path and shows how far it still is
// from the tower, as a fraction of its distance at release (1 at release, 0 at
// the tower). While no enemy is followed the handle is hidden; an enemy that
// died is no longer followed, whether its object went or was parked by a pool.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace eng::ui {
class Image;
class Slider;
}  // namespace eng::ui

namespace game {

class EnemySlider final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Image> HandleImage;

    void Start() override;
    // Follows `ET` from now on, dropping any enemy followed before.
    void ShowMapDistance(eng::Transform& ET);
    void FixedUpdate() override;

    [[nodiscard]] bool isEnemy() const { return IsEnemy; }

private:
    eng::Ref<eng::ui::Slider> mySlider;
    eng::Ref<eng::Transform> EnemyTrans;
    glm::vec3 TowerPostion{0.0f};
    bool IsEnemy = false;
    float StartDistance = 0.0f;
    float CurrentDistace = 0.0f;
};

}  // namespace game
