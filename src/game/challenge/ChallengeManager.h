#pragma once
// ChallengeManager: the director of the "Challenge" scene, one challenge from
// its design record.
//
// The challenge's enemies come one at a time from the single spawn point Sp,
// from the end of the expanded enemy list toward its start (no shuffle), the
// first 1 s after the start and each next one when the one before dies. The
// archer has TotalArrow arrows of the challenge's kind. Every enemy dead wins;
// an enemy at the tower loses at once; the arrows spent lose when an enemy is
// still alive 2 s after the last shot (shots the player fires at an enemy that
// a late kill released in those 2 s take the count below 0).
//
// The first ChallengeComplete decides: later requests (the arrows-out check
// after a tower arrival, a kill after the loss) change nothing. A win marks the
// challenge completed in the store at once; then the results count the coins
// (WinCoin for a win, one a frame) and the experience of the kills (with its
// level-ups) into the player record, and one transaction writes the missions
// and the player once both counts are done. Pause, restart and home save
// nothing.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace game {

class ChallengeManager final : public eng::Behaviour {
public:
    static inline eng::Ref<ChallengeManager> Instance;

    // Seconds of the challenge's timeline.
    static constexpr float kFirstEnemyDelay = 1.0f;
    // Copies of each enemy kind built as the scene opens, at most: one walking,
    // one just dead (its copy is handed back at the end of that frame).
    static constexpr int kEnemyCopiesAhead = 2;
    static constexpr float kArrowsOutGrace = 2.0f;
    static constexpr float kXpStepSeconds = 0.051f;

    // --- scene data ---
    std::vector<ChallengeData> ChaData;  // indexed by ChallengeID
    XpLevels XpData;
    eng::Ref<eng::GameObject> GameplayScreen;
    eng::Ref<eng::GameObject> PauseScreen;
    eng::Ref<eng::GameObject> GameoverScreen;  // has the child "CoinPS"
    eng::Ref<eng::GameObject> ChWinBtns;
    eng::Ref<eng::GameObject> ChLoseBtns;
    std::array<eng::Ref<eng::GameObject>, 3> Players;  // the heroes; the profile's is activated
    // The active hero, set at start; its archer takes the challenge's arrow
    // (ArrowPrefab) from challenge() when it starts.
    eng::Ref<eng::GameObject> Player;
    eng::Ref<eng::Transform> Sp;
    eng::Ref<eng::Transform> tower;
    eng::Ref<eng::ui::Text> tEnemyCount, tArrrow;
    eng::Ref<eng::Transform> CoinBase;
    eng::Ref<eng::ui::RectTransform> EarnedXPTF, GameCompleteBTNsTF, MainXpTF, XplevelBG, VictoryBg;
    eng::Ref<eng::ui::Text> tGOTitle, tGOMsg, tCoins, tEarnedCoins, tEarnedPoints, tCurrentPoints, tNextLevelPoints,
        tXpLevel;
    eng::Ref<eng::ui::Image> XpBar;

    // --- state ---
    std::vector<std::string> LevelEnemies;  // the expanded enemy list
    PlayerData playerData;                  // the profile's record
    MissionData missionData;
    int EnemyCount = 0;  // enemies not yet killed
    int TotalArrow = 0;  // arrows left; below 0 after shots in the arrows-out grace
    int CurrentChallenge = 0;
    int EarnCoins = 0;
    int EarnedXPPoints = 0;
    bool IsCanShoot = false;

    // Publishes Instance (unless a live one is set) and reads the profile.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void EnemyCome();
    // One shot, reported by the archer at release.
    void ArrowFire();
    // A kill worth `Points` experience points.
    void KillEnemy(int Points);
    void ChallengeComplete(bool IsWin);

    void BtnPause();
    void BtnBackPause();
    void BtnRestart();
    void BtnHome();
    // The device's Back: closes the pause screen, else pauses. True when handled.
    bool HandleBack();

    eng::Sequence IeCheckEnemy();
    eng::Sequence IeGameComplete(bool IsWin);
    eng::Sequence IeCoinAnim(bool IsWin);
    eng::Sequence IeXpGameCompletAnim();

    [[nodiscard]] const ChallengeData* challenge() const;
    // The outcome is decided (the results run); won() tells which.
    [[nodiscard]] bool decided() const { return decided_; }
    [[nodiscard]] bool won() const { return won_; }
    // The results are written to the store.
    [[nodiscard]] bool saved() const { return saved_; }
    [[nodiscard]] int arrowsFired() const { return arrowsFired_; }
    [[nodiscard]] int kills() const { return kills_; }
    // Level-up bounces the results played.
    [[nodiscard]] int levelUps() const { return levelUps_; }

private:
    void leaveFor(const char* sceneName);

    int arrowsFired_ = 0;
    int kills_ = 0;
    int levelUps_ = 0;
    bool decided_ = false;
    bool won_ = false;
    bool coinsCounted_ = false;
    bool saved_ = false;
};

}  // namespace game
