/*
 * Simulates a load-then-show ad service with timers and panels built in the current scene. A load
 * request starts a countdown that Update runs down and reports as loaded or failed; a show request
 * uses up the loaded flag, opens the panel and holds the game. From then on Update drives the
 * panel's clock until closePanel takes it down, releases the hold and reports Closed. The optional
 * showing_ is the shared switch: while it is set, neither kind of ad can be opened. Events reach
 * only a listener given to initialise beforehand.
 */
#include "game/ads/LocalAdService.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdSettings.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

// One builder shared by every service instance; it is created on first use, so it can be set
// before a service exists.
LocalAdService::PanelBuilder& panelBuilder() {
    static LocalAdService::PanelBuilder builder;
    return builder;
}

// Without content (a test of the service alone): a full-screen canvas that
// catches every tap, with a close button and nothing to watch.
LocalAdService::Panel barePanel(eng::Scene& scene, LocalAdService::PanelKind) {
    eng::GameObject& root = scene.createObject("AdPanel");
    root.addComponent<eng::ui::RectTransform>();
    root.addComponent<eng::ui::Canvas>().sortOrder = 2000;
    auto& veil = root.addComponent<eng::ui::Image>(glm::vec4(0, 0, 0, 1));
    (void)veil;
    eng::GameObject& close = scene.createObject("BtnCloseAd", &root.transform());
    auto& rect = close.addComponent<eng::ui::RectTransform>();
    rect.setSizeDelta({120, 120});
    close.addComponent<eng::ui::Image>(glm::vec4(1));
    LocalAdService::Panel p;
    // The countdown and progress references stay empty here, which is why tickRewarded tests
    // progress before filling it.
    p.root = root;
    p.close = close.addComponent<eng::ui::Button>();
    return p;
}

// Game time and sound stand still while a panel covers the game.
void holdGame(bool on) {
    // A flag, not a count: one release ends the hold, which fits because only one panel is shown
    // at a time.
    eng::Time::frozen = on;
    if (eng::AudioDevice* audio = eng::AudioDevice::current()) audio->setHeld(on);
}

}  // namespace

void LocalAdService::setPanelBuilder(PanelBuilder builder) { panelBuilder() = std::move(builder); }

void LocalAdService::Awake() {
    if (!Instance) Instance = this;
}

void LocalAdService::OnDestroy() {
    // No later Update could end the hold, so it is released here; this path reports no Closed
    // event.
    if (showing_) holdGame(false);
    showing_.reset();
    if (Instance.get() == this) Instance.reset();
}

void LocalAdService::initialise(std::string_view applicationId, Listener listener) {
    listener_ = std::move(listener);
    eng::log::debug("local ad service ready for application '{}'", applicationId);
}

void LocalAdService::emit(AdEvent event) {
    // The listener runs inside this call and may call back into the service, so callers bring
    // their state up to date before emitting.
    if (listener_) listener_(event);
}

void LocalAdService::emit(AdEvent::Kind kind, std::string message) {
    AdEvent event;
    event.kind = kind;
    event.message = std::move(message);
    emit(std::move(event));
}

// --- loads ---

void LocalAdService::startLoad(Load& load, const char* what) {
    if (load.pending || load.loaded) {
        eng::log::debug("local ad service: a {} is already {}", what, load.loaded ? "loaded" : "loading");
        return;
    }
    // The outcome is fixed when the load is requested; a settings change during the wait affects
    // only the next load.
    const AdFill fill = adSettings().fill;
    load.pending = true;
    load.secondsLeft = kLoadSeconds;
    load.fail = fill != AdFill::Fill;
    load.message = fill == AdFill::Offline ? kOfflineMessage : kNoFillMessage;
}

bool LocalAdService::advanceLoad(Load& load, float seconds) {
    if (!load.pending) return false;
    // With 0.2 s frames, 0.5 goes to 0.3, 0.1, then -0.1, so the load ends in the third frame.
    // Clearing pending makes this return true once per load.
    load.secondsLeft -= seconds;
    if (load.secondsLeft > 0.0f) return false;
    load.pending = false;
    load.loaded = !load.fail;
    return true;
}

void LocalAdService::loadRewardedVideo(std::string_view) { startLoad(rewarded_, "rewarded video"); }
void LocalAdService::loadInterstitial(std::string_view) { startLoad(interstitial_, "interstitial"); }

// --- panels ---

void LocalAdService::showRewardedVideo() {
    if (!rewarded_.loaded || showing_) {
        eng::log::debug("local ad service: no rewarded video to show{}", showing_ ? " (an ad is on screen)" : "");
        return;
    }
    // One load pays for one showing; clearing the flag now also lets the next load start while
    // this ad is on screen.
    rewarded_.loaded = false;
    open(PanelKind::RewardedVideo);
    emit(AdEvent::Kind::RewardedOpened);
    emit(AdEvent::Kind::RewardedStarted);
}

