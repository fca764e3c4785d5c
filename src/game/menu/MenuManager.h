#pragma once
// MenuManager: the director of the "Menu" scene.
//
// It reads the player record when the menu starts and fills the home screen
// (coins, experience level, the chosen day), the statistics and experience
// pop-ups and the settings switches; it slides the menu's screens in and out,
// lets the player choose a day level and a hero, unlocks the two locked heroes
// for coins, runs the weapon screen's stores (arrow and trap rows, bows) and
// starts a battle by loading "Game". Within a visit `playerData` is the only
// copy of the player record: the stores and the hero and settings handlers
// change it, and it is written back when a battle starts, a bow is bought or
// selected, a hero is unlocked or coins are credited.
//
// Its shared static fields live for the whole run, are never saved, and are all
// that passes from one scene to the next besides the saved profile.
//
// The scene builder fills every field marked "scene data" before the object
// wakes. Screens have no state of their own: each navigation handler moves the
// two screens it names, whatever their positions, and a screen that slid away
// stays shown off-screen.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class ArrowStore;
class BowView;
class TrapStore;

class MenuManager final : public eng::Behaviour {
public:
    // --- shared static fields (the whole run; never saved) ---
    // The day level to play, from 0; the battle clamps it to its list of levels.
    static inline int SelectedLevel = 0;
    static inline int SelectedChallenge = 0;
    static inline bool IsChallengeMode = false;
    // 1 while the menu runs, 2 in a battle.
    static inline int CurrentScene = 1;
    // Battles ended since the last interstitial and since the last rate prompt.
    static inline int AdCount = 0;
    static inline int RateCount = 0;
    static inline eng::Ref<MenuManager> Instance;

    // Where a sliding screen comes from or goes to.
    enum class AnimPos { Top = 0, Bottom = 1, Left = 2, Right = 3 };
    // Reference pixels above or below the canvas centre where a screen waits off-screen.
    static constexpr float kOffScreen = 1500.0f;
    // Seconds of every slide and pop-up.
    static constexpr float kMoveSeconds = 0.5f;
    // The dimming behind an open pop-up.
    static constexpr float kDimAlpha = 0.7f;
    static constexpr const char* kUnlockMirova = "Unlock Mirova ?";
    static constexpr const char* kUnlockTarsel = "Unlock Tarsel ?";
    // What "AdsTime" holds until the news panel first shows: long enough ago that it does.
    static constexpr const char* kFirstAdsDate = "2019-01-01";

