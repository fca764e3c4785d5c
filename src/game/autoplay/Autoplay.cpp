#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <memory>
#include <span>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Offscreen.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/LocalAdService.h"
#include "game/battle/Arrow.h"
#include "game/battle/ArrowGame.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/RefillArrowInGame.h"
#include "game/battle/SkullMenBomb.h"
#include "game/battle/TrapGame.h"
#include "game/challenge/ChallengeManager.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {

// Game seconds between releases: the archer refuses a shot for half a second.
constexpr float kShotSpacing = 0.55f;
// Frames the pointer rests at the drawn position before the release, so that
// the bend has reached the aim pointer.
constexpr int kHoldFrames = 2;
// Game seconds from the decision to draw until the arrow is in the air: press,
// drag, hold, release, first physics step.
constexpr float kDrawSeconds = 6.0f / 60.0f;
// An arrow this far below the ground has missed everything.
constexpr float kLostBelow = -5.0f;
// What an arrow's head adds to a mark's half width, less a margin for error.
constexpr float kArrowReach = 0.02f;
// The bot waits until its target is this close: far shots mostly miss.
constexpr float kShootingRange = 45.0f;
// Closer still in a challenge, where every arrow counts.
constexpr float kChallengeRange = 30.0f;
// Frames a tap is given to be taken before the next one.
constexpr int kTapFrames = 2;
// Enemies this close together (horizontally) are a crowd for a blast, and how
// many make one.
constexpr float kCrowdRadius = 3.0f;
constexpr int kCrowdSize = 3;
// Arrow kinds by id, as the arrow bar orders them.
constexpr int kNormalArrow = 0, kExplosiveArrow = 1, kFrostArrow = 2, kTripleArrow = 3, kFireArrow = 4,
              kSparkArrow = 5;

GameManager* director() { return GameManager::Instance.get(); }

ChallengeManager* challengeDirector() {
    return MenuManager::IsChallengeMode ? ChallengeManager::Instance.get() : nullptr;
}

eng::GameObject* activeArcher() {
    if (MenuManager::IsChallengeMode) {
        auto* cm = challengeDirector();
        eng::GameObject* hero = cm ? cm->Player.get() : nullptr;
        return hero && hero->activeInHierarchy() ? hero : nullptr;
    }
    auto* gm = director();
    if (!gm) return nullptr;
    const auto& hero = gm->Players[static_cast<std::size_t>(gm->CurrentPlayer)];
    return hero && hero->activeInHierarchy() ? hero.get() : nullptr;
}

// The centre of an enemy's hit volume `part`, and how far off the upright plane
// of a shot that centre may lie for the arrow still to touch the volume.
glm::vec3 aimPoint(eng::GameObject& enemy, const char* part, const glm::vec3& side, float& reach) {
    reach = 0.0f;
    // Without that part (the bomber is one sphere) the body's own volume.
    eng::Transform* t = enemy.transform().findDeep(part);
    if (!t) t = &enemy.transform();
    auto* c = t->gameObject().getComponent<eng::Collider>();
    if (!c) return t->position();
    const glm::vec3 scale = t->lossyScale();
    if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(c))
        reach = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    else if (const auto* box = dynamic_cast<const eng::BoxCollider*>(c)) {
        const glm::vec3 half = 0.5f * box->size() * scale;
        reach = std::abs(glm::dot(t->right(), side)) * half.x + std::abs(glm::dot(t->up(), side)) * half.y +
                std::abs(glm::dot(t->forward(), side)) * half.z;
    }
    reach += kArrowReach;
    return t->transformPoint(c->center());
}

// A live enemy or bomber, as the bot counts them.
bool alive(const eng::GameObject& root) {
    if (root.destroyPending() || !root.activeInHierarchy()) return false;
    if (const auto* enemy = root.getComponent<EnemyManager>()) return !enemy->dead();
    if (const auto* bomber = root.getComponent<SkullMenBomb>()) return !bomber->done();
    return false;
}

// The arrow bar's button for kind `id` when it shows and holds arrows.
ArrowGame* loadedKind(int id) {
    if (!GameUI::Instance || id < 0 || id >= kArrowKindCount) return nullptr;
    ArrowGame* widget = GameUI::Instance->arrowGames[static_cast<std::size_t>(id)].get();
    return widget && widget->gameObject().activeInHierarchy() && widget->CurrentArrow > 0 ? widget : nullptr;
}

}  // namespace

