#pragma once
// LocalAdService: the advertising service of this build, made of the game's own
// full-screen panels; no network is involved.
//
// A load takes kLoadSeconds of real time and then succeeds or fails as the
// run's AdSettings say (no fill, or no network). A shown ad is a panel over
// everything else:
//   - the rewarded "video": a short animated clip with a countdown of
//     kVideoSeconds and a close button. At the end of the countdown it reports
//     Rewarded, shows that the reward is earned and closes itself after
//     kEndCardSeconds (Closed); closed earlier it reports Closed only;
//   - the interstitial: a poster whose close button appears after
//     kInterstitialCloseAfterSeconds.
// While a panel shows, game time stands still (Time::frozen) and the sound is
// held (AudioDevice::setHeld); the panel itself runs on unscaled time.
//
// It lives on the bridge's object (kept across scene loads); its panels belong
// to the scene they are shown in, so a panel gone with its scene counts as
// closed. The panels are content: a builder set with setPanelBuilder makes them.
// Events go to the listener at once, on the main thread.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ads/AdService.h"

namespace eng {
class Scene;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

class LocalAdService final : public eng::Behaviour, public AdService {
public:
    // The run's local service while one exists.
    static inline eng::Ref<LocalAdService> Instance;

    // Real seconds of every load.
    static constexpr float kLoadSeconds = 0.5f;
    // Real seconds of the rewarded clip, and of the "reward earned" card after it.
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr float kEndCardSeconds = 1.0f;
    // Real seconds before the interstitial can be closed.
    static constexpr float kInterstitialCloseAfterSeconds = 2.0f;
    // The messages of a failed load.
    static constexpr const char* kNoFillMessage = "No fill";
    static constexpr const char* kOfflineMessage = "Network Error: the device is offline";
    // The rewarded panel's countdown line ("Reward in 5"), and what it says at the end.
    static constexpr const char* kCountdownPrefix = "Reward in ";
    static constexpr const char* kRewardEarned = "Reward earned!";

    enum class PanelKind { RewardedVideo, Interstitial };
    // One panel as the builder made it: its root (over everything else in the
    // scene), its close button, and for the video its countdown label and bar.
    struct Panel {
        eng::Ref<eng::GameObject> root;
        eng::Ref<eng::ui::Button> close;
        eng::Ref<eng::ui::Text> countdown;
        eng::Ref<eng::ui::Image> progress;  // fill 0 at the start, 1 at the end
    };
    using PanelBuilder = std::function<Panel(eng::Scene&, PanelKind)>;
    // Who builds the panels (the content sets it once); empty builds a bare panel
    // with only a close button.
    static void setPanelBuilder(PanelBuilder builder);

    void Awake() override;
    // Load timers and the shown panel's clock, in real time.
    void Update() override;
    void OnDestroy() override;

    // --- AdService ---
    void initialise(std::string_view applicationId, Listener listener) override;
    void loadRewardedVideo(std::string_view unitId) override;
    [[nodiscard]] bool rewardedVideoLoaded() const override { return rewarded_.loaded; }
    void showRewardedVideo() override;
    void loadInterstitial(std::string_view unitId) override;
    [[nodiscard]] bool interstitialLoaded() const override { return interstitial_.loaded; }
    void showInterstitial() override;

    // --- what a player sees ---
    // The panel on screen, or nullptr.
    [[nodiscard]] eng::GameObject* shownPanel() const;
    // Its close button while a player can see it, else nullptr.
    [[nodiscard]] eng::GameObject* visibleCloseButton() const;
    // Back (Escape, the phone's back button) while a panel shows acts as its
    // close button when that shows; true while a panel shows (the back is taken).
    [[nodiscard]] bool HandleBack();

private:
    struct Load {
        bool pending = false;
        bool loaded = false;
        float secondsLeft = 0.0f;
        bool fail = false;
        std::string message;
    };
    void startLoad(Load& load, const char* what);
    // Moves a pending load on; true when it ended this frame.
    bool advanceLoad(Load& load, float seconds);
    void open(PanelKind kind);
    // Takes the shown panel down (Closed); the game's time and sound go on.
    void closePanel();
    void tickRewarded();
    void tickInterstitial();
    void emit(AdEvent event);
    void emit(AdEvent::Kind kind, std::string message = {});

    Listener listener_;
    Load rewarded_;
    Load interstitial_;
    std::optional<PanelKind> showing_;
    Panel panel_;
    float shownSeconds_ = 0.0f;
    bool rewardSent_ = false;
};

}  // namespace game
