/*
 * Carries advertising events from whatever thread reports them to the main thread and turns them
 * into rewards and further loads. Awake makes the service and gives it a listener that holds only
 * the shared mailbox; the mailbox posts each event to the engine, and handle() later passes it to
 * its handler. Requests clear the retry timers, failed loads set them and Update counts them down.
 * ShowRewardAd notes the asker and the debt, which the rewarded and closed handlers settle. The
 * reward handlers and the service factory are static, so they outlast a bridge.
 */
#include "game/ads/AdsManager.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "game/ads/BuildSettings.h"
#include "game/ads/LocalAdService.h"

namespace game {

// What the service's listener holds: where to queue an event and for whom. The
// bridge empties it when it goes, so a service that reports later (from any
// thread) queues nothing for a bridge or an engine that is gone.
struct AdsManager::Mailbox {
    std::mutex mutex;
    eng::Engine* engine = nullptr;
    eng::Ref<AdsManager> bridge;

    void deliver(const AdEvent& event) {
        // OnDestroy takes the same lock, so the engine pointer cannot be emptied between the test
        // and the post.
        std::lock_guard lock(mutex);
        if (!engine) return;
        // The posted call keeps its own copies of the reference and the event. The reference is
        // tested again when the call runs, because the bridge may go after the event was queued.
        engine->post([bridge = bridge, event] {
            if (bridge) bridge->handle(event);
        });
    }
};

namespace {

// Built on first use, so a screen can hand over its handler before any bridge has woken.
AdsManager::RewardHandler& battleReward() {
    static AdsManager::RewardHandler handler;
    return handler;
}

AdsManager::RewardHandler& menuReward() {
    static AdsManager::RewardHandler handler;
    return handler;
}

AdsManager::ServiceFactory& serviceFactory() {
    static AdsManager::ServiceFactory factory;
    return factory;
}

}  // namespace

void AdsManager::setBattleRewardHandler(RewardHandler handler) { battleReward() = std::move(handler); }
void AdsManager::setMenuRewardHandler(RewardHandler handler) { menuReward() = std::move(handler); }
void AdsManager::setServiceFactory(ServiceFactory factory) { serviceFactory() = std::move(factory); }

// --- lifecycle ---

void AdsManager::Awake() {
    // A later bridge stops here with no service and no mailbox, so its requests do nothing and its
    // loaded tests answer false.
    if (Instance) return;
    Instance = this;
    const ServiceFactory& make = serviceFactory();
    service_ = make ? &make(gameObject()) : &gameObject().addComponent<LocalAdService>();
    mailbox_ = std::make_shared<Mailbox>();
    // Engine and bridge are filled in before initialise, since a service may report from inside
    // that call.
    mailbox_->engine = eng::Engine::current();
    mailbox_->bridge = this;
    if (!mailbox_->engine) eng::log::warn("ad bridge: no engine to hand the service's events to; they are dropped");
    // The listener shares ownership of the mailbox, so it can still be called after the bridge has
    // gone.
    service_->initialise(settings::kAdsApplicationId,
                         [mailbox = mailbox_](const AdEvent& event) { mailbox->deliver(event); });
}

void AdsManager::Start() {
    if (Instance.get() != this) return;
    scene().markSurvivor(gameObject());
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void AdsManager::OnDestroy() {
    if (mailbox_) {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->engine = nullptr;
    }
    service_ = nullptr;
    // A duplicate bridge that goes must leave the real Instance in place.
    if (Instance.get() == this) Instance.reset();
}

void AdsManager::Update() {
    // Retries wait in real time: a paused battle still gets its next video.
    const float seconds = eng::Time::unscaledDeltaTime;
    // A negative timer means no retry is waiting. Set to 30, with frames of 0.5 s, it reaches 0 on
    // the 60th frame, fires once and goes back to -1.
    const auto due = [seconds](float& left) {
        if (left < 0.0f) return false;
        left -= seconds;
        if (left > 0.0f) return false;
        left = -1.0f;
        return true;
    };
    if (due(rewardedRetryIn_)) RequestRewardBasedVideo();
    if (due(interstitialRetryIn_)) RequestInterstitial();
}

// --- requests and shows ---

void AdsManager::RequestRewardBasedVideo() {
    // Any request cancels the waiting retry, so a load asked for early is not asked for again when
    // the timer runs out.
    rewardedRetryIn_ = -1.0f;
    if (service_) service_->loadRewardedVideo(settings::kRewardedVideoUnitId);
}

void AdsManager::RequestInterstitial() {
    interstitialRetryIn_ = -1.0f;
    if (service_) service_->loadInterstitial(settings::kInterstitialUnitId);
}

bool AdsManager::IsRewardBasedVideoLoaded() const { return service_ && service_->rewardedVideoLoaded(); }
bool AdsManager::IsInterstitialLoaded() const { return service_ && service_->interstitialLoaded(); }

void AdsManager::ShowAd() {
    // Counted before the test, so calls that show nothing count too.
    ++showAdCalls_;
    if (!IsInterstitialLoaded()) {
        eng::log::debug("interstitial not shown: none loaded");
        return;
    }
    service_->showInterstitial();
}

void AdsManager::ShowRewardAd(bool isingame) {
    iscallfromgame = isingame;
    if (IsRewardBasedVideoLoaded()) {
        // Owed from this show until it is granted or the video closes.
        rewardOwed_ = true;
        service_->showRewardedVideo();
        return;
    }
    // With nothing to show, the asker hears false before this call returns, and rewardOwed_ is
    // left alone.
    grant(isingame, false);
}

void AdsManager::grant(bool isingame, bool rewarded) {
    const RewardHandler& handler = isingame ? battleReward() : menuReward();
    if (handler)
        handler(rewarded);
    else
        eng::log::debug("rewarded video for the {}: nobody to tell (the screen is gone)", isingame ? "battle" : "menu");
}

// --- events ---

void AdsManager::handle(const AdEvent& event) {
    using K = AdEvent::Kind;
    switch (event.kind) {
        case K::RewardedLoaded: HandleRewardBasedVideoLoaded(event); return;
        case K::RewardedFailedToLoad: HandleRewardBasedVideoFailedToLoad(event); return;
        case K::RewardedOpened: HandleRewardBasedVideoOpened(event); return;
        case K::RewardedStarted: HandleRewardBasedVideoStarted(event); return;
        case K::RewardedRewarded: HandleRewardBasedVideoRewarded(event); return;
        case K::RewardedClosed: HandleRewardBasedVideoClosed(event); return;
        case K::RewardedLeftApplication: HandleRewardBasedVideoLeftApplication(event); return;
        case K::InterstitialLoaded: eng::log::debug("interstitial loaded"); return;
        case K::InterstitialFailedToLoad:
            eng::log::debug("interstitial failed to load: {}", event.message);
            // Only the timer is set here; Update makes the request, so a service that fails at
            // once is not asked again in a tight loop.
            interstitialRetryIn_ = kRetrySeconds;
            return;
        case K::InterstitialOpened: eng::log::debug("interstitial opened"); return;
        case K::InterstitialClosed:
            eng::log::debug("interstitial closed");
            RequestInterstitial();
            return;
    }
}

void AdsManager::HandleRewardBasedVideoLoaded(const AdEvent&) {
    eng::log::debug("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(const AdEvent& args) {
    eng::log::debug("HandleRewardBasedVideoFailedToLoad event received with message: {}", args.message);
    rewardedRetryIn_ = kRetrySeconds;
}

void AdsManager::HandleRewardBasedVideoOpened(const AdEvent&) {
    eng::log::debug("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStarted(const AdEvent&) {
    eng::log::debug("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoClosed(const AdEvent&) {
    eng::log::debug("HandleRewardBasedVideoClosed event received");
    // A video closed before its reward was earned owes nothing: a reward
    // reported after this would pay for a video nobody watched.
    rewardOwed_ = false;
    RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoRewarded(const AdEvent& args) {
    eng::log::debug("HandleRewardBasedVideoRewarded event received for {} {}", args.amount, args.rewardType);
    // The reward is the asker's, once per video shown; the service's amount and
    // type are only logged.
    if (!rewardOwed_) {
        // For Rewarded, Rewarded, Closed the first event grants and the second ends here.
        eng::log::debug("rewarded video: no reward owed (already granted, or no video shown); ignored");
        return;
    }
    // Cleared before the handler runs: a handler that shows another video at once sets the flag
    // anew, and clearing it afterwards would lose that second reward.
    rewardOwed_ = false;
    grant(iscallfromgame, true);
}

void AdsManager::HandleRewardBasedVideoLeftApplication(const AdEvent&) {
    eng::log::debug("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