SkillFigures skillFigures(Skill skill) {
    switch (skill) {
        case Skill::Perfect: return {};
        case Skill::Good:
            return {.reactSeconds = 0.45f, .reactSpread = 0.15f, .overshootDegrees = 2.0f, .correctFrames = 8,
                    .bendErrorDegrees = 0.8f, .lateSeconds = 0.12f};
        case Skill::Casual:
            return {.reactSeconds = 0.9f, .reactSpread = 0.3f, .overshootDegrees = 4.0f, .correctFrames = 12,
                    .bendErrorDegrees = 4.0f, .lateSeconds = 0.5f, .sparesArrows = false};
    }
    return {};
}

std::optional<Skill> parseSkill(std::string_view name) {
    for (Skill s : {Skill::Perfect, Skill::Good, Skill::Casual})
        if (name == skillName(s)) return s;
    return std::nullopt;
}

const char* skillName(Skill skill) {
    switch (skill) {
        case Skill::Perfect: return "perfect";
        case Skill::Good: return "good";
        case Skill::Casual: return "casual";
    }
    return "perfect";
}

void AutoplayBot::setSkill(Skill skill, std::uint64_t seed) {
    skill_ = skill;
    figures_ = skillFigures(skill);
    rng_.seed(seed);
}

float AutoplayBot::uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

bool AutoplayBot::reactedTo(eng::GameObject& enemy) {
    if (skill_ == Skill::Perfect) return true;
    std::erase_if(sightings_, [](const Sighting& s) { return !s.enemy; });
    for (const Sighting& s : sightings_)
        if (s.enemy.get() == &enemy) return eng::Time::time >= s.readyAt;
    const float react = figures_.reactSeconds + uniform(-figures_.reactSpread, figures_.reactSpread);
    sightings_.push_back({eng::Ref<eng::GameObject>(&enemy), eng::Time::time + std::max(0.0f, react)});
    return false;
}

bool AutoplayBot::bendFor(const glm::vec3& from, const glm::vec3& heading, const glm::vec3& to, float speed,
                          float g, float& bend, float& flightSeconds) {
    const float d = glm::dot(to - from, heading);
    const float h = to.y - from.y;
    if (!(d > 0.0f) || !(speed > 0.0f) || !(g > 0.0f)) return false;
    const float v2 = speed * speed;
    const float disc = v2 * v2 - g * (g * d * d + 2.0f * h * v2);
    if (disc < 0.0f) return false;
    const float theta = std::atan((v2 - std::sqrt(disc)) / (g * d));
    // The archer's shot rises by minus its bend (a drag upward aims lower).
    bend = -glm::degrees(theta);
    flightSeconds = d / (speed * std::cos(theta));
    return true;
}

void AutoplayBot::queue(int type, glm::vec2 at) {
    eng::Input::queue({.type = static_cast<eng::PointerEvent::Type>(type), .fingerId = eng::Input::kMouse,
                       .position = at});
}

void AutoplayBot::tap(eng::GameObject& button) {
    const glm::vec2 at = eng::ui::screenBounds(eng::ui::placementOf(button)).center();
    queue(static_cast<int>(eng::PointerEvent::Type::Down), at);
    queue(static_cast<int>(eng::PointerEvent::Type::Up), at);
    tapWait_ = kTapFrames;
}

void AutoplayBot::tapIfShown(const char* path) {
    eng::GameObject* button = scene().find(path);
    if (button && button->activeInHierarchy()) tap(*button);
}

bool AutoplayBot::answerRefill() {
    GameUI* ui = GameUI::Instance.get();
    eng::GameObject* screen = ui ? ui->RefillArrowScreen.get() : nullptr;
    if (!screen || !screen->activeInHierarchy()) return false;
    const auto* dialog = screen->getComponent<RefillArrowInGame>();
    const int coins = director()->playerData.Coins;
    const bool affordable = dialog && coins >= dialog->RefillCoin;
    eng::Transform* button = screen->transform().findDeep(affordable ? "BtnRefillArrows" : "BtnClose");
    if (!button || !button->gameObject().activeInHierarchy()) return true;
    tap(button->gameObject());
    if (affordable) {
        ++stats_.refillsBought;
        declinedAtCoins_ = -1;
    } else {
        declinedAtCoins_ = coins;
    }
    return true;
}

