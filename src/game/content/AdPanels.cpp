// The advertising's screens, on the 1920x1080 reference canvas.
//
// Index: the rewarded clip (a dusk battlefield where the archer on the tower
// shoots the skulls marching in, with its countdown and bar); the interstitial
// poster; the menu's coin offer; the menu's news panel. The two ad panels are
// canvases of their own over every screen, animated in real time (AdClip), as
// the game under them stands still.
#include "game/content/AdPanels.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/LocalAdService.h"
#include "game/content/SpriteNames.h"
#include "game/content/UiBuild.h"
#include "game/menu/NewGameNews.h"
#include "game/menu/VideoRewardOffer.h"

namespace game::content {

namespace {

using namespace palette;
using Kind = LocalAdService::PanelKind;

// Above every screen of the game; under the save notice (1000), which must stay readable.
constexpr int kAdCanvasOrder = 900;

// --- the clip's motion, all functions of the seconds since the panel opened ---

// Skulls march in from the right edge of the stage; shot k, loosed at k * kShotPeriod,
// fells skull k mod kSkulls kFlightSeconds later, and that skull comes round
// again from the right. Each skull walks kSkulls shots' time between its falls,
// never as far as the tower.
constexpr int kSkulls = 3;
constexpr float kStageWidth = 1400.0f, kStageHeight = 680.0f;
constexpr float kMarchFrom = 620.0f, kMarchSpeed = 150.0f;
constexpr float kGroundY = -190.0f;
// One shot every kShotPeriod s, kFlightSeconds in the air; the coin rises for kCoinSeconds after.
constexpr float kShotPeriod = 1.3f, kFlightSeconds = 0.6f, kCoinSeconds = 0.6f;
const glm::vec2 kBowAt{-470.0f, 150.0f};

// When skull `i` last fell (or, before its first fall, as if it had): seconds.
float lastFall(int i, float t) {
    int k = static_cast<int>(std::floor((t - kFlightSeconds) / kShotPeriod));
    k -= ((k - i) % kSkulls + kSkulls) % kSkulls;
    return static_cast<float>(k) * kShotPeriod + kFlightSeconds;
}

glm::vec2 skullAt(int i, float t) {
    const float walked = kMarchSpeed * (t - lastFall(i, t));
    return {kMarchFrom - walked, kGroundY + 10.0f * std::sin(t * 9.0f + static_cast<float>(i))};
}

// Where shot `k` strikes its skull, the moment before it falls.
glm::vec2 strikeOf(int k) {
    const float hit = static_cast<float>(k) * kShotPeriod + kFlightSeconds;
    const float walked = kMarchSpeed * kShotPeriod * static_cast<float>(kSkulls);
    return {kMarchFrom - walked, kGroundY + 20.0f + 10.0f * std::sin(hit * 9.0f + static_cast<float>(k % kSkulls))};
}

class AdClip final : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::ui::RectTransform>> skulls;
    eng::Ref<eng::ui::RectTransform> arrow;
    eng::Ref<eng::ui::RectTransform> coin;
    eng::Ref<eng::ui::Text> coinText;
    eng::Ref<eng::ui::RectTransform> hero;
    // The interstitial: icons that bob.
    std::vector<eng::Ref<eng::ui::RectTransform>> bobbing;

    void Start() override { pose(); }
    void Update() override {
        seconds_ += eng::Time::unscaledDeltaTime;
        pose();
    }

private:
    void pose() {
        const float t = seconds_;
        for (std::size_t i = 0; i < skulls.size(); ++i)
            if (skulls[i]) skulls[i]->setAnchoredPosition(skullAt(static_cast<int>(i), t));
        if (hero) hero->transform().setLocalEulerAngles({0, 0, 4.0f * std::sin(t * 3.0f)});
        poseShot(t);
        for (std::size_t i = 0; i < bobbing.size(); ++i) {
            if (!bobbing[i]) continue;
            const float phase = t * 2.2f + static_cast<float>(i) * 0.7f;
            bobbing[i]->transform().setLocalEulerAngles({0, 0, 10.0f * std::sin(phase)});
        }
    }

