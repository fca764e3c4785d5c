#include "game/profile/ProfileCommands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/platform/PreferenceStore.h"
#include "game/profile/PlayerConfig.h"

namespace game {

std::vector<std::pair<std::string, std::string>> profileDump() {
    (void)PlayerConfig::GetPlayerData();
    (void)PlayerConfig::GetChallengesData();
    (void)PlayerConfig::GetMissionData();
    (void)PlayerConfig::GetAchiementData();

    constexpr std::array<std::string_view, 7> profileKeys = {
        PlayerConfig::PlayerDataKey, PlayerConfig::SettingDataKey, PlayerConfig::ChallengesDataKey,
        PlayerConfig::MissionDataKey, PlayerConfig::AchiementDataKey, PlayerConfig::AdsTimeKey,
        PlayerConfig::RateNowKey};
    const eng::PreferenceStore& store = eng::PreferenceStore::current();
    std::vector<std::string> stored = store.keys();  // byte order
    std::vector<std::string> ordered;
    for (std::string_view key : profileKeys)
        if (std::find(stored.begin(), stored.end(), key) != stored.end()) ordered.emplace_back(key);
    for (const std::string& key : stored)
        if (std::find(profileKeys.begin(), profileKeys.end(), key) == profileKeys.end()) ordered.push_back(key);

    std::vector<std::pair<std::string, std::string>> dump;
    for (const std::string& key : ordered) {
        std::string value;
        if (auto text = store.getText(key)) value = std::move(*text);
        else if (auto number = store.getInt(key)) value = std::to_string(*number);
        dump.emplace_back(key, std::move(value));
    }
    return dump;
}

bool profileReset() { return eng::PreferenceStore::current().deleteAll(); }

}  // namespace game
