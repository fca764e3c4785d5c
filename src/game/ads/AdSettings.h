#pragma once
// How the local ad service answers (the run's setting; `--ads` on the command
// line sets it), and the reachability test the menu's video offer makes.
#include <optional>
#include <string_view>

namespace game {

enum class AdFill {
    Fill,     // every load succeeds
    NoFill,   // every load fails: the service has no ad to give
    Offline,  // every load fails and the device reports no network
};

struct AdSettings {
    AdFill fill = AdFill::Fill;
    // Chosen on purpose (the command line, a test): the fill then answers the
    // reachability test as well. Otherwise the platform's reachability does.
    bool overridesReachability = false;
};

// The run's setting; read by each load as it starts and by every reachability test.
[[nodiscard]] AdSettings& adSettings();

// "fill", "nofill" or "offline"; nullopt for anything else.
[[nodiscard]] std::optional<AdFill> parseAdFill(std::string_view text);

// The command line's `--ads` value: empty leaves the default; a valid one sets
// the fill and overrides reachability. False (settings untouched) for anything else.
bool applyAdsOption(std::string_view text);

// The device reaches the internet: the fill when it overrides reachability
// (reachable unless Offline), else the platform's answer.
[[nodiscard]] bool adNetworkReachable();

}  // namespace game