    // The arrow flies on a parabola from the bow to the skull it fells; a coin rises where it lands.
    void poseShot(float t) {
        if (!arrow) return;
        const int shot = static_cast<int>(std::floor(t / kShotPeriod));
        const float since = t - static_cast<float>(shot) * kShotPeriod;
        const glm::vec2 target = strikeOf(shot);
        const bool flying = since < kFlightSeconds;
        arrow->gameObject().setActive(flying);
        if (flying) {
            const float u = since / kFlightSeconds;
            const float lift = 260.0f;
            const glm::vec2 at = glm::mix(kBowAt, target, u) + glm::vec2(0, 4.0f * lift * u * (1.0f - u));
            const glm::vec2 velocity = (target - kBowAt) + glm::vec2(0, 4.0f * lift * (1.0f - 2.0f * u));
            arrow->setAnchoredPosition(at);
            arrow->transform().setLocalEulerAngles({0, 0, glm::degrees(std::atan2(velocity.y, velocity.x))});
        }
        const float rising = since - kFlightSeconds;
        const bool shown = t >= kFlightSeconds && rising >= 0.0f && rising < kCoinSeconds;
        if (coin) {
            coin->gameObject().setActive(shown);
            coin->setAnchoredPosition(target + glm::vec2(0, 60.0f + 140.0f * rising));
        }
        if (coinText) coinText->setColor(glm::vec4(glm::vec3(kGold), 1.0f - rising / kCoinSeconds));
    }

