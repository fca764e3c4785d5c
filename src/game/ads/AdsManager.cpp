#include "game/ads/AdsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

std::function<void(bool)>& AdsManager::battleReward() {
    static std::function<void(bool)> handler;
    return handler;
}

void AdsManager::setBattleRewardHandler(std::function<void(bool)> handler) { battleReward() = std::move(handler); }

void AdsManager::Awake() {
    if (!Instance) Instance = this;
}

void AdsManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void AdsManager::Start() {
    if (Instance.get() != this) return;
    scene().markSurvivor(gameObject());
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void AdsManager::RequestRewardBasedVideo() {
    eng::log::info("HandleRewardBasedVideoFailedToLoad event received with message: no advertising service in this build");
}

void AdsManager::RequestInterstitial() { eng::log::info("interstitial not loaded: no advertising service in this build"); }

void AdsManager::ShowAd() {
    ++showAdCalls_;
    if (!IsInterstitialLoaded()) eng::log::info("interstitial not shown: none loaded");
}

void AdsManager::ShowRewardAd(bool isingame) {
    iscallfromgame = isingame;
    if (IsRewardBasedVideoLoaded()) return;
    if (isingame) {
        if (battleReward()) battleReward()(false);
    } else {
        // The menu's offer shows its own "not available" message; it joins when the menu exists.
        eng::log::info("rewarded video for the menu: none loaded");
    }
}

}  // namespace game