bool AutoplayBot::askForRefill() {
    GameUI* ui = GameUI::Instance.get();
    ArrowGame* normal = ui ? ui->arrowGames[kNormalArrow].get() : nullptr;
    if (!normal || !normal->gameObject().activeInHierarchy() || normal->CurrentArrow > 0) return false;
    if (director()->playerData.Coins <= declinedAtCoins_) return false;
    // Offer turned down at the coins held now until more are earned.
    declinedAtCoins_ = director()->playerData.Coins;
    tap(normal->gameObject());
    return true;
}

bool AutoplayBot::dropTrap() {
    GameUI* ui = GameUI::Instance.get();
    if (!ui) return false;
    TrapGame* ready = nullptr;
    for (const auto& ref : ui->trapGames) {
        TrapGame* widget = ref.get();
        if (widget && widget->gameObject().activeInHierarchy() && widget->IsCanTap && widget->CurrentTrap > 0) {
            ready = widget;
            break;
        }
    }
    if (!ready) return false;
    const std::vector<eng::GameObject*> roots = scene().roots();
    const bool walking = std::any_of(roots.begin(), roots.end(), [](eng::GameObject* root) {
        const auto* enemy = root->getComponent<EnemyManager>();
        return enemy && alive(*root) && !enemy->freeze && !enemy->IsReachToTower && enemy->currentSpeed() > 0.0f;
    });
    if (!walking) return false;
    tap(ready->gameObject());
    ++stats_.trapsDropped;
    return true;
}

bool AutoplayBot::pickArrow(eng::GameObject& target) {
    const auto first = [](std::initializer_list<int> kinds) {
        for (int id : kinds)
            if (loadedKind(id)) return id;
        return kNormalArrow;
    };
    glm::vec3 at = target.transform().position();
    at.y = 0.0f;
    const std::vector<eng::GameObject*> roots = scene().roots();
    const auto crowd = std::count_if(roots.begin(), roots.end(), [&](eng::GameObject* root) {
        glm::vec3 offset = root->transform().position() - at;
        offset.y = 0.0f;
        return alive(*root) && glm::dot(offset, offset) <= kCrowdRadius * kCrowdRadius;
    });
    int want = kNormalArrow;
    if (crowd >= kCrowdSize) {
        want = first({kExplosiveArrow, kTripleArrow, kSparkArrow});
    } else if (const auto* enemy = target.getComponent<EnemyManager>();
               enemy && enemy->lives > static_cast<float>(enemy->headDamage)) {
        // More than a head shot's worth of lives: burn it, or hold it in the ice.
        want = enemy->freeze ? first({kFireArrow, kSparkArrow}) : first({kFireArrow, kFrostArrow, kSparkArrow});
    }
    const int held = director()->SelectedArrow;
    if (want == kNormalArrow || want == held) return false;
    tap(loadedKind(want)->gameObject());
    return true;
}

void AutoplayBot::observeArrows() {
    auto* archerObject = activeArcher();
    auto* archer = archerObject ? archerObject->getComponent<PlayerManager>() : nullptr;
    if (archer && archer->lastArrow() && archer->lastArrow().get() != lastShot_.get()) {
        lastShot_ = archer->lastArrow();
        inFlight_.push_back(lastShot_);
        ++stats_.arrowsFired;
        if (const auto* arrow = lastShot_->getComponent<Arrow>(); arrow && arrow->arrowType != arrowTypes::Normal)
            ++stats_.specialArrows;
    }
    // An arrow is counted in the frame it strikes: a fire or an exploding arrow
    // is gone at the end of that frame.
    std::erase_if(inFlight_, [this](const eng::Ref<eng::GameObject>& ref) {
        eng::GameObject* shot = ref.get();
        auto* arrow = shot ? shot->getComponent<Arrow>() : nullptr;
        if (!arrow) return true;
        if (arrow->flying) return shot->transform().position().y < kLostBelow;
        const std::string& part = arrow->struckName();
        if (part == EnemyManager::kHead) ++stats_.headHits;
        if (part == EnemyManager::kChest) ++stats_.chestHits;
        if (part == EnemyManager::kLegs) ++stats_.legHits;
        return true;
    });
}

