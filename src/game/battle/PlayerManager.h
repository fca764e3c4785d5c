#pragma once
// PlayerManager: the archer on a hero model, in the "Game" and "Challenge" scenes.
//
// It turns the primary pointer's vertical drag into a bend of the spine and
// chest, shows the prediction line while the player holds, and on release
// copies the current arrow template at the resting arrow with the launch
// velocity along the aim pointer's right axis. After a shot it reports to the
// battle screens (or the challenge director) and refuses the next shot for
// half a second of game time. Reloading is the animation controllers' business:
// the archer only reads whether the hero's layer 0 is in "Reloading".
//
// Per frame: Update reads the press and the hold (before the animation pose is
// written), LateUpdate bends the bones and handles the release (after it).
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace eng {
class Drawable;
class Animator;
class AudioSource;
class LineRenderer;
}  // namespace eng

namespace game {

class PlayerManager final : public eng::Behaviour {
public:
    // Most points of the prediction line, and the radius of the probe at each.
    static constexpr int kMaxPredictionPoints = 55;
    static constexpr float kPredictionProbeRadius = 0.1f;
    // Game seconds after a shot before the next one may leave.
    static constexpr float kCoolDownSeconds = 0.5f;
    // Share of the screen's height a drag covers from no bend to either limit.
    static constexpr float kFullDrawScreenShare = 0.45f;
    // Share of the bend that grows in proportion to the drag; the rest grows with
    // its cube, so the bends that reach the field take a long, finger-sized drag
    // and the far ends of the range stay reachable.
    static constexpr float kLinearBendShare = 0.3f;
    // Share of its opacity the hero keeps while a draw is held: the gate and the
    // near path below the tower show through it.
    static constexpr float kHeldHeroOpacity = 0.35f;
    // The hero's layer-0 state during which no draw or release is taken.
    static constexpr const char* kReloadingState = "Reloading";

    // --- scene data ---
    float shootingForce = 30.0f;  // launch speed, world units per second
    eng::Ref<eng::GameObject> bow;
    eng::Ref<eng::GameObject> idleArrow;  // the arrow resting on the bow: where shots leave
    eng::Ref<eng::Transform> spine;
    eng::Ref<eng::Transform> chest;
    eng::Ref<eng::AudioSource> bowPullAudio;
    eng::Ref<eng::AudioSource> bowShootAudio;
    eng::Ref<eng::Animator> animator;  // bool "Aiming"; layer 0 has "Reloading"
    eng::Ref<eng::LineRenderer> lineRenderer;
    eng::Ref<eng::GameObject> arrowPointer;  // its local x axis is the shot direction
    std::array<std::string, 6> AllArrows;    // arrow templates by arrow id
    std::array<float, 3> PYangle{};          // yaw of the whole hero per spawn path, degrees
    std::array<float, 3> Yangle{};           // yaw of the aim pointer per spawn path, degrees
    eng::Ref<eng::GameObject> landingMarker;  // shown where the predicted flight ends
    // Multiplies the drag: 1 reaches either bend limit over kFullDrawScreenShare of the screen's height.
    float sensitivity = 1.0f;
    float maxAimRotation = 40.0f;  // upper bound of the bend, degrees
    float minAimRotation = 20.0f;  // magnitude of its lower bound, degrees

    // --- state ---
    std::string arrow;  // the template the next shot copies
    glm::vec4 defaultLineColor{1.0f};
    int predictionLineSteps = 0;  // points of the line computed last
    float mouseStart = 0.0f;      // pointer y (pixels, up) where the drag began
    float zRotation = 0.0f;       // the bend, degrees, positive when dragging up
    bool canAim = false;          // false while the touch began over the user interface
    bool canFire = false;         // false during the cool-down after a shot
    bool readyToShoot = false;    // the draw sound has played for this draw
    bool IsTouchDown = false;     // an accepted press is held
    int CurrentAngle = 0;         // the spawn path faced (0 in challenge mode)

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Selects arrow kind `ArrowNo` (0..5) and paints the line in `arrowColor`;
    // an id outside the table changes nothing.
    void SetArrow(int ArrowNo, const glm::vec4& arrowColor);
    // Faces the battle director's current spawn path (path 0 in challenge mode).
    void SetPlayerAngle();
    // The pointer lies over a user-interface element.
    [[nodiscard]] bool IsPointerOverUIObject() const;
    // Simulates the flight from `initialPosition` (time step 1/|v|) until within
    // 0.1 of a point lies something an arrow sticks in (Arrow::stopsAt) or 55
    // points are reached, and draws it.
    void ShowArrowPrediction(const glm::vec3& initialPosition, const glm::vec3& initialVelocity,
                             const glm::vec3& gravity);
    // Reports the shot and holds the next one for the cool-down.
    eng::Sequence ArrowFired();

    // The bend (degrees, clamped to the limits) of a drag of `pixels` up (negative: down)
    // on the current screen, and the drag that gives `degrees`: its inverse within the limits.
    [[nodiscard]] float bendForDrag(float pixels) const;
    [[nodiscard]] float dragForBend(float degrees) const;
    // The end of the last prediction line when it met something an arrow sticks in.
    [[nodiscard]] bool predictsLanding() const { return predictsLanding_; }
    [[nodiscard]] const glm::vec3& predictedLanding() const { return predictedLanding_; }

    // Where the next shot leaves and how fast, as the prediction line uses them.
    [[nodiscard]] glm::vec3 launchPoint() const;
    [[nodiscard]] glm::vec3 launchVelocity() const;
    // The arrow copy of the last shot, while it exists.
    [[nodiscard]] const eng::Ref<eng::GameObject>& lastArrow() const { return lastArrow_; }

private:
    [[nodiscard]] bool gateOpen() const;
    [[nodiscard]] bool reloading() const;
    [[nodiscard]] bool pressBeganOnUi() const;
    void setAiming(bool on) const;
    void bend(eng::Transform& bone, glm::quat& rest, glm::quat& bent);
    void fire();

    eng::Ref<eng::Animator> bowAnimator;
    void hideLanding();
    // Fades the hero's body (not the bow, the arrow, the line or the marker) while
    // a draw is held, and gives back its own materials after.
    void fadeHero(bool faded);

    eng::Ref<eng::GameObject> lastArrow_;
    struct FadedSurface {
        eng::Ref<eng::Drawable> renderer;
        std::vector<eng::Material> own;
    };
    std::vector<FadedSurface> faded_;
    bool heroFaded_ = false;
    glm::vec3 predictedLanding_{0.0f};
    bool predictsLanding_ = false;
    // A bone that no clip rewrites would keep last frame's bend: the bend is
    // applied to the pose found before it, which is remembered here.
    glm::quat spineRest_{1, 0, 0, 0}, spineBent_{0, 0, 0, 0};
    glm::quat chestRest_{1, 0, 0, 0}, chestBent_{0, 0, 0, 0};
};

}  // namespace game
