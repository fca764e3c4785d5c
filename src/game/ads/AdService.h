#pragma once
// AdService: what the game asks of an advertising service, and what it hears back.
//
// The bridge (AdsManager) is the only caller. A service loads one rewarded
// video and one interstitial at a time in the background, shows them when
// asked, and reports what happened as events. A service may report on any
// thread, from inside a call or later: the bridge hands every event to the
// main thread before acting on it. A rewarded video that was watched reports
// Rewarded before its Closed: the bridge grants nothing for a Rewarded that
// comes after the close (a service whose SDK reports the reward late holds its
// Closed until then). LocalAdService is the service of this
// build; a network's SDK would be another implementation of this interface.
#include <functional>
#include <string>
#include <string_view>

namespace game {

struct AdEvent {
    enum class Kind {
        // The rewarded video.
        RewardedLoaded,
        RewardedFailedToLoad,  // `message` says why
        RewardedOpened,
        RewardedStarted,
        RewardedRewarded,  // `rewardType` and `amount` as the service names them
        RewardedClosed,
        RewardedLeftApplication,
        // The interstitial.
        InterstitialLoaded,
        InterstitialFailedToLoad,  // `message` says why
        InterstitialOpened,
        InterstitialClosed,
    };
    Kind kind = Kind::RewardedLoaded;
    std::string message;
    std::string rewardType;
    double amount = 0.0;
};

class AdService {
public:
    using Listener = std::function<void(const AdEvent&)>;

    virtual ~AdService() = default;

    // Once, before any load, with the application's id and where events go.
    virtual void initialise(std::string_view applicationId, Listener listener) = 0;
    // Starts loading a rewarded video of `unitId`; ends in Loaded or FailedToLoad.
    virtual void loadRewardedVideo(std::string_view unitId) = 0;
    // A rewarded video can be shown now.
    [[nodiscard]] virtual bool rewardedVideoLoaded() const = 0;
    // Shows the loaded rewarded video (it is used up); nothing when none is loaded.
    virtual void showRewardedVideo() = 0;
    // Starts loading an interstitial of `unitId`; ends in Loaded or FailedToLoad.
    virtual void loadInterstitial(std::string_view unitId) = 0;
    [[nodiscard]] virtual bool interstitialLoaded() const = 0;
    // Shows the loaded interstitial (it is used up); nothing when none is loaded.
    virtual void showInterstitial() = 0;
};

}  // namespace game