    // --- scene data ---
    eng::Ref<eng::GameObject> HomeScreen;
    eng::Ref<eng::GameObject> LevelScreen;
    eng::Ref<eng::GameObject> WeaponScreen;
    eng::Ref<eng::GameObject> SettingScreen;
    eng::Ref<eng::GameObject> ExperienceScreen;
    eng::Ref<eng::GameObject> StatisticsScreen;
    eng::Ref<eng::GameObject> UnlockPlayerScreen;
    eng::Ref<eng::GameObject> NewGameScreen;
    std::vector<eng::Ref<eng::GameObject>> DayLevels;  // one button per day, in day order; child 0 a label
    eng::Ref<eng::GameObject> ArrowStore;  // the three store panels of the weapon screen
    eng::Ref<eng::GameObject> BowStore;
    eng::Ref<eng::GameObject> TrapStore;
    eng::Ref<eng::GameObject> ChallengeScreen;
    eng::Ref<eng::GameObject> MissionScreen;
    eng::Ref<eng::GameObject> AchievementScreen;
    eng::Ref<eng::GameObject> StoreScreen;  // the coin screen
    eng::Ref<eng::GameObject> NotiIcon;
    eng::Ref<eng::GameObject> PlayerBtnEffect;
    std::array<eng::Ref<eng::GameObject>, 3> Players;  // hero figures by hero index
    // Layouts of the store rows: entry k holds k + 1 slots.
    std::vector<eng::Ref<eng::Transform>> ArrowStorePos;
    std::vector<eng::Ref<eng::Transform>> TrapStorePos;
    eng::Ref<eng::Transform> ChallengeParent;
    eng::Ref<eng::Transform> AchiementParent;
    eng::Ref<eng::Transform> SoundBase;  // switches: children "ON", "OFF", "ONtext", "OFFtext"
    eng::Ref<eng::Transform> MusicBase;
    eng::Ref<eng::ui::Text> tCoin;
    eng::Ref<eng::ui::Text> tNextLevelXPPoints;
    eng::Ref<eng::ui::Text> tPercentage;
    eng::Ref<eng::ui::Text> tExperiencePoints;
    eng::Ref<eng::ui::Text> tExperienceLevel;  // its parent is hidden once a hero unlock passes the level check
    eng::Ref<eng::ui::Text> tEnemyKills;
    eng::Ref<eng::ui::Text> tArrowFire;
    eng::Ref<eng::ui::Text> tXpLevel;
    eng::Ref<eng::ui::Text> tRefillAllCoins;  // its parent is the refill-all panel
    eng::Ref<eng::ui::Text> tCurrentLevel;
    eng::Ref<eng::ui::Text> tSelectBowName;
    eng::Ref<eng::ui::Text> tSelectBowDetails;
    eng::Ref<eng::ui::Text> tStorePlayer;
    eng::Ref<eng::ui::Text> tPlayerCoin;
    eng::Ref<eng::ui::Text> tPlayerLevel;
    eng::Ref<eng::ui::Image> StatisticsBar;
    eng::Ref<eng::ui::Image> Experiencebar;
    eng::Ref<eng::ui::Image> ArrowBtn;  // the three store tabs
    eng::Ref<eng::ui::Image> BowBtn;
    eng::Ref<eng::ui::Image> TrapBtn;
    eng::Ref<eng::ui::Image> SelectBowImage;
    eng::Ref<eng::ui::Image> StatBG;  // dimming behind the pop-ups
    eng::Ref<eng::ui::Image> ExBG;
    eng::Ref<eng::ui::Image> UPBG;
    eng::Ref<eng::ui::Image> MirovaImage;
    eng::Ref<eng::ui::Image> TarselImage;
    XpLevels xpData;
    std::vector<eng::Ref<BowView>> Bows;  // by BowID
    std::vector<eng::Ref<game::ArrowStore>> arrowStores;
    std::vector<eng::Ref<game::TrapStore>> trapStores;
    std::vector<ChallengeData> Challenges;
    std::vector<AchiementData> Achiements;
    // The looks of the chosen store tab and of the others (tab image colours).
    glm::vec4 ActiveBtnSprite{1.0f};
    glm::vec4 DisableBtnSprite{0.5f, 0.5f, 0.5f, 1.0f};

    // --- the visit's state ---
    PlayerData playerData;  // the menu's copy of the player record
    AchiementPData achiementData;
    int RefillArrowCoins = 0;  // the price of refilling every shown arrow row

    // Lifecycle: Awake publishes the instance, the player record and the store
    // scope; Start fills the screens (SetPlayerValues), then the daily missions
    // (MissionUI::SetMission on MissionScreen).
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Reads the player record and shows it everywhere, in a fixed order.
    void SetPlayerValues();
    // Fill the challenge and achievement lists (ChallengeList, AchievementList
    // on ChallengeScreen and AchievementScreen); Start calls them after SetPlayerValues.
    void SetChallengeScreen();
    void SetAchiementScreen();
    // Replaces playerData with a fresh read of the record; refreshes nothing.
    void SetPlayerData();
    // The experience pop-up: level, next threshold, and the bar as the share of it.
    void SetXpScreen();
    // Names the day buttons by index and marks the days past CurrentLevel "LOCK".
    void SetLevels();
    // The selected-bow panel shows `Data`.
    void SetSelectedData(const BowData& Data);
    // Takes `Coins` from the balance and shows it when the balance covers them;
    // nothing is saved.
    [[nodiscard]] bool IsCoinAvailable(int Coins);
    // Credits `Coins` and saves the player record.
    void PurchaseSucess(int Coins);
    // The ad pacing of the menu (NewGameNews.cpp): shows NewGameScreen, filled
    // with the news, when "AdsTime" is two whole days old or more (or unreadable)
    // and then sets "AdsTime" to now. Run as the menu starts.
    void CheckAdTime();
    // Saves the player record and loads the day-level battle.
    void StartGame();
    // Opens an https address in the system's browser (anything else is refused, logged).
    void BtnOpenURL(const std::string& url);

