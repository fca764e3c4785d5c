#pragma once
// KillCamera: when a day is won, the main camera trails the arrow of the last
// kill in slow motion for about a second of real time, then goes back where it
// was. It only watches the battle: the outcome, the results and their writes go
// on in game time as without it.
//
// It is off unless `Enabled` is set. Window play sets it (bowhold --no-kill-cam
// leaves it off); headless runs, tests and the bot never do, so what they
// replay stays frame for frame the same.
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/presentation/FollowArrow.h"

namespace game {

class KillCamera final : public eng::Behaviour {
public:
    static inline bool Enabled = false;
    static constexpr float kSlowTimeScale = 0.3f;
    static constexpr double kRealSeconds = 1.1;

    // --- template settings ---
    eng::Ref<FollowArrow> follow;  // on the camera's object, disabled until a kill
    // The arrow of the last kill once the day is won, else nullptr: the battle's
    // to say (the content that builds the camera sets it); empty: never plays.
    std::function<eng::Transform*()> lastKillArrow;

    void LateUpdate() override;
    [[nodiscard]] bool playing() const { return playing_; }

    // Trails `target` from now on; nothing when it is gone or a kill camera already ran.
    void play(eng::Transform& target);

private:
    void finish();

    bool played_ = false;
    bool playing_ = false;
    double startedAt_ = 0.0;  // unscaled seconds
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
};

}  // namespace game
