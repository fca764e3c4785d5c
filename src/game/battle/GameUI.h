#pragma once
// GameUI: the screen director of the "Game" scene. It owns the battle's panels
// and head-up display and keeps the battle's books of kills: every kill is
// counted into the achievement and mission progress and adds 30 coins and its
// experience to the battle's purse. It also takes the tower's blows and reports
// the fall to the battle director, and runs the results when the battle ends.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/battle/GameManager.h"
#include "game/profile/SavedRecords.h"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

namespace game {

class EnemySlider;
class TrapGame;

class GameUI final : public eng::Behaviour {
public:
    static inline eng::Ref<GameUI> Instance;

    // Coins credited for every kill, whatever its experience.
    static constexpr int kCoinsPerKill = 30;

    // --- scene data ---
    eng::Ref<eng::GameObject> GamePlayScreen;    // the battle panel
    eng::Ref<eng::GameObject> GameOverScreen;    // results; children "winBtn", "loseBtn"
    eng::Ref<eng::GameObject> BeforeGameScreen;  // shown while traps are laid
    eng::Ref<eng::GameObject> RemoveTrapBtn;
    eng::Ref<eng::ui::Text> tLeftEnemy;
    eng::Ref<eng::ui::Text> tGOTitle;
    eng::Ref<eng::ui::Image> TowerHealth;  // fill 1 is a whole tower, 0 a fallen one
    std::array<eng::Ref<TrapGame>, kTrapKindCount> trapGames;       // by trap id
    std::array<eng::Ref<EnemySlider>, kSpawnPathCount> EnemyOnMap;  // by spawn path
    bool IsGamePlaying = false;

    // --- battle state ---
    MissionData Mdata;               // loaded when the screens start
    AchiementPData achievementData;  // loaded when the screens start; enemies count hits here
    int EarnedXPPoints = 0;
    int EarnCoins = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Battle panel hidden, before-battle panel shown.
    void SetBeforeGameUI();
    // Shows the enemies left; with `Iskill` also books the kill: counters, 30
    // coins and `points` experience into the purse.
    void SetEnemyText(int TotalEnemy, bool Iskill, int points);
    // Takes `HitValue` of the tower's full health (1 is whole) while the battle is
    // played; an empty tower loses the battle.
    void HitTower(float HitValue);
    // Shot bookkeeping, once per arrow the archer fires in day mode.
    void ArrowFire();
    // The results, started by the battle director when the battle ends.
    eng::Sequence IeGameComplete(bool IsWin);
};

}  // namespace game
