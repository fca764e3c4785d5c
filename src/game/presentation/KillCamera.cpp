/*
 * Plays at most once per instance. Each LateUpdate asks for the last kill's arrow until play
 * accepts one, then waits for the end condition, and finish hands the camera back. In between, the
 * FollowArrow component does the moving.
 */
#include "game/presentation/KillCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace game {

void KillCamera::play(eng::Transform& target) {
    FollowArrow* trail = follow.get();
    if (played_ || !trail) return;
    played_ = playing_ = true;
    startedAt_ = eng::Time::unscaledTime;
    // The rest pose must be saved before the trail is enabled, since the trail overwrites this
    // transform.
    restPosition_ = transform().position();
    restRotation_ = transform().rotation();
    trail->camTarget = &target;
    trail->setEnabled(true);
    if (eng::Time::timeScale == 1.0f) eng::Time::timeScale = kSlowTimeScale;
}

void KillCamera::finish() {
    playing_ = false;
    if (FollowArrow* trail = follow.get()) {
        trail->camTarget.reset();
        // Left enabled with a target, the trail would set the pose again each frame, against the
        // two tweens below.
        trail->setEnabled(false);
    }
    // A pause or a dialog that stopped time meanwhile keeps its time scale.
    if (eng::Time::timeScale == kSlowTimeScale) eng::Time::timeScale = 1.0f;
    eng::Tween::move(transform(), restPosition_, 0.4f);
    eng::Tween::rotate(transform(), glm::degrees(glm::eulerAngles(restRotation_)), 0.4f);
}

void KillCamera::LateUpdate() {
    if (!Enabled) return;
    if (!played_) {
        if (eng::Transform* arrow = lastKillArrow ? lastKillArrow() : nullptr) play(*arrow);
        return;
    }
    // Unscaled time keeps the length independent of the slow motion: 1.1 real seconds are about
    // 0.33 game seconds at scale 0.3. A target destroyed earlier ends it at once.
    if (playing_ && (eng::Time::unscaledTime - startedAt_ >= kRealSeconds || !follow || !follow->camTarget)) finish();
}

}  // namespace game
