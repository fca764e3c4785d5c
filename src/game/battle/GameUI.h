#pragma once
// GameUI: the screen director of the "Game" scene.
//
// It owns the battle's panels (the battle panel, the before-battle panel,
// pause, results, the weapon screen, the single-arrow refill dialog and the
// rate prompt) and the head-up display (enemies left, tower health, coins, the
// arrow and trap bars). It keeps the battle's books: every shot and kill is
// counted into the profile, the daily missions and the achievement progress,
// and every kill adds 30 coins and its experience to the battle's purse. It
// takes the tower's blows, gates the archer on the arrows left, carries the
// music and sound toggles, sharing and rating, and runs the results (see
// LevelResults) when the battle ends.
//
// The profile it works on is the battle director's copy
// (GameManager::Instance->playerData); the missions and achievements are its own.
// The scene builder fills every field marked "scene data" before the object wakes.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/battle/GameManager.h"
#include "game/battle/LevelResults.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class Image;
class RectTransform;
class Text;
}  // namespace eng::ui

namespace game {

class ArrowGame;
class ArrowStore;
class EnemySlider;
class RefillArrowInGame;
class TrapGame;
class TrapGameStore;

inline constexpr int kArrowKindCount = 6;

class GameUI final : public eng::Behaviour {
public:
    static inline eng::Ref<GameUI> Instance;

    // Coins credited for every kill, whatever its experience.
    static constexpr int kCoinsPerKill = 30;
    // The text that sharing sends, followed by the game's store page.
    static constexpr const char* kShareText = "Play now Awesome Game Tarsel ";
    // The share button's caption for a while after sharing put the text on the clipboard.
    static constexpr const char* kCopiedCaption = "COPIED!";
    // Shown by the refill dialog when the coins do not cover its price.
    static constexpr const char* kNoCoinsMessage = "You do not have enough coins";
    // Shown by the refill dialog when no rewarded video can be shown.
    static constexpr const char* kNoVideoMessage = "content is not available, Try later";

    // --- scene data ---
    eng::Ref<eng::GameObject> GamePlayScreen;     // the battle panel (the head-up display)
    eng::Ref<eng::GameObject> PauseScreen;        // holds the settings toggles
    eng::Ref<eng::GameObject> GameOverScreen;     // results; children "winBtn", "loseBtn", "CoinPS"
    eng::Ref<eng::GameObject> CoinFly;            // coins flying into tCoins while the purse is paid
    eng::Ref<eng::GameObject> ArrowScreen;        // the weapon screen
    eng::Ref<eng::GameObject> RefillArrowScreen;  // the single-arrow refill dialog (carries RefillArrowInGame)
    eng::Ref<eng::GameObject> BeforeGameScreen;   // shown while traps are laid
    eng::Ref<eng::GameObject> RateUsScreen;
    eng::Ref<eng::GameObject> GameOverCoinBase;   // the coin part of the results
    eng::Ref<eng::GameObject> GameOverArrowBase;  // the arrow refill part of the results (carries ArrowStoreGameOver)
    eng::Ref<eng::GameObject> RemoveTrapBtn;
    eng::Ref<eng::GameObject> NoCoinGO;           // the weapon screen's not-enough-coins notice
    eng::Ref<eng::GameObject> VideoAdBtn;         // offered with the notice while a video is loaded
    eng::Ref<eng::ui::RectTransform> EarnedXPTF;
    eng::Ref<eng::ui::RectTransform> GameCompleteBTNsTF;  // set by the results to "winBtn" or "loseBtn"
    eng::Ref<eng::ui::RectTransform> MainXpTF;
    eng::Ref<eng::ui::RectTransform> XplevelBG;
    eng::Ref<eng::ui::RectTransform> VictoryBg;
    // Where the coin counter sits on the weapon screen's card, from its centre.
    static constexpr glm::vec2 kWeaponCoinsAt{-620.0f, 375.0f};
    // Layouts of the weapon screen: entry k-1 lays out k rows, its children are the slots.
    std::vector<eng::Ref<eng::Transform>> ArrowStorePos;
    eng::Ref<eng::Transform> CoinBase;  // the coin counter; moved under whichever dialog is open
    eng::Ref<eng::Transform> SoundBase;  // toggles: children "ON", "OFF", "ONtext", "OFFtext"
    eng::Ref<eng::Transform> MusicBase;
    eng::Ref<eng::ui::Text> tLeftEnemy;
    eng::Ref<eng::ui::Text> tEarnedPoints;
    eng::Ref<eng::ui::Text> tCurrentPoints;
    eng::Ref<eng::ui::Text> tNextLevelPoints;
    eng::Ref<eng::ui::Text> tXpLevel;
    eng::Ref<eng::ui::Text> tGOTitle;
    eng::Ref<eng::ui::Text> tGOMsg;
    eng::Ref<eng::ui::Text> tEarnedCoins;
    eng::Ref<eng::ui::Text> tCoins;
    eng::Ref<eng::ui::Image> XpBar;
    eng::Ref<eng::ui::Image> TowerHealth;  // fill 1 is a whole tower, 0 a fallen one
    std::array<eng::Ref<ArrowGame>, kArrowKindCount> arrowGames;    // by arrow id
    std::vector<eng::Ref<ArrowStore>> arrowStores;                  // the weapon screen's rows
    std::array<eng::Ref<TrapGame>, kTrapKindCount> trapGames;       // by trap id
    eng::Ref<game::TrapGameStore> TrapGameStore;                    // the in-battle trap shop
    std::array<eng::Ref<EnemySlider>, kSpawnPathCount> EnemyOnMap;  // by spawn path
    XpLevels XpData;
    bool IsGamePlaying = false;
    eng::Ref<eng::ui::Text> tRefillAllCoins;  // its parent is the refill-all panel
    // The results' summary (LevelResults): three star images, the line with the
    // day, kills and head shots, and the tip a lost day shows in the stars' place.
    std::array<eng::Ref<eng::ui::Image>, 3> ResultStars;
    eng::Ref<eng::ui::Text> tResultStats;
    eng::Ref<eng::ui::Text> tResultTip;

