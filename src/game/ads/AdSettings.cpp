/*
 * Holds the run's single ad setting, turns the command line's word into it, and answers the
 * reachability test from that setting or, when none was chosen on purpose, from the platform.
 */
#include "game/ads/AdSettings.h"

#include "engine/platform/SystemServices.h"

namespace game {

AdSettings& adSettings() {
    static AdSettings settings;
    return settings;
}

std::optional<AdFill> parseAdFill(std::string_view text) {
    if (text == "fill") return AdFill::Fill;
    if (text == "nofill") return AdFill::NoFill;
    if (text == "offline") return AdFill::Offline;
    return std::nullopt;
}

bool applyAdsOption(std::string_view text) {
    if (text.empty()) return true;
    const std::optional<AdFill> fill = parseAdFill(text);
    if (!fill) return false;
    adSettings() = {.fill = *fill, .overridesReachability = true};
    return true;
}

bool adNetworkReachable() {
    const AdSettings& s = adSettings();
    // With "nofill" this answers true although every load fails.
    if (s.overridesReachability) return s.fill != AdFill::Offline;
    return eng::networkReachable();
}

}  // namespace game