    float seconds_ = 0.0f;
};

// A full-screen canvas of its own over the game, with a backdrop that takes every tap.
eng::GameObject& adCanvas(eng::Scene& scene, const char* name, glm::vec4 backdrop) {
    eng::GameObject& root = scene.createObject(name);
    root.addComponent<eng::ui::RectTransform>();
    root.addComponent<eng::ui::Canvas>().sortOrder = kAdCanvasOrder;
    // Wider and taller than any screen the canvas meets.
    uiNode(root, "backdrop", kCentre, {0, 0}, {6000, 3000}).addComponent<eng::ui::Image>(backdrop);
    return root;
}

eng::ui::Button& adCloseButton(eng::GameObject& root) {
    return button(root, "BtnCloseAd", "", {1, 1}, {-90, -90}, {120, 120}, kRed, "close");
}

// A small "AD" tag in the top-left corner, so a player knows what they see.
void adTag(eng::GameObject& root, const std::string& caption) {
    eng::GameObject& tag = uiNode(root, "AdTag", {0, 1}, {200, -70}, {320, 64});
    tag.addComponent<eng::ui::Image>(kGold).setCornerRadius(14);
    tag.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    label(tag, "caption", caption, kCentre, {0, 0}, {310, 56}, 30, rgb(0x1c1f26)).setBold(true);
}

eng::ui::Image& rect(eng::GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size, glm::vec4 colour,
                     float corner = 0.0f) {
    eng::ui::Image& img = image(parent, name, kCentre, at, size, colour);
    img.setRaycastTarget(false);
    if (corner > 0.0f) img.setCornerRadius(corner);
    return img;
}

eng::ui::Image& icon(eng::GameObject& parent, const char* name, std::string_view sprite, glm::vec2 at, float size) {
    eng::ui::Image& img = image(parent, name, kCentre, at, {size, size}, glm::vec4(1.0f), std::string(sprite));
    img.setRaycastTarget(false);
    return img;
}

eng::ui::RectTransform* rectOf(eng::ui::Graphic& g) { return g.gameObject().getComponent<eng::ui::RectTransform>(); }

// --- the rewarded clip ---

LocalAdService::Panel buildRewardedPanel(eng::Scene& scene) {
    eng::GameObject& root = adCanvas(scene, "RewardedVideoPanel", rgb(0x0b0d12));
    adTag(root, "REWARDED AD");
    auto& clip = root.addComponent<AdClip>();

    // The stage: dusk sky, the sun, far hills, the meadow.
    eng::GameObject& stage = card(root, "Stage", {0, 40}, {kStageWidth, kStageHeight}, rgb(0x2b2f5c));
    rect(stage, "glow", {0, -40}, {kStageWidth, 200}, rgb(0xf2a65e) * glm::vec4(1, 1, 1, 0.55f));
    rect(stage, "sun", {380, 40}, {170, 170}, rgb(0xffd27a), 85);
    rect(stage, "hills", {0, -120}, {kStageWidth, 120}, rgb(0x4a5a52));
    rect(stage, "meadow", {0, -240}, {kStageWidth, 200}, rgb(0x3f6b3a), 28);
    // The tower with its archer.
    rect(stage, "tower", {-470, -100}, {180, 340}, rgb(0x7a7f8a), 8);
    for (int c = 0; c < 3; ++c)
        rect(stage, "merlon", {-530.0f + 60.0f * static_cast<float>(c), 85}, {40, 40}, rgb(0x7a7f8a), 4);
    clip.hero = rectOf(icon(stage, "hero", sprites::kHeroes[0], {-470, 170}, 150));
    for (int i = 0; i < kSkulls; ++i) clip.skulls.emplace_back(rectOf(icon(stage, "skull", "skull", skullAt(i, 0), 110)));
    clip.arrow = rectOf(icon(stage, "arrow", sprites::kArrows[0], kBowAt, 120));
    eng::GameObject& coin = uiNode(stage, "coin", kCentre, {0, 0}, {200, 80});
    icon(coin, "icon", "coin", {-40, 0}, 64);
    clip.coinText = &label(coin, "amount", "+30", kCentre, {40, 0}, {120, 70}, 48, kGold);
    clip.coinText->setBold(true);
    clip.coin = coin.getComponent<eng::ui::RectTransform>();
    label(stage, "title", "BOWHOLD", kCentre, {120, 240}, {800, 120}, 104, kGold).setBold(true);
    label(stage, "tagline", "Hold the tower. Earn coins. Unlock bows.", kCentre, {120, 150}, {900, 60}, 40);

    // The countdown, its bar and what it promises.
    LocalAdService::Panel panel;
    eng::GameObject& pill = uiNode(root, "Countdown", kCentre, {0, kStageHeight / 2 + 95}, {560, 90});
    pill.addComponent<eng::ui::Image>(kCard).setCornerRadius(45);
    pill.getComponent<eng::ui::Image>()->setRaycastTarget(false);
    icon(pill, "coin", "coin", {-230, 0}, 60);
    panel.countdown = &label(pill, "tCountdown", "", kCentre, {35, 0}, {470, 80}, 42, kGold);
    panel.countdown->setBold(true);
    rect(root, "ProgressBack", {0, -340}, {kStageWidth, 34}, kTrack, 14);
    eng::ui::Image& bar = rect(root, "Progress", {0, -340}, {kStageWidth - 12, 22}, kGold, 10);
    bar.setFillMethod(eng::ui::FillMethod::Horizontal);
    bar.setFillAmount(0.0f);
    panel.progress = bar;
    label(root, "promise", "Watch to the end for your reward", kCentre, {0, -400}, {1200, 56}, 38, kSoft);

    panel.root = root;
    panel.close = adCloseButton(root);
    return panel;
}

// --- the interstitial poster ---

LocalAdService::Panel buildInterstitialPanel(eng::Scene& scene) {
    eng::GameObject& root = adCanvas(scene, "InterstitialPanel", rgb(0x0b0d12));
    adTag(root, "AD");
    auto& clip = root.addComponent<AdClip>();
    eng::GameObject& poster = card(root, "Poster", {0, 0}, {1500, 820}, rgb(0x2b2f5c));
    rect(poster, "glow", {0, -260}, {1500, 300}, rgb(0xf2a65e) * glm::vec4(1, 1, 1, 0.45f), 28);
    label(poster, "title", "BOWHOLD", kCentre, {0, 290}, {1000, 150}, 132, kGold).setBold(true);
    label(poster, "tagline", "New days. New bows. New challenges.", kCentre, {0, 180}, {1300, 70}, 50);
    // The six arrow kinds over the three heroes.
    for (std::size_t i = 0; i < sprites::kArrows.size(); ++i) {
        const float x = -500.0f + 200.0f * static_cast<float>(i);
        clip.bobbing.emplace_back(rectOf(icon(poster, "arrow", sprites::kArrows[i], {x, 40}, 150)));
    }
    for (std::size_t h = 0; h < sprites::kHeroes.size(); ++h)
        icon(poster, "hero", sprites::kHeroes[h], {-260.0f + 260.0f * static_cast<float>(h), -170}, 190);
    label(poster, "line", "Your next day is waiting", kCentre, {0, -330}, {1200, 60}, 42, kSoft);

    LocalAdService::Panel panel;
    // The service counts it down to the close button.
    panel.countdown = &label(root, "tCloseHint", "", {1, 1}, {-330, -90}, {460, 60}, 32, kSoft);
    panel.root = root;
    panel.close = adCloseButton(root);
    return panel;
}

LocalAdService::Panel buildPanel(eng::Scene& scene, Kind kind) {
    return kind == Kind::RewardedVideo ? buildRewardedPanel(scene) : buildInterstitialPanel(scene);
}

}  // namespace

