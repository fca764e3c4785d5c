/*
 * Fills the achievement screen and pays out rewards. The list loads the achievement record into
 * the menu first, because each entry then measures its progress against that copy. A tap on a
 * claimable entry changes the menu's achievement and player records in memory, stores both, and
 * refreshes the menu's marker. That marker can ask the list, through a callback, whether an entry
 * is still claimable.
 */
#include "game/menu/AchievementList.h"

#include <algorithm>
#include <string>

#include "engine/ui/Graphic.h"
#include "game/design/AchievementRules.h"
#include "game/menu/ListEntries.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/ui/Widgets.h"

namespace game {

void AchiementView::setClaimAlpha(float alpha) {
    if (!LockBtn) return;
    for (eng::ui::Graphic* g : LockBtn->getComponentsInChildren<eng::ui::Graphic>(true)) {
        glm::vec4 c = g->color();
        c.w = alpha;
        g->setColor(c);
    }
}

void AchiementView::SetData(bool IsComplete, const AchiementData& data, int an) {
    Data = data;
    AchiNumber = an;
    setLabel(AchiementText, achievementText(Data));
    // With no menu there is no record to measure, so progress counts as 0.
    const int progress = MenuManager::Instance ? achievementProgress(Data, MenuManager::Instance->achiementData) : 0;
    setLabel(tStatus, std::to_string(progress) + "/" + std::to_string(Data.TargetValue));
    setLabel(tPrice, Data.Coin);
    // The cast keeps the fraction: 20 of 50 fills 0.4. A target of 0 or less shows a full bar
    // instead of dividing by it.
    if (ProgressBar)
        ProgressBar->setFillAmount(Data.TargetValue > 0 ? static_cast<float>(progress) / Data.TargetValue : 1.0f);
    setShown(CompleteBtn, IsComplete);
    setShown(LockBtn, !IsComplete);
    // A counter that reached its target has earned the reward: 50 of 50 is claimable.
    IsCanTap = !IsComplete && progress >= Data.TargetValue;
    if (!IsComplete) setClaimAlpha(IsCanTap ? 1.0f : kDimmedAlpha);
}

void AchiementView::BtnGetCoins() {
    if (!IsCanTap || !MenuManager::Instance) return;
    MenuManager& menu = *MenuManager::Instance;
    // Cleared before paying, so another tap on this entry returns at the guard above and the coins
    // are added once.
    IsCanTap = false;
    auto& claimed = menu.achiementData.IsCompleted;
    // Entry 7 needs eight flags; padding first keeps the write below in range.
    padFlags(claimed, static_cast<std::size_t>(AchiNumber) + 1);
    claimed[static_cast<std::size_t>(AchiNumber)] = true;
    setShown(LockBtn, false);
    setShown(CompleteBtn, true);
    menu.playerData.Coins += Data.Coin;
    setLabel(menu.tCoin, menu.playerData.Coins);
    // The claim and its coins reach the store together or not at all.
    PlayerConfig::Batch([&menu] {
        PlayerConfig::SetAchiementData(menu.achiementData);
        PlayerConfig::SetPlayerData(menu.playerData);
    });
    menu.RefreshNotiIcon();
}

void AchievementList::SetAchiementScreen(MenuManager& menu) {
    menu.achiementData = PlayerConfig::GetAchiementData();
    // One flag per achievement must exist before the loop reads IsCompleted[i].
    const bool grew = padFlags(menu.achiementData.IsCompleted, menu.Achiements.size());
    if (menu.AchiementParent && AchiementViewPrefab) {
        for (std::size_t i = 0; i < menu.Achiements.size(); ++i) {
            AchiementView& view = AchiementViewPrefab(*menu.AchiementParent);
            placeEntry(view.gameObject(), "Achievement" + std::to_string(i));
            view.SetData(menu.achiementData.IsCompleted[i], menu.Achiements[i], static_cast<int>(i));
            views_.emplace_back(&view);
        }
        arrangeEntries(menu.AchiementParent.get());
    }
    if (grew) PlayerConfig::SetAchiementData(menu.achiementData);
    const eng::Ref<AchievementList> self = this;
    // The callback holds a Ref and tests it, so it answers false once that Ref is empty.
    menu.achievementRewardWaits = [self] { return self && self->rewardWaits(); };
    menu.RefreshNotiIcon();
}

bool AchievementList::rewardWaits() const {
    return std::any_of(views_.begin(), views_.end(), [](const eng::Ref<AchiementView>& v) { return v && v->canTap(); });
}

}  // namespace game
