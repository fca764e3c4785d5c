#pragma once
// MissionUI: the menu's daily missions (shoot 50 arrows, kill 50 enemies, gain
// 3 experience levels), on the mission screen's object.
//
// Progress is the mission record of the profile, which battles and challenges
// count up; the screen holds its own copy (`Data`), read when the menu starts
// and after a reset. A period lasts 24 hours from the record's date: the first
// DayCheck at or past that moment deletes the record and starts a fresh one
// dated now, reached or claimed or not. Per mission: locked (count below the
// target) -> claimable -> claimed, once per period.
//
// The clock is LocalClock. A clock set back before the record's date resets
// nothing (the period still ends 24 hours after the date) and the countdown
// then reads the full period, never more. The countdown's seconds field counts
// 60..01, so a whole minute reads 60 and a fresh period 23:59:60.
//
// The menu's marker (MenuManager::NotiIcon) belongs to the menu: SetMission
// installs MenuManager::missionRewardWaits (true while a mission is reached and
// unclaimed), and every change of the missions' state asks the menu to refresh it.
//
// The scene builder fills the fields marked "scene data"; SetMission may run
// before the object ever wakes (the screen starts hidden).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/LocalClock.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class MissionUI final : public eng::Behaviour {
public:
    static constexpr int kMissions = 3;
    static constexpr std::int64_t kPeriodSeconds = 24 * 60 * 60;
    static constexpr const char* kTimerPrefix = "Reset Missions in : ";
    // Per mission: the reward in coins, and the target of its counter
    // (ArrowShoot, KillEnemies, NewLeves).
    static constexpr std::array<int, kMissions> MissionPrice{50, 100, 150};
    static constexpr std::array<int, kMissions> MissionTarget{50, 50, 3};

    // --- scene data ---
    eng::Ref<eng::ui::Text> tTimer;  // the countdown line
    std::array<eng::Ref<eng::ui::Text>, kMissions> tClaimedPrice;  // the reward on the claimed look
    std::array<eng::Ref<eng::ui::Text>, kMissions> tLockPrice;     // ... on the locked look
    std::array<eng::Ref<eng::ui::Text>, kMissions> tUnlockPrice;   // ... on the claim button
    eng::Ref<eng::ui::Text> tStatus0;  // progress as count + "/" + target
    eng::Ref<eng::ui::Text> tStatus1;
    eng::Ref<eng::ui::Text> tStatus2;
    std::array<eng::Ref<eng::ui::Image>, kMissions> StatusBar;  // progress as a fill, full at the target
    std::array<eng::Ref<eng::GameObject>, kMissions> LockBtn;      // the look of a mission below its target
    std::array<eng::Ref<eng::GameObject>, kMissions> UnlockBtn;    // the claim button
    std::array<eng::Ref<eng::GameObject>, kMissions> CompleteBtn;  // the look of a claimed mission

    // --- the visit's state ---
    MissionData Data;  // the screen's copy of the mission record

    // The menu's start: reads the record, runs DayCheck, SetPrice and
    // CheckStatusAndSetBtn, installs the menu's marker question, then hides the
    // screen's object (the menu slides it in later).
    void SetMission();
    // Measures the time since the record's date; at 24 hours or more deletes the
    // record, reads a fresh one (stored, dated now) and shows it.
    void DayCheck();
    // The reward labels show each mission's coins.
    void SetPrice();
    // The progress lines and bars, and exactly one look per mission; refreshes
    // the menu's marker.
    void CheckStatusAndSetBtn();
    // Every frame while the screen is active: DayCheck, then the countdown line.
    void Update() override;
    // A claim button (0, 1 or 2): credits the mission's coins to the menu's
    // player record, marks the mission claimed, stores both records in one
    // transaction and shows the claimed look. A mission that is not claimable
    // (below its target, already claimed, no such index) is refused with a log line.
    void BtnClaimMissionCoins(int mission);

    // A mission reached and not yet claimed: its reward waits.
    [[nodiscard]] bool claimable(int mission) const;
    [[nodiscard]] bool anyClaimable() const;
    // Seconds from the record's date to now, as last measured (negative while the
    // clock reads earlier than the date).
    [[nodiscard]] std::int64_t difference() const { return difference_; }
    // The countdown for `difference` seconds, "HH:MM:SS" as the screen shows it.
    [[nodiscard]] static std::string countdown(std::int64_t difference);

private:
    // Takes `data` as the screen's record and parses its date; a date that does
    // not read (the store repairs such text, so this is a last guard) starts the
    // period now, progress kept, and is stored so.
    void adopt(MissionData data);
    [[nodiscard]] int count(int mission) const;
    [[nodiscard]] bool claimed(int mission) const;
    void refreshMarker() const;
    void showTimer();


    eng::LocalTime periodStart_{};
    std::int64_t difference_ = 0;
};

}  // namespace game
