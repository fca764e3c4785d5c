#include "game/battle/HitFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"

namespace game {

namespace {

const glm::vec4 kYellowBar{0.98f, 0.8f, 0.18f, 1.0f};
const glm::vec4 kRedBar{0.9f, 0.2f, 0.16f, 1.0f};
const glm::vec4 kHeadshot{1.0f, 0.86f, 0.25f, 1.0f};
const glm::vec4 kCoinGold{1.0f, 0.85f, 0.29f, 1.0f};
// Seconds the day's banner stays: until about when the first enemy comes.
constexpr float kBannerSeconds = 2.4f;
// Its text size and where its centre sits below the top of the screen, reference pixels.
constexpr float kBannerFontSize = 56.0f;
constexpr float kBannerBelowTop = 145.0f;

}  // namespace

void HitFeedback::Awake() {
    if (!Instance) Instance = *this;
}

void HitFeedback::OnDestroy() {
    if (Instance.get() == this) Instance = {};
}

void HitFeedback::Update() {
    // The red edge breathes while it is shown, on real time: it still tells a
    // paused player the tower is low.
    eng::GameObject* edge = lowHealthEdge.get();
    if (!edge || !edge->activeSelf()) return;
    edgePulse_ += eng::Time::unscaledDeltaTime;
    const float alpha = 0.45f + 0.2f * std::sin(edgePulse_ * 5.0f);
    for (auto* image : edge->getComponentsInChildren<eng::ui::Image>()) {
        glm::vec4 c = image->color();
        c.w = alpha;
        image->setColor(c);
    }
}

void HitFeedback::enemyHit(eng::GameObject& enemy, bool head) {
    eng::Time::hitStop(kHitStopSeconds);
    lastHit_ = enemy;
    auto* flash = enemy.getComponent<HitFlash>();
    if (!flash) flash = &enemy.addComponent<HitFlash>();
    flash->flash();
    if (head) pop("HeadshotPop", kHeadshotText, {0.5f, 0.5f}, {0, 250}, 96, kHeadshot);
}

void HitFeedback::killed(int coins) {
    // Beside the coin counter (top right), rising into it.
    pop("CoinPop", "+" + std::to_string(coins), {1, 1}, {-175, -350}, 64, kCoinGold);
    flyCoin(coins);
}

glm::vec2 HitFeedback::onPopLayer(glm::vec2 screen) const {
    const eng::ui::Placement p = eng::ui::placementOf(*popLayer);
    const glm::vec3 local = glm::inverse(p.toScreen) * glm::vec3(screen, 1.0f);
    // Anchored at the layer's centre.
    return glm::vec2(local) - 0.5f * (p.min + p.max);
}

void HitFeedback::flyCoin(int coins) {
    const eng::Ref<GameUI> ui = GameUI::Instance;
    eng::GameObject* layer = popLayer.get();
    const eng::ui::RectTransform* target = coinTarget.get();
    if (!ui || !layer || !target || !target->gameObject().activeInHierarchy()) {
        if (ui) ui->coinLanded(coins);
        return;
    }
    const glm::vec2 to = onPopLayer(eng::ui::placementOf(target->gameObject()).screenCenter());
    // From the enemy on screen; without one, from the coins' pop below the counter.
    glm::vec2 from = to - glm::vec2(0.0f, 95.0f);
    const GameManager* gm = GameManager::Instance.get();
    const eng::Transform* camTransform = gm ? gm->MainCam.get() : nullptr;
    const auto* camera = camTransform ? camTransform->gameObject().getComponent<eng::Camera>() : nullptr;
    if (eng::GameObject* enemy = lastHit_.get(); enemy && camera) {
        const glm::vec3 seen = camera->worldToScreenPoint(enemy->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
        if (seen.z > 0.0f) from = onPopLayer(glm::vec2(seen));
    }
    eng::GameObject& coin = scene().createObject("CoinFlight", &layer->transform());
    auto& rect = coin.addComponent<eng::ui::RectTransform>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setAnchoredPosition(from);
    rect.setSizeDelta({64, 64});
    coin.addComponent<eng::ui::Image>(glm::vec4(1.0f), "coin").setRaycastTarget(false);
    eng::Tween::anchorPos(rect, to, kCoinFlightSeconds).setEase(eng::Ease::InCubic);
    scene().destroy(coin, kCoinFlightSeconds);
    Invoke(kCoinFlightSeconds, [ui, coins] {
        if (ui) ui->coinLanded(coins);
    });
}

void HitFeedback::shake(float strengthDegrees, float seconds) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || eng::Time::time < shakeUntil_) return;
    eng::Transform* cam = gm->MainCam.get();
    const eng::Transform* station = gm->MainCameraTrans[gm->CurrentSP].get();
    // A shake ends where it began: one begun during a move would pull the camera back.
    if (!cam || !station || glm::distance(cam->position(), station->position()) > 1e-3f) return;
    shakeUntil_ = eng::Time::time + seconds;
    eng::Tween::shakeRotation(*cam, seconds, strengthDegrees, 14, 90.0f, true);
}

