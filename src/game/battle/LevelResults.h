#pragma once
// LevelResults: the end of a day-level battle on the battle's screens.
//
// The battle director starts GameUI::IeGameComplete when the battle ends; it
// and the two counts it starts are run here, as timed sequences owned by the
// screens (GameUI holds one LevelResults). The results screen pops in with
// "VICTORY" or "GAME OVER", the purse is cut for a loss or a replayed day, the
// coins are counted into the purse five a frame, the experience point by point
// into the bar with its level-ups, a won newest day opens the next one, and the
// profile, the missions and the achievements are written once, together. Then
// the new-item notices, the interstitial pacing and the rate prompt follow.
//
// Beside the purse they show what the player did: the stars a won day earned
// by the tower's health left, the day with its kills and head shots, and on a
// loss "TRY AGAIN" with a tip in the stars' place, before the refill offer.
// The experience earned stays on screen as "+N" while and after it is counted.
//
// Timeline (game time from the end of the battle): screen and title at 0; the
// banner slides in at 0.7 s; the experience part grows in at 1.0 s; coins count
// from 1.4 s; points count from 2.0 s, one a frame plus 0.6 s per level-up. The
// write waits for both counts, so the coins counted always reach the store, and
// the buttons slide in with it.
#include <string>
#include <vector>

#include "engine/core/Sequence.h"
#include "game/design/DesignRecords.h"
#include "game/profile/XpCount.h"

namespace game {

class GameUI;

class LevelResults {
public:
    // Seconds of the results' timeline.
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kBannerDelay = 0.7f;
    static constexpr float kXpDelay = 1.0f;
    static constexpr int kCoinStep = 5;
    // Finished battles between two interstitials, and between two rate prompts.
    static constexpr int kAdEvery = 3;
    static constexpr int kRateEvery = 5;

    explicit LevelResults(GameUI& ui) : ui_(ui) {}

    // The percentage cut from a battle's purse: nothing for a won newest day,
    // 20 for a lost one, 70 for a won replay and 80 for a lost replay.
    [[nodiscard]] static int CutPercent(bool replayed, bool won);
    // `amount` less `percent` of it, the cut rounded toward zero (33 less 70 % keeps 10).
    [[nodiscard]] static int Cut(int amount, int percent);
    // Tower health left (1 whole) from which a won day earns two and three stars.
    static constexpr float kTwoStarsFrom = 0.35f;
    static constexpr float kThreeStarsFrom = 0.7f;
    // Stars of a battle: none for a loss, one to three for a win by `towerHealth`.
    [[nodiscard]] static int Stars(bool won, float towerHealth);
    // "DAY 2 · 5 KILLS · 1 HEAD SHOT".
    [[nodiscard]] static std::string StatsLine(int day, int kills, int headShots);
    // The tip of a lost day, by what the player did in it.
    [[nodiscard]] static const char* TipFor(int shots, int kills, int headShots);

    // Counts a finished day-level battle toward the interstitial: true on every third.
    [[nodiscard]] static bool CountTowardAd();
    // Counts a finished battle toward the rate prompt while the player has not
    // chosen to rate ("ratenow" 0): true on every fifth.
    [[nodiscard]] static bool CountTowardRate();

    // The three sequences of the results (see the header comment).
    eng::Sequence IeGameComplete(bool IsWin);
    eng::Sequence IeCoinAnim();
    eng::Sequence IeXpGameCompletAnim();

    // The coins of the purse are in the profile record in memory.
    [[nodiscard]] bool coinsCounted() const { return coinsCounted_; }
    // The results are written to the store.
    [[nodiscard]] bool saved() const { return saved_; }
    // Coins the count paid into the purse and points it counted, after the cut.
    [[nodiscard]] int creditedCoins() const { return creditedCoins_; }
    [[nodiscard]] int countedPoints() const { return countedPoints_; }
    // Stars shown by the results (0 before they start and for a loss).
    [[nodiscard]] int stars() const { return stars_; }

private:
    void showXp(const XpCount& xp) const;
    // The stars or the tip, and the stats line.
    void showSummary(bool won, int day);
    void finish(int points);

    GameUI& ui_;  // the owner; the sequences end with it
    bool coinsCounted_ = false;
    bool saved_ = false;
    int creditedCoins_ = 0;
    int countedPoints_ = 0;
    int stars_ = 0;
};

}  // namespace game