    // --- battle state ---
    MissionData Mdata;               // loaded when the screens start
    AchiementPData achievementData;  // loaded when the screens start; enemies count hits here
    int EarnedXPPoints = 0;
    int EarnCoins = 0;
    int TotalPlayerArrow = 0;   // arrows held over the unlocked kinds
    int RefillArrowCoins = 0;   // the weapon screen's refill-all price
    // This battle's shots, kills and head shots, for the results' summary. A
    // head shot is every arrow into a living enemy's head, the killing ones
    // too; the achievement counter counts only the hits it survives, and stops
    // at its top, so it cannot stand in for these.
    int ShotsThisBattle = 0;
    int KillsThisBattle = 0;
    int HeadShotsThisBattle = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- called by the battle director, the enemies and the archer ---
    // Battle panel hidden, before-battle panel shown.
    void SetBeforeGameUI();
    // Play has begun after traps were laid: the arrow bar and the gate are set
    // for it, and every unlocked trap kind joins the trap bar.
    void PlayStarted();
    // Shows the enemies left; with `Iskill` also books the kill: counters, 30
    // coins and `points` experience into the purse.
    void SetEnemyText(int TotalEnemy, bool Iskill, int points);
    // Takes `HitValue` of the tower's full health (1 is whole) while the battle is
    // played; an empty tower loses the battle.
    void HitTower(float HitValue);
    // One arrow shot in day mode: spent, counted, and the next kind selected.
    void ArrowFire();
    // An arrow struck the head of an enemy still alive: counted for the results.
    void HeadShotLanded();
    // Rebuilds the arrow bar from the profile and opens the shooting gate while
    // arrows are left; with none left opens the normal arrow's refill dialog.
    void SetArrowsOnUI();
    // Shows the trap buttons the player's level has reached; while traps are
    // laid, only those of the kinds that can be laid on a path.
    void SetTrapOnUI();
    // Opens the refill dialog for arrow kind `Id`, with the battle frozen.
    void OpenArrowScreen(int Id);
    // The refill dialog's purchase: refills kind `ArrowId` for `RefillCoin` coins,
    // or shows "You do not have enough coins" and changes nothing.
    void RefillThisArrows(int RefillCoin, int ArrowId);
    // Takes `Coins` from the profile and shows the rest when they suffice.
    [[nodiscard]] bool IsCoinAvailable(int Coins);
    // The outcome of a rewarded video asked for by the refill dialog.
    void RewardAdComplete(bool issucess);

