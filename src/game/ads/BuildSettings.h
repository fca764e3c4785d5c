#pragma once
// The settings of the build: the advertising identifiers and the address of
// the game's store page (shared by the share text and the rate prompt). The
// identifiers are the ones the local ad service of this build answers to; a
// network's service would take its own.
#include <string_view>

namespace game::settings {

inline constexpr std::string_view kAdsApplicationId = "bowhold-local";
inline constexpr std::string_view kRewardedVideoUnitId = "bowhold-local-rewarded";
inline constexpr std::string_view kInterstitialUnitId = "bowhold-local-interstitial";
inline constexpr std::string_view kStorePageAddress = "https://bowhold.example.org/store";

}  // namespace game::settings
