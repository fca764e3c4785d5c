#include "game/battle/AimTutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/menu/MenuManager.h"
#include "game/profile/LivePlayer.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

// The hand's cycle, in shares of kHandCycleSeconds: it comes down on the
// field, drags, lifts off, and stays away for the rest.
constexpr float kPressEnd = 0.14f;
constexpr float kDragEnd = 0.6f;
constexpr float kLiftEnd = 0.74f;

float horizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The battle stands still: paused, held by a dialog, or covered by an
// advertisement, which freezes game time and leaves the time scale as it is
// (a reward may set it back to 1 while the panel still shows).
bool battleHeld() { return eng::Time::frozen || eng::Time::timeScale <= 0.0f; }

}  // namespace

void AimTutorial::Awake() {
    if (!Instance) Instance = *this;
}

void AimTutorial::OnDestroy() {
    if (Instance.get() == this) Instance = {};
}

void AimTutorial::Start() {
    const PlayerData* player = livePlayer();
    teaching_ = !MenuManager::IsChallengeMode && player && needsTeaching(*player);
    if (hand) handHome_ = hand->anchoredPosition();
    setShown(handGroup, false);
    setShown(hintPanel, false);
}

bool AimTutorial::handShown() const { return handGroup && handGroup->activeSelf(); }

bool AimTutorial::hintShown() const { return hintPanel && hintPanel->activeSelf(); }

void AimTutorial::Update() {
    const float dt = eng::Time::unscaledDeltaTime;
    // The hint waits with the battle: it is read when play goes on.
    if (hintLeft_ > 0.0f && !battleHeld()) {
        hintLeft_ -= dt;
        if (hintLeft_ <= 0.0f) setShown(hintPanel, false);
    }
    if (!teaching_ || shot_) return;
    // Only while a draw would be taken: not while traps are laid, the game is
    // paused, a dialog or an advertisement holds the battle or the weapon screen covers it.
    const GameManager* gm = GameManager::Instance.get();
    const GameUI* ui = GameUI::Instance.get();
    const bool weaponScreen = ui && ui->ArrowScreen && ui->ArrowScreen->activeSelf();
    const bool open = gm && ui && gm->IsCanShoot && ui->IsGamePlaying && !battleHeld() && !weaponScreen;
    if (!open) {
        setShown(handGroup, false);
        handClock_ = 0.0f;
        return;
    }
    setShown(handGroup, true);
    handClock_ = std::fmod(handClock_ + dt, kHandCycleSeconds);
    eng::ui::RectTransform* rect = hand.get();
    if (!rect) return;
    const float u = handClock_ / kHandCycleSeconds;
    float drag = 0.0f, alpha = 0.0f, scale = 1.0f;
    if (u < kPressEnd) {
        const float k = u / kPressEnd;
        alpha = k;
        scale = 1.2f - 0.2f * k;  // comes down onto the screen
    } else if (u < kDragEnd) {
        const float k = (u - kPressEnd) / (kDragEnd - kPressEnd);
        drag = k * k * (3.0f - 2.0f * k);
        alpha = 1.0f;
    } else if (u < kLiftEnd) {
        const float k = (u - kDragEnd) / (kLiftEnd - kDragEnd);
        drag = 1.0f;
        alpha = 1.0f - k;
        scale = 1.0f + 0.25f * k;  // lets go
    }
    rect->setAnchoredPosition(handHome_ - glm::vec2(0.0f, kHandDragPixels * drag));
    rect->transform().setLocalScale(glm::vec3(scale));
    for (auto* image : rect->gameObject().getComponentsInChildren<eng::ui::Image>()) {
        glm::vec4 c = image->color();
        c.w = alpha;
        image->setColor(c);
    }
}

void AimTutorial::shotFired() {
    if (shot_) return;
    shot_ = true;
    setShown(handGroup, false);
    if (PlayerData* player = livePlayer()) player->IsAimTaught = true;
}

void AimTutorial::shotLanded(const glm::vec3& where, bool onEnemy) {
    if (!teaching_) return;
    if (onEnemy) {
        misses_ = 0;
        return;
    }
    if (++misses_ < kMissesForHint) return;
    misses_ = 0;
    showHint(hintFor(where));
}

const char* AimTutorial::hintFor(const glm::vec3& where) const {
    const GameManager* gm = GameManager::Instance.get();
    const eng::GameObject* hero = gm ? gm->Players[std::clamp(gm->CurrentPlayer, 0, kHeroCount - 1)].get() : nullptr;
    if (!hero) return kLineHint;
    const glm::vec3 from = hero->transform().position();
    // The enemy nearest the tower is the one the player was after.
    float enemyAt = std::numeric_limits<float>::max();
    for (eng::GameObject* root : scene().roots()) {
        const auto* enemy = root->getComponent<EnemyManager>();
        if (!enemy || root->destroyPending() || !root->activeInHierarchy()) continue;
        enemyAt = std::min(enemyAt, horizontalDistance(root->transform().position(), from));
    }
    if (enemyAt == std::numeric_limits<float>::max()) return kLineHint;
    // Within a stride of the enemy the range was right: the line tells the rest.
    constexpr float kStride = 1.5f;
    const float landed = horizontalDistance(where, from);
    if (landed < enemyAt - kStride) return kShortHint;
    if (landed > enemyAt + kStride) return kLongHint;
    return kLineHint;
}

void AimTutorial::showHint(const std::string& text) {
    setLabel(tHint, text);
    setShown(hintPanel, true);
    hintLeft_ = kHintSeconds;
}

}  // namespace game
