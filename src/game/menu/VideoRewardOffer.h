#pragma once
// VideoRewardOffer: the menu's offer of coins for a rewarded video, on the coin
// screen (StoreScreen), and its short messages.
//
// The watch button asks the ad bridge for a video when the device reaches the
// internet; the bridge reports back through the menu's reward handler, which
// this offer hands it while it lives: a video watched to its end credits
// kRewardCoins (saved at once), none available says so. Each message shows for
// kMessageSeconds of game time; a newer one replaces it and starts its own count.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng::ui {
class Text;
}

namespace game {

class VideoRewardOffer final : public eng::Behaviour {
public:
    static inline eng::Ref<VideoRewardOffer> Instance;

    static constexpr int kRewardCoins = 100;
    static constexpr float kMessageSeconds = 2.0f;
    static constexpr const char* kNoNetworkMessage = "Please Check your\nnetwork connection";
    static constexpr const char* kNoVideoMessage = "Video ad is not Available\nPlease after sometimes";
    static constexpr const char* kRewardMessage = "100 Coins\nSucessfully added";

    // --- scene data ---
    eng::Ref<eng::GameObject> MsgBox;  // hidden when idle
    eng::Ref<eng::ui::Text> tmMsg;

    // Publishes the instance and hands the bridge the menu's reward handler.
    void Awake() override;
    void OnDestroy() override;

    // The watch button: a video through the bridge, or the network message.
    void BtnShowVideoAd();
    // The device reaches the internet (through the ad settings' override, else the platform).
    [[nodiscard]] bool CheckInternetConnection() const;
    // The bridge had no video for the menu.
    void NoRewardAd();
    // The bridge's reward: 100 coins credited and saved, and the message.
    void RewardAdSucess();
    // Shows `msg` in MsgBox for kMessageSeconds.
    eng::Sequence IeShowMsg(std::string msg);

private:
    void showMsg(std::string msg);
    eng::SequenceId message_{};
};

}  // namespace game