void registerAdPanels() { LocalAdService::setPanelBuilder(buildPanel); }

// --- the menu's coin offer ---

void buildCoinOffer(eng::GameObject& storeScreenCard) {
    eng::GameObject& offer = card(storeScreenCard, "VideoOffer", {0, -60}, {1100, 560}, kSlot);
    auto& reward = offer.addComponent<VideoRewardOffer>();
    icon(offer, "coins", "coin", {-330, 60}, 220);
    label(offer, "amount", "+" + std::to_string(VideoRewardOffer::kRewardCoins), kCentre, {-330, -110}, {300, 90}, 72,
          kGold)
        .setBold(true);
    label(offer, "offer", "Free coins", kCentre, {150, 140}, {600, 80}, 60, kGold).setBold(true);
    label(offer, "how", "Watch a short video\nto the end", kCentre, {150, 30}, {600, 120}, 40, kSoft);
    const eng::Ref<VideoRewardOffer> self = reward;
    button(offer, "BtnShowVideoAd", "WATCH", kCentre, {150, -140}, {420, 120}, kGreen, "play", [self] {
        if (self) self->BtnShowVideoAd();
    });
    eng::GameObject& box = card(offer, "MsgBox", {0, 0}, {1100, 560}, rgb(0x1c2532));
    box.getComponent<eng::ui::Image>()->setRaycastTarget(false);  // a message to read, not a wall
    reward.tmMsg = &label(box, "tmMsg", "", kCentre, {0, 0}, {860, 260}, 52);
    reward.tmMsg->setBold(true);
    box.setActive(false);
    reward.MsgBox = &box;
}

// --- the menu's news panel ---

eng::GameObject& buildNewGameScreen(eng::GameObject& home) {
    // Clear of the home screen's buttons: the heroes on the left, play on the
    // right, the tiles along the bottom.
    eng::GameObject& box = card(home, "NewGameScreen", {0, 20}, {800, 560}, kCard);
    auto& news = box.addComponent<NewGameNews>();
    news.tTitle = &label(box, "tTitle", "", {0.5f, 1}, {-20, -60}, {620, 80}, 48, kGold);
    news.tTitle->setBold(true);
    news.tSubtitle = &label(box, "tSubtitle", "", {0.5f, 1}, {0, -125}, {740, 50}, 30, kSoft);
    // Its lines start under the subtitle, however few there are.
    news.tNews = &label(box, "tNews", "", kCentre, {0, -20}, {740, 280}, 32);
    news.tNews->setVAlign(eng::ui::TextVAlign::Top);
    const eng::Ref<NewGameNews> self = news;
    const auto close = [self] {
        if (self) self->BtnClose();
    };
    button(box, "BtnClose", "", {1, 1}, {-55, -55}, {90, 90}, kRed, "close", close);
    button(box, "BtnGo", "LET'S GO", {0.5f, 0}, {0, 70}, {320, 96}, kGreen, "play", close);
    box.setActive(false);
    return box;
}

}  // namespace game::content
