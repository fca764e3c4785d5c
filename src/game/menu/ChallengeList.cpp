/*
 * Fills the menu's challenge screen and starts a chosen challenge. SetChallengeScreen pads the
 * saved flags, builds one view per authored challenge and stores the record only if it grew. A
 * view hands its challenge to the next scene through MenuManager's static fields.
 */
#include "game/menu/ChallengeList.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/menu/ListEntries.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/ui/Widgets.h"

namespace game {

void ChallengeView::SetData(bool IsComplete, const ChallengeData& cdata) {
    Data = cdata;
    setLabel(tChallenge, Data.ChallengeText);
    setLabel(tNumber, Data.ChallengeID + 1);
    setShown(PlayBtn, !IsComplete);
    setShown(Completebtn, IsComplete);
    if (IsComplete) return;
    setLabel(tCoin, Data.WinCoin);
    // SetData can run again on the same view; playAttached_ keeps a second listener off the
    // button, so one tap calls BtnPlay once.
    if (playAttached_ || !PlayBtn) return;
    if (auto* b = PlayBtn->getComponent<eng::ui::Button>()) {
        const eng::Ref<ChallengeView> self = this;
        b->onClick.add([self] {
            if (self) self->BtnPlay();
        });
        playAttached_ = true;
    }
}

void ChallengeView::BtnPlay() {
    MenuManager::IsChallengeMode = true;
    MenuManager::SelectedChallenge = Data.ChallengeID;
    if (MenuManager::Instance) PlayerConfig::SetPlayerData(MenuManager::Instance->playerData);
    eng::SceneManager::loadScene("Challenge");
}

void ChallengeList::SetChallengeScreen(MenuManager& menu) {
    ChallengesData record = PlayerConfig::GetChallengesData();
    // Padding comes before the loop, which indexes IsCompleted by i: with 3 saved flags and 5
    // challenges, flags 3 and 4 are added as false.
    const bool grew = padFlags(record.IsCompleted, menu.Challenges.size());
    if (menu.ChallengeParent && ChallengeViewPrefab) {
        for (std::size_t i = 0; i < menu.Challenges.size(); ++i) {
            ChallengeView& view = ChallengeViewPrefab(*menu.ChallengeParent);
            placeEntry(view.gameObject(), "Challenge" + std::to_string(i));
            view.SetData(record.IsCompleted[i], menu.Challenges[i]);
            views_.emplace_back(&view);
        }
        arrangeEntries(menu.ChallengeParent.get());
    }
    if (grew) PlayerConfig::SetChallengesData(record);
}

}  // namespace game
