#pragma once
// The menu's challenge list: one entry per authored challenge, in list order.
//
// ChallengeView is one entry. An unwon challenge shows its task, the coins a
// win pays and its play button; a won one shows its task and the completed
// look, and cannot be started from the list.
//
// ChallengeList sits on the challenge screen and fills it once per menu visit
// (SetChallengeScreen, called by the menu when it starts). The saved challenge
// record gets one flag per authored challenge: flags it lacks are appended as
// false and stored; flags it has are kept, extra ones past the list included.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"

namespace eng::ui {
class Text;
}  // namespace eng::ui

namespace game {

class MenuManager;

class ChallengeView final : public eng::Behaviour {
public:
    // --- scene data ---
    eng::Ref<eng::ui::Text> tChallenge;  // the task
    eng::Ref<eng::ui::Text> tCoin;       // the coins a win pays (on the playable look)
    eng::Ref<eng::ui::Text> tNumber;     // the challenge's number, from 1
    eng::Ref<eng::GameObject> PlayBtn;   // a button: starts the challenge
    eng::Ref<eng::GameObject> Completebtn;  // the look of a won challenge

    // Shows `cdata` as won or playable; the play button starts it only when unwon.
    void SetData(bool IsComplete, const ChallengeData& cdata);
    // Hands the challenge to the "Challenge" scene: stores the menu's player
    // record, as before a battle, and loads it.
    void BtnPlay();

    [[nodiscard]] const ChallengeData& data() const { return Data; }

private:
    ChallengeData Data;
    bool playAttached_ = false;
};

class ChallengeList final : public eng::Behaviour {
public:
    // --- scene data ---
    // Makes one fresh entry under `parent` (the entry template).
    std::function<ChallengeView&(eng::Transform& parent)> ChallengeViewPrefab;

    // Builds the entries of `menu.Challenges` under `menu.ChallengeParent`,
    // extends the saved record to them and stores it when it grew.
    void SetChallengeScreen(MenuManager& menu);

    [[nodiscard]] const std::vector<eng::Ref<ChallengeView>>& views() const { return views_; }

private:
    std::vector<eng::Ref<ChallengeView>> views_;
};

}  // namespace game
