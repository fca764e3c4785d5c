#pragma once
// The settings of the build: the advertising identifiers and the address of
// the game's store page (shared by the share text and the rate prompt). No
// advertising service is linked yet; the identifiers wait for one.
#include <string_view>

namespace game::settings {

inline constexpr std::string_view kAdsApplicationId = "";
inline constexpr std::string_view kRewardedVideoUnitId = "";
inline constexpr std::string_view kInterstitialUnitId = "";
inline constexpr std::string_view kStorePageAddress = "https://bowhold.example.org/store";

}  // namespace game::settings
