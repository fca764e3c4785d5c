#pragma once
// AimTutorial: the first battle of a new profile shows how to aim.
//
// Until the first shot leaves, an animated hand on the battle panel presses on
// the field, drags down (the draw) and lifts (the release), with a caption that
// says so. After two misses in a row in that battle a hint says which way to
// change the draw. A profile is taught once: the first shot sets
// PlayerData::IsAimTaught, which reaches the store with the battle's next save
// of the profile; a profile that has fired arrows before counts as taught.
//
// Nothing here takes a tap (no widget of it is a raycast target) or touches
// game time, the dice or the archer: a bot's battle runs the same with it.
// It lives on the screens' object; the scene builder fills the "scene data"
// fields. The archer's screens and the arrows reach it through `Instance`.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class RectTransform;
class Text;
}  // namespace eng::ui

namespace game {

class AimTutorial final : public eng::Behaviour {
public:
    static inline eng::Ref<AimTutorial> Instance;

    // Misses in a row that bring up the hint.
    static constexpr int kMissesForHint = 2;
    // Unscaled seconds the hint stays, counted while the battle is not held still.
    static constexpr float kHintSeconds = 4.5f;
    // One press, drag and release of the hand, unscaled seconds, and how far it
    // drags, reference pixels.
    static constexpr float kHandCycleSeconds = 2.2f;
    static constexpr float kHandDragPixels = 240.0f;
    static constexpr const char* kCaption = "DRAG DOWN TO DRAW \u00b7 LET GO TO SHOOT";
    static constexpr const char* kShortHint = "Too short: drag further down, then let go";
    static constexpr const char* kLongHint = "Too far: drag down a little less";
    static constexpr const char* kLineHint = "Let go when the line's end turns red on an enemy";

    // --- scene data ---
    eng::Ref<eng::GameObject> handGroup;          // the hand and its caption; hidden
    eng::Ref<eng::ui::RectTransform> hand;        // moved and faded by the animation
    eng::Ref<eng::GameObject> hintPanel;          // a card with tHint; hidden
    eng::Ref<eng::ui::Text> tHint;

    // The profile has still to be shown how to aim.
    [[nodiscard]] static bool needsTeaching(const PlayerData& player) {
        return !player.IsAimTaught && player.ArrowFire == 0;
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A shot has left (day mode): the hand has done its work and the profile is taught.
    void shotFired();
    // A shot of this battle stuck at `where`, in an enemy when `onEnemy`.
    void shotLanded(const glm::vec3& where, bool onEnemy);

    // This battle teaches (decided when it starts).
    [[nodiscard]] bool teaching() const { return teaching_; }
    [[nodiscard]] bool handShown() const;
    [[nodiscard]] bool hintShown() const;
    [[nodiscard]] int missesInARow() const { return misses_; }

private:
    void showHint(const std::string& text);
    // Which way the draw should change for a shot that stuck at `where`.
    [[nodiscard]] const char* hintFor(const glm::vec3& where) const;

    bool teaching_ = false;
    bool shot_ = false;
    int misses_ = 0;
    float handClock_ = 0.0f;
    float hintLeft_ = 0.0f;
    glm::vec2 handHome_{0.0f};
};

}  // namespace game
