#include "game/battle/PlayerManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/core/Screen.h"
#include "engine/render/Drawable.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/Arrow.h"
#include "game/battle/BattleTags.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/SoundSetting.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"

namespace game {

namespace {

// The prediction probe ends the line where an arrow would stick: on a solid
// collider or an enemy's trigger (the bomber's body), not in the tower's
// reach, a fire or a blast.
eng::Collider* probeStops(eng::PhysicsWorld& physics, const glm::vec3& at) {
    for (eng::Collider* c : physics.overlapSphere(at, PlayerManager::kPredictionProbeRadius))
        if (c && Arrow::stopsAt(*c)) return c;
    return nullptr;
}

}  // namespace

float PlayerManager::bendForDrag(float pixels) const {
    const float full = kFullDrawScreenShare * static_cast<float>(std::max(eng::Screen::height, 1));
    const float u = std::clamp(pixels * sensitivity / full, -1.0f, 1.0f);
    const float shape = kLinearBendShare * u + (1.0f - kLinearBendShare) * u * u * u;
    return shape * (u >= 0.0f ? maxAimRotation : minAimRotation);
}

float PlayerManager::dragForBend(float degrees) const {
    const float limit = degrees >= 0.0f ? maxAimRotation : minAimRotation;
    if (!(limit > 0.0f) || !(sensitivity > 0.0f)) return 0.0f;
    const float target = std::clamp(degrees / limit, -1.0f, 1.0f);
    // The shape rises strictly over [-1, 1]: halve the interval down to a hair.
    float lo = -1.0f;
    float hi = 1.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        const float shape = kLinearBendShare * mid + (1.0f - kLinearBendShare) * mid * mid * mid;
        (shape < target ? lo : hi) = mid;
    }
    const float full = kFullDrawScreenShare * static_cast<float>(std::max(eng::Screen::height, 1));
    return 0.5f * (lo + hi) * full / sensitivity;
}

void PlayerManager::Start() {
    if (lineRenderer) defaultLineColor = lineRenderer->material().color();
    if (bow) bowAnimator = bow->getComponent<eng::Animator>();
    canAim = true;
    canFire = true;
    // A challenge has one arrow kind, its own, and one path.
    if (MenuManager::IsChallengeMode && ChallengeManager::Instance) {
        if (const ChallengeData* challenge = ChallengeManager::Instance->challenge()) arrow = challenge->ArrowPrefab;
        SetPlayerAngle();
    }
}

bool PlayerManager::gateOpen() const {
    if (MenuManager::IsChallengeMode) return ChallengeManager::Instance && ChallengeManager::Instance->IsCanShoot;
    return GameManager::Instance && GameManager::Instance->IsCanShoot;
}

bool PlayerManager::reloading() const {
    const eng::Animator* a = animator.get();
    return a && a->currentStateName(0) == kReloadingState;
}

void PlayerManager::setAiming(bool on) const {
    if (auto* a = bowAnimator.get()) a->setBool("Aiming", on);
    if (auto* a = animator.get()) a->setBool("Aiming", on);
}

bool PlayerManager::IsPointerOverUIObject() const {
    const auto* events = scene().findSystem<eng::ui::EventSystem>();
    return events && !events->raycastAll(eng::Input::pointerPosition()).empty();
}

bool PlayerManager::pressBeganOnUi() const {
    const auto* events = scene().findSystem<eng::ui::EventSystem>();
    return events && events->pressBeganOverUi(eng::Input::pointerId());
}

glm::vec3 PlayerManager::launchPoint() const {
    return idleArrow ? idleArrow->transform().position() : transform().position();
}

glm::vec3 PlayerManager::launchVelocity() const {
    const glm::vec3 right = arrowPointer ? arrowPointer->transform().right() : transform().right();
    return right * shootingForce;
}