    // The battle has its outcome: from then on no shot leaves and no dialog opens.
    [[nodiscard]] bool battleDecided() const;
    // Closes every dialog of the battle (refill dialog, weapon screen, trap shop,
    // pause) and lets game time run, so that the results come up alone and count
    // to their end. Called once the battle is decided.
    void CloseBattleDialogs();

    // Escape or the phone's back button: closes the front-most dialog, else
    // pauses the battle. False when the results are saved and the player may
    // leave (the caller then goes back to the menu); while they are still being
    // counted it is taken and does nothing, so the counted coins are not lost.
    [[nodiscard]] bool HandleBack();

    // --- controls ---
    void BtnPause();
    void BtnBackPause();
    void BtnRestart();
    void BtnNextDay();
    void BtnHome();
    void BtnWeapon();
    void BtnCloseWeaponScreen();
    void BtnRefillAll();
    void BtnShowRewardAds();
    void BtnBackRefillThisArrow();
    void BtnSettingMusic();
    void BtnSettingSound();
    // Shares the game; where that copies to the clipboard the button says so
    // for 2 s of real time (it is pressed on the paused screen).
    void BtnShare();
    void BtnRateNow();
    void ShowPopupOfBuyArrows();

    // Lays out the weapon screen's rows of the kinds the player's level has reached.
    void SetArrowStoreScreen();
    // Counts one shot of arrow kind `Lastarrow` by kind and by hero.
    void SetAchievementArrowData(int Lastarrow);

    // --- the coin counter ---
    // Moves the coin counter under `parent` (a dialog) and shows the coins: at
    // the corner where it sits on the battle panel, or with `at`, centred that
    // far from the centre of `parent` (a card it would otherwise overlap).
    void ShowCoinsIn(eng::Transform& parent);
    void ShowCoinsIn(eng::Transform& parent, glm::vec2 at);
    // Shows the profile's coins.
    void ShowCoins();
    // Moves the coin counter back to the battle panel.
    void ReturnCoins();
    // A kill's coin has flown into the counter: on the battle panel the counter
    // counts up by `coins` over a few frames. The purse stays the battle's until
    // the results pay it; a dialog's counter shows only the coins to spend.
    void coinLanded(int coins);
    // The purse the battle panel's counter shows beside the coins.
    [[nodiscard]] int purseShown() const { return purseShown_; }

    // --- results (LevelResults) ---
    eng::Sequence IeGameComplete(bool IsWin) { return results.IeGameComplete(IsWin); }
    eng::Sequence IeCoinAnim() { return results.IeCoinAnim(); }
    eng::Sequence IeXpGameCompletAnim() { return results.IeXpGameCompletAnim(); }
    LevelResults results{*this};

private:
    // Hands the store its battle scope and the ad bridge the reward handler.
    void publishScopes();
    void SelectAnotherArrows();
    void selectNormalArrow();
    [[nodiscard]] bool kindShown(int arrowId) const;
    [[nodiscard]] RefillArrowInGame* refillDialog() const;
    void showToggle(const eng::Ref<eng::Transform>& toggle, bool on) const;
    void leaveFor(const char* sceneName);
    // Writes the player, mission and achievement records in one transaction: a
    // kill of the process keeps all three or none, so their counts stay alike.
    void saveProgress(const PlayerData& player);

    // Puts the coin counter back at its corner of whatever it is under.
    void cornerCoins();

    eng::Ref<eng::Transform> coinHome_;  // where the coin counter sits in the battle panel
    glm::vec2 coinAnchor_{1.0f}, coinAt_{0.0f};  // and its place there
    int purseShown_ = 0;   // counts up toward purseLanded_, a step a frame
    int purseLanded_ = 0;  // coins of the kills whose coin has reached the counter
};

}  // namespace game
