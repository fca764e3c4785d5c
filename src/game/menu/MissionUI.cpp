#include "game/menu/MissionUI.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/ui/Widgets.h"

namespace game {

void MissionUI::SetMission() {
    adopt(PlayerConfig::GetMissionData());
    DayCheck();
    showTimer();
    SetPrice();
    if (MenuManager::Instance) {
        const eng::Ref<MissionUI> self = this;
        MenuManager::Instance->missionRewardWaits = [self] { return self && self->anyClaimable(); };
    }
    CheckStatusAndSetBtn();
    gameObject().setActive(false);
}

void MissionUI::adopt(MissionData data) {
    Data = std::move(data);
    if (const auto start = eng::LocalClock::parse(Data.DateTime)) {
        periodStart_ = *start;
        return;
    }
    // The store already repairs such a date as it reads the record; this holds
    // if it could not (its text unreadable), and keeps the progress.
    eng::log::warn("missions: the period's date \"{}\" does not read; a new period starts now", Data.DateTime);
    periodStart_ = eng::LocalClock::now();
    Data.DateTime = eng::LocalClock::format(periodStart_);
    PlayerConfig::SetMissionData(Data);
}

void MissionUI::DayCheck() {
    difference_ = eng::LocalClock::secondsBetween(periodStart_, eng::LocalClock::now());
    // A clock set back before the date gives a negative difference: no reset.
    if (difference_ < kPeriodSeconds) return;
    PlayerConfig::ResetMissionData();
    adopt(PlayerConfig::GetMissionData());
    difference_ = eng::LocalClock::secondsBetween(periodStart_, eng::LocalClock::now());
    CheckStatusAndSetBtn();
}

void MissionUI::SetPrice() {
    for (int i = 0; i < kMissions; ++i) {
        setLabel(tLockPrice[i], MissionPrice[i]);
        setLabel(tClaimedPrice[i], MissionPrice[i]);
        setLabel(tUnlockPrice[i], MissionPrice[i]);
    }
}

int MissionUI::count(int mission) const {
    switch (mission) {
        case 0: return Data.ArrowShoot;
        case 1: return Data.KillEnemies;
        default: return Data.NewLeves;
    }
}

bool MissionUI::claimed(int mission) const {
    switch (mission) {
        case 0: return Data.Mission1Claim;
        case 1: return Data.Mission2Claim;
        default: return Data.Mission3Claim;
    }
}

bool MissionUI::claimable(int mission) const {
    if (mission < 0 || mission >= kMissions) return false;
    return count(mission) >= MissionTarget[mission] && !claimed(mission);
}

bool MissionUI::anyClaimable() const {
    for (int m = 0; m < kMissions; ++m)
        if (claimable(m)) return true;
    return false;
}

void MissionUI::CheckStatusAndSetBtn() {
    const std::array<eng::Ref<eng::ui::Text>, kMissions> status{tStatus0, tStatus1, tStatus2};
    for (int m = 0; m < kMissions; ++m) {
        setLabel(status[m], std::to_string(count(m)) + "/" + std::to_string(MissionTarget[m]));
        if (StatusBar[m])
            StatusBar[m]->setFillAmount(std::min(1.0f, static_cast<float>(count(m)) / static_cast<float>(MissionTarget[m])));
        // One look at a time: after a reset on an open screen the claimed or
        // claim look of the old period must not stay beside the locked one.
        const bool reached = count(m) >= MissionTarget[m];
        setShown(LockBtn[m], !reached);
        setShown(CompleteBtn[m], reached && claimed(m));
        setShown(UnlockBtn[m], reached && !claimed(m));
    }
    refreshMarker();
}

void MissionUI::refreshMarker() const {
    if (MenuManager::Instance) MenuManager::Instance->RefreshNotiIcon();
}

std::string MissionUI::countdown(std::int64_t difference) {
    // The clock set back: the full period is what remains at most.
    const std::int64_t d = std::clamp<std::int64_t>(difference, 0, kPeriodSeconds - 1);
    const int h = static_cast<int>(d / 3600);
    const int m = static_cast<int>(d / 60 % 60);
    const int s = static_cast<int>(d % 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", 23 - h, 59 - m, 60 - s);
    return text;
}

void MissionUI::Update() {
    DayCheck();
    showTimer();
}

void MissionUI::showTimer() { setLabel(tTimer, kTimerPrefix + countdown(difference_)); }

void MissionUI::BtnClaimMissionCoins(int mission) {
    if (!claimable(mission)) {
        eng::log::warn("missions: mission {} is not claimable (below its target or already claimed)", mission);
        return;
    }
    if (!MenuManager::Instance) {
        eng::log::warn("missions: no menu to credit the reward to");
        return;
    }
    MenuManager& menu = *MenuManager::Instance;
    addSaturating(menu.playerData.Coins, MissionPrice[mission]);
    setLabel(menu.tCoin, menu.playerData.Coins);
    (mission == 0 ? Data.Mission1Claim : mission == 1 ? Data.Mission2Claim : Data.Mission3Claim) = true;
    // Both or neither: a claim stored without its coins loses the reward, coins
    // without the claim would let it be taken twice.
    (void)PlayerConfig::Batch([&] {
        PlayerConfig::SetMissionData(Data);
        PlayerConfig::SetPlayerData(menu.playerData);
    });
    setShown(UnlockBtn[mission], false);
    setShown(CompleteBtn[mission], true);
    refreshMarker();
}

}  // namespace game