void PlayerManager::Update() {
    if (!gateOpen()) return;

    if (arrowPointer && spine) {
        const float spineRoll = spine->eulerAngles().z;
        arrowPointer->transform().setEulerAngles({0.0f, Yangle[CurrentAngle], -2.0f * spineRoll});
    }

    if (eng::Input::pointerDown()) {
        // A press that went down on a widget is the UI's, even when its click
        // (a quick one, released in the same frame) has already closed the
        // panel and left the pointer over the field.
        if (IsPointerOverUIObject() || pressBeganOnUi()) return;
        IsTouchDown = true;
        mouseStart = eng::Input::pointerPosition().y;
        if (eng::Input::touchCount() > 0 && eng::Input::touch(0).began) {
            const auto* events = scene().findSystem<eng::ui::EventSystem>();
            if (events && events->isPointerOverUi(eng::Input::touch(0).fingerId)) canAim = false;
        }
    }

    const bool inReload = reloading();
    if (eng::Input::pointerHeld() && IsTouchDown && !inReload && canAim) {
        setAiming(true);
        fadeHero(true);
        const glm::vec3 start =
            idleArrow ? launchPoint() + idleArrow->transform().right() * -0.3f : launchPoint();
        ShowArrowPrediction(start, launchVelocity(), scene().system<eng::PhysicsWorld>().gravity());
        if (!readyToShoot) {
            if (playerSoundOn())
                if (auto* pull = bowPullAudio.get()) pull->play();
            readyToShoot = true;
        }
    }

    if (idleArrow) {
        bool shown = true;
        if (inReload) {
            const float t = animator->normalizedTime(0);
            shown = t - std::floor(t) >= 0.5f;
        }
        idleArrow->setActive(shown);
    }
}

void PlayerManager::bend(eng::Transform& bone, glm::quat& rest, glm::quat& bent) {
    const glm::quat now = bone.localRotation();
    // Animation rewrote the bone this frame unless it still holds our last bend.
    if (now != bent) rest = now;
    bone.setLocalRotation(rest);
    bone.rotate({0.0f, zRotation / -5.0f, zRotation * 0.5f});
    bent = bone.localRotation();
}

void PlayerManager::LateUpdate() {
    const bool run = MenuManager::IsChallengeMode ? gateOpen() : (gateOpen() || IsTouchDown);
    if (!run) return;

    if (canAim) {
        // Only an accepted press bends the bow: a press refused over a widget
        // would otherwise bend it from where the last draw began.
        if (eng::Input::pointerHeld() && IsTouchDown) {
            zRotation = bendForDrag(eng::Input::pointerPosition().y - mouseStart);
        } else if (std::trunc(zRotation) != 0.0f) {
            zRotation += zRotation > 0.0f ? -1.0f : 1.0f;
        }
        if (spine) bend(*spine, spineRest_, spineBent_);
        if (chest) bend(*chest, chestRest_, chestBent_);
    }

    if (eng::Input::pointerUp() && IsTouchDown) {
        IsTouchDown = false;
        predictionLineSteps = 0;
        if (auto* line = lineRenderer.get()) line->setPositionCount(0);
        hideLanding();
        fadeHero(false);
        if (!reloading() && canAim) {
            // A draw held while the gate closed (the battle decided, the game
            // paused, the arrows spent) is let go without a shot.
            if (canFire && gateOpen()) fire();
            setAiming(false);
        }
        canAim = true;
    }
}

void PlayerManager::fire() {
    // The copy faces away from the tower; it turns to its velocity on its first frame.
    eng::GameObject* shot =
        arrow.empty() ? nullptr
                      : scene().instantiate(arrow, launchPoint(), eng::quatFromEuler({0.0f, 180.0f, 0.0f}));
    if (shot)
        if (auto* body = shot->getComponent<eng::RigidBody>()) body->setVelocity(launchVelocity());
    lastArrow_ = shot;
    readyToShoot = false;
    if (playerSoundOn())
        if (auto* sound = bowShootAudio.get()) sound->play();
    StartSequence(ArrowFired());
}

eng::Sequence PlayerManager::ArrowFired() {
    if (MenuManager::IsChallengeMode) {
        if (auto* director = ChallengeManager::Instance.get()) director->ArrowFire();
    } else if (auto* screens = GameUI::Instance.get()) {
        screens->ArrowFire();
    }
    canFire = false;
    co_await eng::WaitSeconds{kCoolDownSeconds};
    canFire = true;
}