void LocalAdService::showInterstitial() {
    if (!interstitial_.loaded || showing_) {
        eng::log::debug("local ad service: no interstitial to show{}", showing_ ? " (an ad is on screen)" : "");
        return;
    }
    interstitial_.loaded = false;
    open(PanelKind::Interstitial);
    emit(AdEvent::Kind::InterstitialOpened);
}

void LocalAdService::open(PanelKind kind) {
    const PanelBuilder& build = panelBuilder();
    panel_ = build ? build(scene(), kind) : barePanel(scene(), kind);
    showing_ = kind;
    shownSeconds_ = 0.0f;
    rewardSent_ = false;
    if (panel_.close) {
        // The handler holds a Ref, not a bare pointer, and checks showing_, so a click after the
        // service or the showing has ended does nothing.
        const eng::Ref<LocalAdService> self = this;
        panel_.close->onClick.add([self] {
            if (self && self->showing_) self->closePanel();
        });
        // The interstitial's close button comes after a while; the video's is there at once.
        panel_.close->gameObject().setActive(kind == PanelKind::RewardedVideo);
    }
    // Draws the first state at once, "Reward in 5" with an empty bar; for an interstitial it
    // returns immediately. It needs showing_ and the reset clock set above.
    tickRewarded();
    holdGame(true);
}

void LocalAdService::closePanel() {
    if (!showing_) return;
    const PanelKind kind = *showing_;
    // Cleared first so a nested call returns early. The event goes out last, so a listener that
    // opens another ad from it keeps that ad's hold.
    showing_.reset();
    if (panel_.root) eng::Destroy(*panel_.root);
    panel_ = {};
    holdGame(false);
    emit(kind == PanelKind::RewardedVideo ? AdEvent::Kind::RewardedClosed : AdEvent::Kind::InterstitialClosed);
}

void LocalAdService::tickRewarded() {
    if (showing_ != PanelKind::RewardedVideo) return;
    const float left = std::max(0.0f, kVideoSeconds - shownSeconds_);
    if (panel_.progress) panel_.progress->setFillAmount(std::min(1.0f, shownSeconds_ / kVideoSeconds));
    if (left > 0.0f) {
        // Rounding up keeps the count from reaching 0 early: at 1.3 s, 3.7 s are left and the
        // label says 4.
        setLabel(panel_.countdown, kCountdownPrefix + std::to_string(static_cast<int>(std::ceil(left))));
        return;
    }
    if (!rewardSent_) {
        rewardSent_ = true;
        setLabel(panel_.countdown, kRewardEarned);
        AdEvent rewarded;
        rewarded.kind = AdEvent::Kind::RewardedRewarded;
        rewarded.rewardType = "coins";
        rewarded.amount = 1.0;
        emit(std::move(rewarded));
    }
    // Closes at 6 s. If one long frame jumps from 4 s to 7 s, the reward is still reported before
    // Closed.
    if (shownSeconds_ >= kVideoSeconds + kEndCardSeconds) closePanel();
}

void LocalAdService::tickInterstitial() {
    if (showing_ != PanelKind::Interstitial) return;
    if (shownSeconds_ >= kInterstitialCloseAfterSeconds && panel_.close && !panel_.close->gameObject().activeSelf())
        panel_.close->gameObject().setActive(true);
}

void LocalAdService::Update() {
    // Unscaled time, because the hold freezes game time; loads also keep advancing while an ad is
    // shown.
    const float seconds = eng::Time::unscaledDeltaTime;
    if (advanceLoad(rewarded_, seconds)) {
        if (rewarded_.loaded)
            emit(AdEvent::Kind::RewardedLoaded);
        else
            emit(AdEvent::Kind::RewardedFailedToLoad, rewarded_.message);
    }
    if (advanceLoad(interstitial_, seconds)) {
        if (interstitial_.loaded)
            emit(AdEvent::Kind::InterstitialLoaded);
        else
            emit(AdEvent::Kind::InterstitialFailedToLoad, interstitial_.message);
    }
    if (!showing_) return;
    // Gone with its scene: the player has left it, as good as closed.
    if (!panel_.root) {
        closePanel();
        return;
    }
    shownSeconds_ += seconds;
    tickRewarded();
    tickInterstitial();
}

// --- what a player sees ---

eng::GameObject* LocalAdService::shownPanel() const { return showing_ ? panel_.root.get() : nullptr; }

eng::GameObject* LocalAdService::visibleCloseButton() const {
    if (!showing_ || !panel_.close) return nullptr;
    eng::GameObject& close = panel_.close->gameObject();
    return close.activeInHierarchy() ? &close : nullptr;
}

bool LocalAdService::HandleBack() {
    if (!showing_) return false;
    // Before the interstitial's button appears, back closes nothing but is still reported as
    // taken.
    if (visibleCloseButton()) closePanel();
    return true;
}

}  // namespace game