void HitFeedback::towerHealth(eng::ui::Image& bar, float fill) {
    // The bar's own colour is its healthy one, kept from before the first change.
    if (!healthyColourKept_) {
        healthyColour_ = bar.color();
        healthyColourKept_ = true;
    }
    bar.setColor(fill < kTowerRedBelow ? kRedBar : (fill < kTowerYellowBelow ? kYellowBar : healthyColour_));
    if (eng::GameObject* edge = lowHealthEdge.get()) edge->setActive(fill > 0.0f && fill < kTowerRedBelow);
}

std::string HitFeedback::dayBannerText(int day, int enemies) {
    return "DAY " + std::to_string(day) + " \u00b7 " + std::to_string(enemies) + (enemies == 1 ? " enemy" : " enemies");
}

void HitFeedback::announceDay(int day, int enemies) {
    // High in the picture, under the top row of the head-up display and above
    // the far end of the path, where the first enemy comes into sight while
    // the banner still shows; it does not rise, so it never climbs onto the row.
    pop("DayBanner", dayBannerText(day, enemies), {0.5f, 1.0f}, {0, -kBannerBelowTop}, kBannerFontSize,
        glm::vec4(1.0f), kBannerSeconds, {0.05f, 0.07f, 0.1f, 0.7f}, 0.0f);
}

void HitFeedback::pop(const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 at,
                      float fontSize, glm::vec4 color, float seconds, glm::vec4 backing, float rise) {
    eng::GameObject* layer = popLayer.get();
    if (!layer) return;
    eng::GameObject& go = scene().createObject(name, &layer->transform());
    auto& rect = go.addComponent<eng::ui::RectTransform>();
    rect.setAnchors(anchor, anchor);
    rect.setAnchoredPosition(at);
    const glm::vec2 size{fontSize * 0.62f * static_cast<float>(text.size()) + fontSize, fontSize * 1.5f};
    rect.setSizeDelta(size);
    if (backing.w > 0.0f) {
        eng::GameObject& card = scene().createObject("backing", &go.transform());
        auto& cardRect = card.addComponent<eng::ui::RectTransform>();
        cardRect.setAnchors({0, 0}, {1, 1});
        cardRect.setSizeDelta({0, 0});
        auto& image = card.addComponent<eng::ui::Image>(backing);
        image.setCornerRadius(fontSize * 0.4f);
        image.setRaycastTarget(false);
        eng::Tween::fade(image, 0.0f, seconds * 0.3f).setDelay(seconds * 0.7f);
    }
    eng::GameObject& textGo = scene().createObject("text", &go.transform());
    auto& textRect = textGo.addComponent<eng::ui::RectTransform>();
    textRect.setAnchors({0, 0}, {1, 1});
    textRect.setSizeDelta({0, 0});
    auto& label = textGo.addComponent<eng::ui::Text>();
    label.setText(text);
    label.setFontSize(fontSize);
    label.setColor(color);
    label.setBold(true);
    label.setAlign(eng::ui::TextAlign::Center);
    label.setRaycastTarget(false);
    // Shown at once at full size (the hit's own frame), then a small swell,
    // a rise and a fade, all on game time so a pause holds them.
    eng::Tween::punchScale(go.transform(), glm::vec3(0.25f), 0.25f, 4, 0.5f);
    eng::Tween::anchorPosY(rect, at.y + rise, seconds).setEase(eng::Ease::OutCubic);
    eng::Tween::fade(label, 0.0f, seconds * 0.3f).setDelay(seconds * 0.7f);
    scene().destroy(go, seconds);
    ++popsShown_;
}

void HitFlash::flash() {
    if (left_ <= 0.0f) {
        saved_.clear();
        for (auto* drawable : gameObject().getComponentsInChildren<eng::Drawable>()) {
            Saved s{.renderer = *drawable, .emissive = {}};
            for (auto& m : drawable->materials()) {
                s.emissive.push_back(m.emissive());
                m.setEmissive(glm::max(m.emissive(), glm::vec3(HitFeedback::kFlashEmissive)));
            }
            saved_.push_back(std::move(s));
        }
    }
    left_ = HitFeedback::kFlashSeconds;
}

void HitFlash::Update() {
    if (left_ <= 0.0f) return;
    left_ -= eng::Time::unscaledDeltaTime;
    if (left_ <= 0.0f) restore();
}

void HitFlash::restore() {
    for (auto& s : saved_) {
        auto* drawable = s.renderer.get();
        if (!drawable) continue;
        auto materials = drawable->materials();
        for (std::size_t i = 0; i < materials.size() && i < s.emissive.size(); ++i)
            materials[i].setEmissive(s.emissive[i]);
    }
    saved_.clear();
    left_ = 0.0f;
}

}  // namespace game
