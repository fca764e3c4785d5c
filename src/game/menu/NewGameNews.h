#pragma once
// NewGameNews: what the menu's NewGameScreen says when the ad pacing shows it
// (MenuManager::CheckAdTime, at most once every two days): a welcome, how long
// the player was away, and what waits for them now: the day to play, fresh
// daily missions, the arrows, bows and traps their level has opened that they
// do not hold yet, the next unlock, and the challenges won so far.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignLoader.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class Text;
}

namespace game {

class NewGameNews final : public eng::Behaviour {
public:
    // The greeting, the line under it and the list of news, each its own label.
    struct Lines {
        std::string title;
        std::string subtitle;
        std::string news;  // one item a line
    };
    // `daysAway` is the whole days since the last showing; nullopt on the first visit.
    [[nodiscard]] static Lines compose(const PlayerData& player, const ChallengesData& challenges,
                                       const DesignData& design, std::optional<std::int64_t> daysAway);

    // --- scene data ---
    eng::Ref<eng::ui::Text> tTitle;
    eng::Ref<eng::ui::Text> tSubtitle;
    eng::Ref<eng::ui::Text> tNews;

    // Fills the labels for `player` (the challenges and design as stored and loaded).
    void Fill(const PlayerData& player, std::optional<std::int64_t> daysAway);
    // The close and go buttons: the panel hides.
    void BtnClose();
};

}  // namespace game
