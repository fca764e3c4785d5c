#pragma once
// What the ad tests share: the run's ad setting for one test, a tap through the
// real input, and a service that records what the bridge asks of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdService.h"
#include "game/ads/AdSettings.h"

namespace adstest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The ad setting for the length of a test, chosen as the command line would
// (so it answers the menu's network test too); the one before comes back after.
class AdsSetting {
public:
    explicit AdsSetting(game::AdFill fill) : before_(game::adSettings()) {
        game::adSettings() = {.fill = fill, .overridesReachability = true};
    }
    ~AdsSetting() { game::adSettings() = before_; }
    AdsSetting(const AdsSetting&) = delete;
    AdsSetting& operator=(const AdsSetting&) = delete;

private:
    game::AdSettings before_;
};

// Presses and releases at the centre of the object at `path`, a frame each, as a finger would.
inline void tap(eng::Engine& engine, const std::string& path) {
    eng::GameObject* go = engine.scene().find(path);
    ASSERT_NE(go, nullptr) << "no object " << path;
    const glm::vec2 at = eng::ui::placementOf(*go).screenCenter();
    eng::Input::queue({eng::PointerEvent::Type::Down, 0, at});
    engine.frame(kFrame);
    eng::Input::queue({eng::PointerEvent::Type::Up, 0, at});
    engine.frame(kFrame);
}

inline bool shown(eng::Engine& engine, const std::string& path) {
    eng::GameObject* go = engine.scene().find(path);
    return go && go->activeInHierarchy();
}

// A service that does what a test tells it: loads end only when the test says,
// and every event comes from the test (on whatever thread it likes).
class ScriptedService final : public game::AdService {
public:
    int rewardedLoads = 0, interstitialLoads = 0;
    int rewardedShows = 0, interstitialShows = 0;
    bool rewardedReady = false, interstitialReady = false;

    void initialise(std::string_view, Listener l) override { listener_ = std::move(l); }
    void loadRewardedVideo(std::string_view) override { ++rewardedLoads; }
    [[nodiscard]] bool rewardedVideoLoaded() const override { return rewardedReady; }
    void showRewardedVideo() override {
        ++rewardedShows;
        rewardedReady = false;
    }
    void loadInterstitial(std::string_view) override { ++interstitialLoads; }
    [[nodiscard]] bool interstitialLoaded() const override { return interstitialReady; }
    void showInterstitial() override {
        ++interstitialShows;
        interstitialReady = false;
    }
    // Reports `kind` as the service would, on the calling thread.
    void send(game::AdEvent::Kind kind, std::string message = {}) {
        game::AdEvent e;
        e.kind = kind;
        e.message = std::move(message);
        if (listener_) listener_(e);
    }

private:
    Listener listener_;
};

}  // namespace adstest
