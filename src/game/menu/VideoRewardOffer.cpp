/*
 * Turns a press of the watch button into a video request through AdsManager, whose answer returns
 * through the handler set in Awake and ends in coins or a message.
 */
#include "game/menu/VideoRewardOffer.h"

#include "engine/ui/Graphic.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdsManager.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/ui/Widgets.h"

namespace game {

void VideoRewardOffer::Awake() {
    // The first instance keeps the role; a later one leaves the handler as it is.
    if (Instance) return;
    Instance = this;
    const eng::Ref<VideoRewardOffer> self = this;
    AdsManager::setMenuRewardHandler([self](bool rewarded) {
        if (!self) return;
        if (rewarded)
            self->RewardAdSucess();
        else
            self->NoRewardAd();
    });
}

void VideoRewardOffer::OnDestroy() {
    // A duplicate that never took the role must not clear the live instance's handler.
    if (Instance.get() != this) return;
    AdsManager::setMenuRewardHandler({});
    Instance.reset();
}

void VideoRewardOffer::BtnShowVideoAd() {
    if (SoundManager::Instance) SoundManager::Instance->BtbSound();
    if (!CheckInternetConnection()) {
        showMsg(kNoNetworkMessage);
        return;
    }
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardAd(false);
    else
        NoRewardAd();
}

bool VideoRewardOffer::CheckInternetConnection() const { return adNetworkReachable(); }

void VideoRewardOffer::NoRewardAd() { showMsg(kNoVideoMessage); }

void VideoRewardOffer::RewardAdSucess() {
    if (MenuManager::Instance) MenuManager::Instance->PurchaseSucess(kRewardCoins);
    showMsg(kRewardMessage);
}

void VideoRewardOffer::showMsg(std::string msg) {
    // The older sequence must stop first, or its pending hide would cut the new message short: one
    // shown 1.5 seconds after another would vanish after 0.5 seconds instead of 2.
    StopSequence(message_);
    message_ = StartSequence(IeShowMsg(std::move(msg)));
}

eng::Sequence VideoRewardOffer::IeShowMsg(std::string msg) {
    setLabel(tmMsg, std::move(msg));
    setShown(MsgBox, true);
    co_await eng::WaitSeconds{kMessageSeconds};
    setShown(MsgBox, false);
}

}  // namespace game