bool AutoplayBot::aimAt(PlayerManager& archer, float& bend, bool& fireNow, eng::GameObject** target) {
    if (!archer.idleArrow || !archer.arrowPointer) return false;
    const glm::vec3 from = archer.idleArrow->transform().position();
    glm::vec3 heading = archer.arrowPointer->transform().right();
    heading.y = 0.0f;
    if (glm::dot(heading, heading) < 1e-6f) return false;
    heading = glm::normalize(heading);
    // Arrows fly in the upright plane through the bow along `heading`; an
    // enemy is hit where its way crosses that plane.
    const glm::vec3 side{heading.z, 0.0f, -heading.x};
    const float g = -scene().system<eng::PhysicsWorld>().gravity().y;
    const glm::vec3 goal = enemyTarget();

    bool found = false;
    float nearest = 1e9f;
    for (eng::GameObject* root : scene().roots()) {
        if (root->destroyPending() || !root->activeInHierarchy()) continue;
        const auto* enemy = root->getComponent<EnemyManager>();
        const auto* bomber = root->getComponent<SkullMenBomb>();
        float speed = 0.0f;
        if (enemy) {
            if (enemy->dead()) continue;
            speed = enemy->freeze || enemy->IsReachToTower ? 0.0f : enemy->currentSpeed();
        } else if (bomber) {
            if (bomber->done()) continue;
            speed = bomber->currentSpeed;
        } else {
            continue;
        }
        const float distance = glm::dot(root->transform().position() - from, heading);
        const bool sparing = MenuManager::IsChallengeMode && figures_.sparesArrows;
        const float range = sparing ? kChallengeRange : kShootingRange;
        if (distance < 1.0f || distance > range) continue;
        if (!reactedTo(*root)) continue;
        // Where it walks: straight on to the gate, at the pace it shows.
        glm::vec3 toGoal = goal - root->transform().position();
        toGoal.y = 0.0f;
        const float left = glm::length(toGoal);
        const glm::vec3 velocity = left > 0.05f ? toGoal / left * speed : glm::vec3(0.0f);
        // A walking enemy is stopped with a leg hit first, unless the arrows are
        // too few for that (a challenge, for a player who spares them): then it
        // takes the head at once; a standing one takes the head, or the widest
        // mark still across the line of fire.
        static constexpr const char* kWalking[] = {EnemyManager::kLegs};
        static constexpr const char* kHeadOnly[] = {EnemyManager::kHead};
        static constexpr const char* kStanding[] = {EnemyManager::kHead, EnemyManager::kChest, EnemyManager::kLegs};
        const std::span<const char* const> marks =
            speed <= 0.0f                  ? std::span<const char* const>(kStanding)
            : sparing                      ? std::span<const char* const>(kHeadOnly)
                                           : std::span<const char* const>(kWalking);
        float plannedBend = 0.0f;
        bool hittable = false;
        for (const char* part : marks) {
            float reach = 0.0f;
            const glm::vec3 seen = aimPoint(*root, part, side, reach);
            // A moving mark is taken near the middle of its crossing.
            if (speed > 0.0f) reach *= 0.5f;
            // Where it will be when an arrow released now arrives, found by a few refinements.
            glm::vec3 aim = seen;
            float flight = 0.0f;
            bool reached = true;
            for (int i = 0; i < 4 && reached; ++i) {
                reached = bendFor(from, heading, aim, archer.shootingForce, g, plannedBend, flight);
                aim = seen + velocity * (flight + kDrawSeconds);
            }
            if (reached && std::abs(glm::dot(aim - from, side)) <= reach) {
                hittable = true;
                break;
            }
        }
        if (!hittable) continue;
        if (plannedBend < -archer.minAimRotation || plannedBend > archer.maxAimRotation) continue;
        if (distance < nearest) {
            nearest = distance;
            bend = plannedBend;
            found = true;
            if (target) *target = root;
        }
    }
    fireNow = found;
    return found;
}

