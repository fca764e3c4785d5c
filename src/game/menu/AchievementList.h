#pragma once
// The menu's achievement list: one entry per authored achievement, in list order.
//
// AchiementView is one entry: the wording with its target filled in, the
// progress counter the achievement is measured by as "counter/target", and
// one of three looks. Locked (the claim button dimmed) while the counter is
// below the target; claimable (the claim button bright) from the moment the
// counter reaches the target; claimed (the claimed look) once its coins were
// taken. A claim pays once: it marks the achievement claimed, adds its coins to
// the menu's player record and stores both records together.
//
// AchievementList sits on the achievement screen and fills it once per menu
// visit (SetAchiementScreen, called by the menu when it starts), reading the
// menu's copy of the achievement record. The record gets one claim flag per
// authored achievement: flags it lacks are appended as false and stored; flags
// it has are kept, extra ones past the list included. The list answers the
// menu's question whether an achievement reward waits (NotiIcon).
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class MenuManager;

class AchiementView final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Text> AchiementText;  // the wording
    eng::Ref<eng::ui::Text> tPrice;         // the coins a claim pays
    eng::Ref<eng::ui::Text> tStatus;        // counter + "/" + target
    eng::Ref<eng::ui::Image> ProgressBar;   // filled by the share of the target reached
    eng::Ref<eng::GameObject> LockBtn;      // the claim button: an image with a button
    eng::Ref<eng::GameObject> CompleteBtn;  // the look of a claimed achievement

    // The claim button's image alpha while the counter is below the target.
    static constexpr float kDimmedAlpha = 100.0f / 255.0f;

    // Shows achievement `data`, number `an` of the list, as claimed when
    // `IsComplete`, else by its progress in the menu's achievement record.
    void SetData(bool IsComplete, const AchiementData& data, int an);
    // The claim button: nothing unless the reward can be claimed now.
    void BtnGetCoins();

    // The reward can be claimed now.
    [[nodiscard]] bool canTap() const { return IsCanTap; }
    [[nodiscard]] int number() const { return AchiNumber; }

private:
    // The claim button's image (and caption) at `alpha`, keeping their colours.
    void setClaimAlpha(float alpha);

    AchiementData Data;
    int AchiNumber = 0;
    bool IsCanTap = false;
};

class AchievementList final : public eng::Behaviour {
public:
    // --- scene data ---
    // Makes one fresh entry under `parent` (the entry template).
    std::function<AchiementView&(eng::Transform& parent)> AchiementViewPrefab;

    // Reads the achievement record into `menu.achiementData`, builds the
    // entries of `menu.Achiements` under `menu.AchiementParent`, stores the
    // record when it grew, and sets and refreshes the menu's marker.
    void SetAchiementScreen(MenuManager& menu);

    // An achievement reward can be claimed now.
    [[nodiscard]] bool rewardWaits() const;
    [[nodiscard]] const std::vector<eng::Ref<AchiementView>>& views() const { return views_; }

private:
    std::vector<eng::Ref<AchiementView>> views_;
};

}  // namespace game
