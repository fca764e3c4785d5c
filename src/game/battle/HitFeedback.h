#pragma once
// HitFeedback: what the player feels of a hit, a kill and a blow to the tower.
//
// A hit on an enemy holds game time still for kHitStopSeconds (the same span
// every run, so a replay stays the same), flashes the enemy white and, for a
// head, pops "HEADSHOT!". A kill pops the coins it earned beside the coin
// counter. Explosions and blows to the tower give the camera a small shake.
// The tower bar turns yellow, then red with a red edge around the screen, as
// the tower's health runs low. At the start of every day a banner names the
// day and its enemies. It lives on the screens' object; the scene
// builder fills the "scene data" fields. Everything reaches it through `Instance`.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {
class Drawable;
}
namespace eng::ui {
class Image;
class RectTransform;
}

namespace game {

class HitFeedback final : public eng::Behaviour {
public:
    static inline eng::Ref<HitFeedback> Instance;

    // Game time held still by a hit, in unscaled seconds.
    static constexpr float kHitStopSeconds = 0.05f;
    // How long the enemy shows white, in unscaled seconds (it shows through the stop).
    static constexpr float kFlashSeconds = 0.09f;
    // Light the flash adds to every material of the enemy, 0..1 per channel.
    static constexpr float kFlashEmissive = 0.85f;
    // The tower bar's colour bands: yellow below the first share of health, red below the second.
    static constexpr float kTowerYellowBelow = 0.6f;
    static constexpr float kTowerRedBelow = 0.3f;
    static constexpr const char* kHeadshotText = "HEADSHOT!";

    // --- scene data ---
    eng::Ref<eng::GameObject> popLayer;  // a full-screen panel of the battle panel; pops go here
    eng::Ref<eng::GameObject> lowHealthEdge;  // the red edge shown while the tower is low
    eng::Ref<eng::ui::RectTransform> coinTarget;  // the coin counter's icon: kill coins fly there

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // An arrow struck `enemy` (a head when `head`): stop, flash and, for a head, the pop.
    void enemyHit(eng::GameObject& enemy, bool head);
    // Game seconds a kill's coin flies into the counter.
    static constexpr float kCoinFlightSeconds = 0.55f;

    // A kill earned `coins`: their pop beside the coin counter, and a coin that
    // flies from the enemy last hit into the counter, which then counts them up.
    void killed(int coins);
    // A small camera shake; `strengthDegrees` is its largest jolt. Ignored while
    // a shake or a camera move is running, so jolts never pile up into a drift.
    void shake(float strengthDegrees, float seconds);
    // The tower has `fill` (1 whole, 0 fallen) of its health: bar colour and red edge.
    void towerHealth(eng::ui::Image& bar, float fill);

    // The banner at the start of a day: "DAY 3 · 5 enemies", for a while, high
    // over the field, clear of the far end of the path.
    void announceDay(int day, int enemies);
    [[nodiscard]] static std::string dayBannerText(int day, int enemies);

    // Texts popped so far (for the tests): "HEADSHOT!" and "+30".
    [[nodiscard]] int popsShown() const { return popsShown_; }

private:
    // A text that stays `seconds` on the pop layer, rising `rise` reference
    // pixels and fading; with a backing card when `backing` has any opacity.
    void pop(const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 at, float fontSize,
             glm::vec4 color, float seconds = 0.8f, glm::vec4 backing = glm::vec4(0.0f), float rise = 70.0f);

    // A screen point as an anchored position on the pop layer.
    [[nodiscard]] glm::vec2 onPopLayer(glm::vec2 screen) const;
    void flyCoin(int coins);

    eng::Ref<eng::GameObject> lastHit_;  // the enemy struck last: a kill's coin leaves from it
    glm::vec4 healthyColour_{1.0f};
    bool healthyColourKept_ = false;
    float edgePulse_ = 0.0f;
    double shakeUntil_ = 0.0;
    int popsShown_ = 0;
};

// Shows an enemy white for HitFeedback::kFlashSeconds of unscaled time and
// then gives back every material's own light. Added to the enemy by its first hit.
class HitFlash final : public eng::Behaviour {
public:
    void flash();
    void Update() override;
    void OnDestroy() override { restore(); }

private:
    void restore();
    struct Saved {
        eng::Ref<eng::Drawable> renderer;
        std::vector<glm::vec3> emissive;  // one per material, in order
    };
    std::vector<Saved> saved_;
    float left_ = 0.0f;
};

}  // namespace game