bool AutoplayBot::layTraps() {
    GameUI* ui = GameUI::Instance.get();
    eng::GameObject* screen = ui ? ui->BeforeGameScreen.get() : nullptr;
    if (!screen || !screen->activeInHierarchy()) return false;
    // A rock or a bomb on the first path, another on the second, then fight:
    // the bomb first, it takes more of a crowd.
    if (layStep_ == 0 || layStep_ == 2) {
        ++layStep_;
        for (int id : {2, 1}) {
            TrapGame* widget = ui->trapGames[static_cast<std::size_t>(id)].get();
            if (widget && widget->gameObject().activeInHierarchy() && widget->IsCanTap && widget->CurrentTrap > 0) {
                tap(widget->gameObject());
                return true;
            }
        }
    }
    if (layStep_ == 1) {
        ++layStep_;
        tapIfShown("BeforeGameScreen/BtnNextPath");
        return true;
    }
    tapIfShown("BeforeGameScreen/BtnPlay");
    return true;
}

bool AutoplayBot::dayLevelReady() {
    if (tapWait_ > 0 || layTraps() || answerRefill()) return false;
    if (!GameUI::Instance || !GameUI::Instance->IsGamePlaying) return false;
    // Taps wait for a free finger: none while a draw is held.
    if (phase_ == Phase::Idle && (dropTrap() || askForRefill())) return false;
    return director()->IsCanShoot;
}

