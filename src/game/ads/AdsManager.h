#pragma once
// AdsManager: the one bridge between the game and the advertising service.
//
// The first bridge to wake becomes Instance and initialises the service; at
// its start it is kept across scene loads, loads one rewarded video and one
// interstitial, and from then on keeps one of each loading or loaded: after
// one has been shown it asks for the next at once, after a failed load again
// kRetrySeconds (real time) later.
//
// The service's events are queued on the engine and handled on the main
// thread at the start of the next frame, whichever thread reported them. Each
// handler writes its line to the log (debug level). A rewarded video's reward
// goes to whoever asked for it (`iscallfromgame`): the battle's or the menu's
// reward handler, which those screens hand over here when they wake. A reward
// is granted at most once per video shown, however often the service reports
// it, and only before that video's close.
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ads/AdService.h"

namespace game {

class AdsManager final : public eng::Behaviour {
public:
    // The run's bridge: the first one to wake.
    static inline eng::Ref<AdsManager> Instance;

    // Real seconds between a failed load and the next try.
    static constexpr float kRetrySeconds = 30.0f;

    // Who asked for the current rewarded video: true for the battle, false for the menu.
    bool iscallfromgame = false;

    // Becomes Instance when none is set, makes the service and initialises it.
    void Awake() override;
    // Kept alive across scene changes; loads one rewarded video and one interstitial.
    void Start() override;
    // The retries of failed loads, in real time.
    void Update() override;
    void OnDestroy() override;

    void RequestRewardBasedVideo();
    void RequestInterstitial();

    // A rewarded video can be shown now.
    [[nodiscard]] bool IsRewardBasedVideoLoaded() const;
    // An interstitial can be shown now.
    [[nodiscard]] bool IsInterstitialLoaded() const;

    // Shows the interstitial if one is loaded; otherwise nothing.
    void ShowAd();
    // Shows a rewarded video for the battle (`isingame`) or the menu, or tells
    // the asker at once that none is available.
    void ShowRewardAd(bool isingame);

    // --- the service's events (on the main thread) ---
    void HandleRewardBasedVideoLoaded(const AdEvent& args);
    void HandleRewardBasedVideoFailedToLoad(const AdEvent& args);
    void HandleRewardBasedVideoOpened(const AdEvent& args);
    void HandleRewardBasedVideoStarted(const AdEvent& args);
    void HandleRewardBasedVideoClosed(const AdEvent& args);
    void HandleRewardBasedVideoRewarded(const AdEvent& args);
    void HandleRewardBasedVideoLeftApplication(const AdEvent& args);
    // Any event, to its handler (the interstitial's are logged and pace the next load).
    void handle(const AdEvent& event);

    // The asker's side of a rewarded video: true when it was watched and the
    // reward is due, false when none could be shown. The battle's screens and
    // the menu's video offer hand theirs here when they wake, an empty one when they go.
    using RewardHandler = std::function<void(bool rewarded)>;
    static void setBattleRewardHandler(RewardHandler handler);
    static void setMenuRewardHandler(RewardHandler handler);

    // Where the bridge gets its service: called once at its wake with the
    // bridge's object; the service must live as long as the bridge. Empty (the
    // default) puts a LocalAdService on the bridge's object. For tests and other services.
    using ServiceFactory = std::function<AdService&(eng::GameObject& bridge)>;
    static void setServiceFactory(ServiceFactory factory);

    // The pacing points reached in this run (every call of ShowAd), for the log and tests.
    [[nodiscard]] int showAdCalls() const { return showAdCalls_; }

private:
    struct Mailbox;
    void grant(bool isingame, bool rewarded);

    AdService* service_ = nullptr;  // lives on this object or with the factory's owner, as long as this
    std::shared_ptr<Mailbox> mailbox_;
    bool rewardOwed_ = false;  // a shown video, not closed yet, has not granted its reward
    float rewardedRetryIn_ = -1.0f;
    float interstitialRetryIn_ = -1.0f;
    int showAdCalls_ = 0;
};

}  // namespace game