    // Slides `trans` vertically to local y `Value` over `eTime` s (InBack); with
    // `InScreen` it first jumps to its start height (Top +1500, Bottom -1500) and
    // is shown. Left and Right do nothing.
    void MoveAnimation(eng::Transform& trans, AnimPos pos, bool InScreen, float eTime, float Value);
    // Scales `trans` to `Value` over eTime/2 s (OutBack); with `InScreen` it
    // starts from 0, is shown, and grows after a 0.5 s delay.
    void ScaleAnimation(eng::Transform& trans, float eTime, float Value, bool InScreen);

    // --- navigation ---
    void BtnPlay();
    void BtnBackLevel();
    void BtnSetting();
    void BtnBackSetting();
    void BtnWeapons();
    void BtnBackWeapons();
    void BtnChallenges();
    void BtnBackChallenges();
    void BtnAchievement();
    void BtnBackAchievement();
    void BtnMission();
    void BtnBackMission();
    void BtnStore();
    void BtnBackStore();
    // A day button: `buttonName` is the button's name (SetLevels sets it to the
    // day index). A name that is not a day number, or a locked day, does nothing.
    void BtnDayLevel(std::string_view buttonName);

    // --- pop-ups ---
    void BtnStatistics();
    void BtnBackStatistics();
    void BtnExperience();
    void BtnBackExperience();
    void BtnCancelStorePlayer();

    // --- heroes ---
    // Selects hero `Pn`, or opens the unlock dialog for a locked Mirova or Tarsel.
    void BtnChangePlayer(int Pn);
    // The unlock dialog's confirmation: level check, then coins or the coin screen.
    void BtnUnlockPlayer();

    // --- settings (written with the next save of the player record) ---
    void BtnSettingMusic();
    void BtnSettingSound();

    // --- the weapon screen ---
    void SetArrowStoreScreen();
    void SetTrapStoreScreen();
    void BtnArrowStore();
    void BtnBowStore();
    void BtnTrapStore();
    void BtnRefillAll();

    // The marker on the missions button (NotiIcon): shown while any mission or
    // achievement reward waits to be claimed, hidden otherwise. The mission
    // screen and the achievement list set their question below when they wake
    // and call this whenever what they show changes.
    void RefreshNotiIcon();
    std::function<bool()> missionRewardWaits;
    std::function<bool()> achievementRewardWaits;

    // Escape or the phone's back button: closes the open pop-up, else slides the
    // screen in view back to home. False on the home screen (nothing to go back to).
    [[nodiscard]] bool HandleBack();

    // The bow entry of the current bow, or nullptr when the profile names none of the list.
    [[nodiscard]] const BowData* currentBow() const;
    // The hero whose unlock dialog is open (1 or 2), else 0.
    [[nodiscard]] int storePlayer() const { return StorePlayer; }
    [[nodiscard]] static int mirovaLevel() { return MirrovaLevel; }
    [[nodiscard]] static int tarselLevel() { return TarselLevel; }

private:
    // Every handler's first step.
    void buttonSound() const;
    void slide(const eng::Ref<eng::GameObject>& out, AnimPos outPos, float outTo, const eng::Ref<eng::GameObject>& in,
               AnimPos inPos);
    // Home slides down and `screen` comes in from the top; backToHome the other way.
    void openFromHome(const eng::Ref<eng::GameObject>& screen);
    void backToHome(const eng::Ref<eng::GameObject>& screen);
    void openPopup(const eng::Ref<eng::GameObject>& screen, const eng::Ref<eng::ui::Image>& dim);
    void closePopup(const eng::Ref<eng::GameObject>& screen, const eng::Ref<eng::ui::Image>& dim);
    void showMusic();
    void showSound();
    void selectTab(const eng::Ref<eng::GameObject>& panel, const eng::Ref<eng::ui::Image>& tab);
    // The refill-all price back to 0, its label too, and its panel hidden.
    void hideRefillPanel();

    static constexpr int MirrovaLevel = 10;
    static constexpr int TarselLevel = 20;
    int StorePlayer = 0;
};

}  // namespace game