void AutoplayBot::LateUpdate() {
    observeArrows();
    ++phaseFrames_;
    const bool challenge = MenuManager::IsChallengeMode;
    auto* cm = challengeDirector();
    auto* gm = director();
    // An ad over the game: closed as a player would, by its close button once it shows.
    if (const LocalAdService* ads = LocalAdService::Instance.get(); ads && ads->shownPanel()) {
        if (tapWait_ > 0) --tapWait_;
        else if (eng::GameObject* close = ads->visibleCloseButton()) tap(*close);
        return;
    }
    if (challenge ? !cm || cm->decided() : !gm || gm->battleEnded()) return;
    if (tapWait_ > 0) {
        --tapWait_;
        return;
    }
    // A challenge has no traps, refills or arrow choice: only the shots.
    if (challenge ? !cm->IsCanShoot : !dayLevelReady()) return;
    auto* heroObject = activeArcher();
    auto* archer = heroObject ? heroObject->getComponent<PlayerManager>() : nullptr;
    if (!archer) return;

    using Type = eng::PointerEvent::Type;
    const glm::vec2 press{kPressAt.x * static_cast<float>(eng::Screen::width),
                          kPressAt.y * static_cast<float>(eng::Screen::height)};
    float bend = 0.0f;
    switch (phase_) {
        case Phase::Idle: {
            const bool rested = lastRelease_ < 0.0 || eng::Time::time - lastRelease_ >= kShotSpacing;
            const auto* anim = archer->animator.get();
            const bool reloading = anim && anim->currentStateName(0) == PlayerManager::kReloadingState;
            bool now = false;
            eng::GameObject* target = nullptr;
            // A person watches an arrow land before the next one.
            const bool watching = skill_ != Skill::Perfect && !inFlight_.empty();
            if (!rested || reloading || watching || !aimAt(*archer, bend, now, &target) || !now) return;
            if (!challenge && target && pickArrow(*target)) return;
            if (skill_ != Skill::Perfect) {
                bendError_ = std::normal_distribution<float>(0.0f, figures_.bendErrorDegrees)(rng_);
                overshoot_ = figures_.overshootDegrees * uniform(0.5f, 1.5f);
                late_ = uniform(0.0f, figures_.lateSeconds);
            }
            releaseAt_ = -1.0;
            queue(static_cast<int>(Type::Down), press);
            phase_ = Phase::Pressed;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Pressed: {
            bool now = false;
            if (!aimAt(*archer, bend, now)) bend = 0.0f;
            dragPixels_ = archer->dragForBend(pulled(bend, 0));
            queue(static_cast<int>(Type::Move), press + glm::vec2(0.0f, dragPixels_));
            phase_ = Phase::Drawn;
            phaseFrames_ = 0;
            return;
        }
        case Phase::Drawn: {
            // Follow the target while the bend settles (and a person's pull
            // comes back from its overshoot), then let go.
            if (releaseAt_ < 0.0) {
                bool now = false;
                if (aimAt(*archer, bend, now)) {
                    dragPixels_ = archer->dragForBend(pulled(bend, phaseFrames_));
                    queue(static_cast<int>(Type::Move), press + glm::vec2(0.0f, dragPixels_));
                }
                if (phaseFrames_ < kHoldFrames + figures_.correctFrames) return;
                releaseAt_ = eng::Time::time + late_;
            }
            // A late release: the aim held still while the target walks on.
            if (eng::Time::time < releaseAt_) return;
            queue(static_cast<int>(Type::Up), press + glm::vec2(0.0f, dragPixels_));
            lastRelease_ = eng::Time::time;
            phase_ = Phase::Idle;
            phaseFrames_ = 0;
            return;
        }
    }
}

float AutoplayBot::pulled(float bend, int frame) const {
    if (skill_ == Skill::Perfect) return bend;
    const int frames = std::max(1, figures_.correctFrames);
    const float left = std::max(0.0f, 1.0f - static_cast<float>(frame) / static_cast<float>(frames));
    // The overshoot goes the way of the pull: further down for a raised shot.
    const float way = bend >= 0.0f ? 1.0f : -1.0f;
    return bend + bendError_ + way * overshoot_ * left;
}

namespace {

// Seconds of game time between two pictures; the last frame is always pictured too.
constexpr double kScreenshotSeconds = 5.0;

// The profile's coins, experience and level before and after a run, last in every summary line.
void addProgress(nlohmann::ordered_json& line, const PlayerData& before, const PlayerData& after) {
    line["coins_before"] = before.Coins;
    line["coins_after"] = after.Coins;
    line["xp_before"] = before.ExperiencePoints;
    line["xp_after"] = after.ExperiencePoints;
    line["level_before"] = before.ExperienceLevel;
    line["level_after"] = after.ExperienceLevel;
}

std::string outcomeOf(eng::Scene& scene) {
    const auto shown = [&](const char* path) {
        const eng::GameObject* go = scene.find(path);
        return go && go->activeInHierarchy();
    };
    if (shown("GameOverScreen/winBtn")) return "won";
    if (shown("GameOverScreen/loseBtn")) return "lost";
    return "ended";
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << seconds;
    return text.str();
}

}  // namespace

BattleWatch::BattleWatch(eng::Scene& scene, Skill skill, std::uint64_t seed) : scene_(scene) {
    report_.skill = skill;
    report_.seed = seed;
    report_.challenge = MenuManager::IsChallengeMode;
    bot_ = scene.createObject("AutoplayBot").addComponent<AutoplayBot>();
    bot_->setSkill(skill, seed);
    // As stored: the battle's results are one write at their end.
    report_.before = PlayerConfig::GetPlayerData();
    if (report_.challenge) {
        cm_ = ChallengeManager::Instance;
        report_.number = MenuManager::SelectedChallenge;
        if (cm_ && cm_->challenge()) report_.enemies = cm_->challenge()->TotalEnemy();
    } else {
        gm_ = GameManager::Instance;
        report_.number = MenuManager::SelectedLevel;
        killsBefore_ = gm_ ? gm_->playerData.EnemyHits : 0;
    }
}

bool BattleWatch::playable() const {
    return report_.challenge ? cm_ && cm_->challenge() != nullptr : static_cast<bool>(gm_);
}

void BattleWatch::frame() {
    ++report_.frames;
    if (gm_ && report_.enemies == 0) report_.enemies = gm_->totalEnemy();
}

bool BattleWatch::over() const {
    if (report_.challenge) return cm_ && cm_->decided() && cm_->saved();
    return gm_ && gm_->battleEnded() && GameUI::Instance && GameUI::Instance->results.saved();
}

bool BattleWatch::gone() const { return report_.challenge ? !cm_ : !gm_; }

BattleReport BattleWatch::report(double frameSeconds) const {
    BattleReport r = report_;
    r.ended = over();
    r.seconds = static_cast<double>(r.frames) * frameSeconds;
    r.stats = bot_ ? bot_->stats() : AutoplayStats{};
    r.after = PlayerConfig::GetPlayerData();
    if (r.challenge) {
        r.outcome = r.ended ? (cm_->won() ? "won" : "lost") : "unfinished";
        r.kills = cm_ ? cm_->kills() : 0;
        r.stats.arrowsFired = cm_ ? cm_->arrowsFired() : 0;
        const ChallengesData flags = PlayerConfig::GetChallengesData();
        const auto index = static_cast<std::size_t>(r.number);
        r.completed = index < flags.IsCompleted.size() && flags.IsCompleted[index];
        r.towerHealth = r.outcome == "won" ? 1.0f : 0.0f;
    } else {
        r.outcome = r.ended ? outcomeOf(scene_) : "unfinished";
        r.kills = gm_ ? gm_->playerData.EnemyHits - killsBefore_ : 0;
        if (GameUI* ui = GameUI::Instance.get()) {
            r.earnedCoins = ui->results.creditedCoins();
            r.earnedXp = ui->results.countedPoints();
            if (ui->TowerHealth) r.towerHealth = ui->TowerHealth->fillAmount();
        }
    }
    return r;
}

nlohmann::ordered_json battleLine(const BattleReport& r) {
    const nlohmann::ordered_json hits{{"head", r.stats.headHits}, {"chest", r.stats.chestHits}, {"leg", r.stats.legHits}};
    const auto seconds = nlohmann::ordered_json::parse(secondsText(r.seconds));
    nlohmann::ordered_json line;
    if (r.challenge) {
        line = {{"challenge", r.number}, {"seed", r.seed},        {"outcome", r.outcome},
                {"enemies", r.enemies},  {"kills", r.kills},      {"arrows_fired", r.stats.arrowsFired},
                {"hits", hits},          {"game_seconds", seconds}};
        addProgress(line, r.before, r.after);
        line["completed"] = r.completed;
    } else {
        line = {{"level", r.number},
                {"seed", r.seed},
                {"outcome", r.outcome},
                {"enemies", r.enemies},
                {"kills", r.kills},
                {"arrows_fired", r.stats.arrowsFired},
                {"hits", hits},
                {"special_arrows", r.stats.specialArrows},
                {"traps", r.stats.trapsDropped},
                {"refills", r.stats.refillsBought},
                {"game_seconds", seconds},
                {"frames", r.frames},
                {"earned_coins", r.earnedCoins},
                {"earned_xp", r.earnedXp}};
        addProgress(line, r.before, r.after);
    }
    // The skill, last, on the lines of a human-like bot; the perfect bot's lines stay as they always were.
    if (r.skill != Skill::Perfect) line["skill"] = skillName(r.skill);
    return line;
}

std::string battleText(const BattleReport& r) {
    std::ostringstream out;
    const std::string seconds = secondsText(r.seconds);
    if (r.challenge) {
        out << "challenge " << r.number << " (seed " << r.seed << "): " << r.outcome << ", " << r.kills << " of "
            << r.enemies << " enemies killed with " << r.stats.arrowsFired << " arrows in " << seconds
            << " s of game time; coins " << r.before.Coins << " -> " << r.after.Coins << ", experience "
            << r.before.ExperiencePoints << " -> " << r.after.ExperiencePoints << " (level " << r.before.ExperienceLevel
            << " -> " << r.after.ExperienceLevel << "), " << (r.completed ? "completed" : "not completed");
    } else {
        out << "level " << r.number << " (seed " << r.seed << "): " << r.outcome << ", " << r.kills << " of "
            << r.enemies << " enemies killed with " << r.stats.arrowsFired << " arrows (head " << r.stats.headHits
            << ", chest " << r.stats.chestHits << ", leg " << r.stats.legHits << "; " << r.stats.specialArrows
            << " special, " << r.stats.trapsDropped << " traps, " << r.stats.refillsBought << " refills) in " << seconds
            << " s of game time, " << r.frames << " frames; earned " << r.earnedCoins << " coins (" << r.before.Coins
            << " -> " << r.after.Coins << ") and " << r.earnedXp << " experience (" << r.before.ExperiencePoints
            << " -> " << r.after.ExperiencePoints << ", level " << r.before.ExperienceLevel << " -> "
            << r.after.ExperienceLevel << ")";
    }
    return out.str();
}

bool playBattle(const AutoplayOptions& options, BattleReport& report, std::ostream& err) {
    eng::Screen::width = options.width;
    eng::Screen::height = options.height;
    eng::Input::reset();
    const bool challenge = options.challenge >= 0;
    MenuManager::SelectedLevel = options.level;
    MenuManager::SelectedChallenge = std::max(0, options.challenge);
    MenuManager::IsChallengeMode = challenge;

    // Pictures go through the offscreen renderer; drawing changes nothing in
    // the battle, so the summary is the same with or without them.
    std::unique_ptr<eng::OffscreenView> view;
    if (!options.screenshotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotsDir, ec);
        view = eng::OffscreenView::open({options.width, options.height});
        if (!view) err << "bowhold autoplay: no GLES 3 context, so no screenshots\n";
    }
    // Counted in frames of the summary's clock, so a picture falls every 5 s whatever --fixed-dt says.
    const auto shotEvery = std::max<std::int64_t>(1, std::llround(kScreenshotSeconds / options.frameSeconds));
    const auto picture = [&](eng::Scene& scene, std::int64_t frame) {
        if (!view) return;
        view->render(scene);
        std::ostringstream name;
        name << "autoplay-" << std::setw(6) << std::setfill('0') << frame << ".png";
        const std::string file = (options.screenshotsDir / name.str()).string();
        if (!eng::savePng(view->readPixels(), file)) err << "bowhold autoplay: cannot write " << file << "\n";
    };

    eng::Engine engine({.seed = options.seed});
    if (!eng::SceneManager::loadNow(challenge ? "Challenge" : "Game")) {
        err << "bowhold autoplay: the \"" << (challenge ? "Challenge" : "Game") << "\" scene cannot be built\n";
        return false;
    }
    BattleWatch watch(engine.scene(), options.skill, options.seed);
    if (!watch.playable()) {
        if (challenge)
            err << "bowhold autoplay: challenge " << options.challenge << " cannot be played\n";
        else
            err << "bowhold autoplay: the \"Game\" scene cannot be built\n";
        return false;
    }
    // Runs frames until the results are written and a few frames more (so
    // that they have shown), the scene is gone or the time is up.
    const auto maxFrames = static_cast<std::int64_t>(options.maxGameSeconds / options.frameSeconds);
    std::int64_t frames = 0;
    int afterEnd = -1;
    while (frames < maxFrames && afterEnd != 0) {
        engine.frame(options.frameSeconds);
        ++frames;
        if (frames % shotEvery == 0) picture(engine.scene(), frames);
        if (watch.gone()) break;
        watch.frame();
        if (afterEnd < 0 && watch.over()) afterEnd = 30;
        if (afterEnd > 0) --afterEnd;
    }
    // The last frame: the results as they stand at the end.
    if (frames % shotEvery != 0) picture(engine.scene(), frames);
    report = watch.report(options.frameSeconds);
    report.frames = frames;
    report.seconds = static_cast<double>(frames) * options.frameSeconds;
    return true;
}

int runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    std::string why;
    auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(options.dataDir), &why);
    if (!store) {
        err << "bowhold autoplay: the profile store cannot be opened: " << why << "\n";
        return 1;
    }
    auto previousStore = eng::PreferenceStore::setCurrent(std::move(store));
    BattleReport report;
    int result = 1;
    if (playBattle(options, report, err)) {
        if (options.json)
            out << battleLine(report).dump() << "\n";
        else
            out << battleText(report) << "\n";
        result = report.ended ? 0 : 1;
        // A battle whose results were not kept did not happen for the player.
        const eng::PreferenceStore& used = eng::PreferenceStore::current();
        if (!report.challenge && used.failedWrites() > 0) {
            err << "bowhold autoplay: the battle's progress could not be saved: "
                << (used.lastWriteFailure().empty() ? used.saveProblem() : used.lastWriteFailure()) << "\n";
            result = 1;
        }
    }
    (void)eng::PreferenceStore::setCurrent(std::move(previousStore));
    return result;
}

}  // namespace game