void PlayerManager::ShowArrowPrediction(const glm::vec3& initialPosition, const glm::vec3& initialVelocity,
                                        const glm::vec3& gravity) {
    const float speed = glm::length(initialVelocity);
    if (!(speed > 0.0f)) return;
    // One world unit per step at the start of the flight.
    const float dt = 1.0f / speed;
    auto& physics = scene().system<eng::PhysicsWorld>();

    // One pass that both counts and keeps the points: the second pass of the
    // simple form would compute the very same values.
    static thread_local std::vector<glm::vec3> points;
    points.clear();
    glm::vec3 p = initialPosition;
    glm::vec3 v = initialVelocity;
    eng::Collider* met = nullptr;
    while (true) {
        points.push_back(p);
        if ((met = probeStops(physics, p))) break;
        v += gravity * dt;
        p += v * dt;
        if (static_cast<int>(points.size()) >= kMaxPredictionPoints) break;
    }
    predictionLineSteps = static_cast<int>(points.size());
    if (auto* line = lineRenderer.get()) {
        line->setPositions(points);
        // Faded toward the end, never out: the whole flight stays readable.
        line->setEndColor({1.0f, 1.0f, 1.0f, 0.35f});
    }
    predictsLanding_ = met != nullptr;
    predictedLanding_ = p;
    eng::GameObject* marker = landingMarker.get();
    if (!marker) return;
    marker->setActive(predictsLanding_);
    if (!predictsLanding_) return;
    marker->transform().setPosition(p);
    // Grows with the distance, so it reads the same size far down the field as near.
    marker->transform().setLocalScale(glm::vec3(std::max(1.0f, glm::distance(initialPosition, p) / 12.0f)));
    // Red over an enemy: the shot is on.
    const bool onEnemy = met->transform().root().gameObject().tag() == kEnemyTag;
    for (auto* d : marker->getComponentsInChildren<eng::Drawable>())
        d->material().setEmissive(onEnemy ? glm::vec3(1.0f, 0.15f, 0.1f) : glm::vec3(0.9f, 0.9f, 0.9f));
}

void PlayerManager::fadeHero(bool faded) {
    if (faded == heroFaded_) return;
    heroFaded_ = faded;
    if (!faded) {
        for (auto& f : faded_)
            if (auto* d = f.renderer.get()) d->setMaterials(f.own);
        faded_.clear();
        return;
    }
    const auto keepsItsLook = [this](const eng::Transform& t) {
        for (const eng::GameObject* kept : {bow.get(), idleArrow.get(), landingMarker.get()})
            if (kept && (t.gameObject().id() == kept->id() || t.isChildOf(kept->transform()))) return true;
        return false;
    };
    for (auto* d : gameObject().getComponentsInChildren<eng::Drawable>()) {
        if (keepsItsLook(d->transform()) || d == lineRenderer.get()) continue;
        faded_.push_back({.renderer = *d, .own = {d->materials().begin(), d->materials().end()}});
        for (auto& m : d->materials()) {
            glm::vec4 c = m.color();
            c.w *= kHeldHeroOpacity;
            m.setColor(c);
            m.setTransparent(true);
        }
    }
}

void PlayerManager::hideLanding() {
    predictsLanding_ = false;
    if (eng::GameObject* marker = landingMarker.get()) marker->setActive(false);
}

void PlayerManager::SetArrow(int ArrowNo, const glm::vec4& arrowColor) {
    if (ArrowNo < 0 || ArrowNo >= static_cast<int>(AllArrows.size())) return;
    arrow = AllArrows[static_cast<std::size_t>(ArrowNo)];
    if (auto* line = lineRenderer.get()) line->material().setColor(arrowColor);
}

void PlayerManager::SetPlayerAngle() {
    int path = 0;
    if (!MenuManager::IsChallengeMode && GameManager::Instance)
        path = std::clamp(GameManager::Instance->CurrentSP, 0, 2);
    transform().setEulerAngles({0.0f, PYangle[static_cast<std::size_t>(path)], 0.0f});
    CurrentAngle = path;
}

}  // namespace game
