#pragma once
// AdsManager: the one bridge between the game and an advertising service.
//
// No advertising service is linked into this build, so the bridge never has a
// rewarded video or an interstitial loaded: a rewarded video asked for by the
// battle reports "not available" to the battle's handler, one asked for by the
// menu reports it to the menu, and an interstitial is not shown. The calls stay
// where the game makes them, so a real service slots in behind this class.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class AdsManager final : public eng::Behaviour {
public:
    // The run's bridge: the first one to wake.
    static inline eng::Ref<AdsManager> Instance;

    // Who asked for the current rewarded video: true for the battle, false for the menu.
    bool iscallfromgame = false;

    void Awake() override;
    void OnDestroy() override;

    // Kept alive across scene changes; loads one rewarded video and one interstitial.
    void Start() override;
    void RequestRewardBasedVideo();
    void RequestInterstitial();

    // A rewarded video can be shown now.
    [[nodiscard]] bool IsRewardBasedVideoLoaded() const { return false; }
    // An interstitial can be shown now.
    [[nodiscard]] bool IsInterstitialLoaded() const { return false; }

    // Shows the interstitial if one is loaded; otherwise nothing.
    void ShowAd();
    // Shows a rewarded video for the battle (`isingame`) or the menu, or reports
    // to the asker that none is available.
    void ShowRewardAd(bool isingame);

    // The battle's screens hand the handler of the rewarded videos they ask for
    // here when they wake, and an empty function when they go. It hears
    // whether the video was watched to the end.
    static void setBattleRewardHandler(std::function<void(bool)> handler);

    // The pacing points reached in this run (every call of ShowAd), for the log and tests.
    [[nodiscard]] int showAdCalls() const { return showAdCalls_; }

private:
    static std::function<void(bool)>& battleReward();
    int showAdCalls_ = 0;
};

}  // namespace game
