#pragma once
// GameManager: the director of one day-level battle in the "Game" scene.
//
// It reads the profile, shows the chosen hero, draws the battle's two spawn
// paths, offers trap laying, then builds the level's enemy list and releases
// the enemies one at a time: the first 2 s after play starts, each further one
// when the one before dies or reaches the tower. After a random number of kills
// the camera moves to the second path once, and later enemies come from there;
// the enemies already at the tower move with it, so each can still be shot.
// The battle is won when no enemy is left and lost when GameUI reports the
// tower fallen. Everything else reaches it through `Instance`.
//
// The scene builder fills every field marked "scene data" before the object
// wakes; the rest is the battle's own state.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/design/DesignRecords.h"
#include "game/profile/SavedRecords.h"

namespace eng {
class Light;
}

namespace game {

inline constexpr int kSpawnPathCount = 3;
inline constexpr int kHeroCount = 3;
inline constexpr int kTrapKindCount = 3;
// Normal arrows a battle starts with at least, when the coins cannot buy that
// many: without them a player with no arrows and few coins could win no day again.
inline constexpr int kSpareArrows = 12;

class GameManager final : public eng::Behaviour {
public:
    static inline eng::Ref<GameManager> Instance;
    // Copies of each enemy kind of the day built as the scene opens, at most:
    // one walking, one just dead (its copy is handed back at the end of that frame).
    static constexpr int kEnemyCopiesAhead = 2;

    // --- scene data ---
    std::array<eng::Ref<eng::GameObject>, kHeroCount> Players;         // the archer of each hero
    std::array<eng::Ref<eng::GameObject>, kHeroCount> PlayersRagdoll;  // each hero's fallen body
    std::array<std::string, kTrapKindCount> Traps;  // in-battle trap templates, by trap id
    std::array<eng::Ref<eng::GameObject>, kSpawnPathCount> TrapRock;
    std::array<eng::Ref<eng::GameObject>, kSpawnPathCount> TrapBomb;
    std::array<eng::Ref<eng::GameObject>, kSpawnPathCount> TrapParticle;
    eng::Ref<eng::Transform> MainCam;
    std::array<eng::Ref<eng::Transform>, kSpawnPathCount> MainCameraTrans;   // camera stations
    std::array<eng::Ref<eng::Transform>, kSpawnPathCount> EnemyTargetTrans;  // approach points
    std::array<eng::Ref<eng::Transform>, kSpawnPathCount> SpawnPoint;
    eng::Ref<eng::Transform> EnemyTowerPos1;  // where the first enemy at the tower stands
    eng::Ref<eng::Transform> EnemyTowerPos2;  // where every later one stands
    eng::Ref<eng::Light> light;
    std::string LightingStrike;  // template of the lightning bolt
    eng::Ref<eng::GameObject> Tower;
    eng::Ref<eng::GameObject> TowerPS;  // collapse effect, inactive until the battle is lost
    std::vector<LevelData> Levels;      // by day level from 0
    std::vector<BowData> Bows;          // by the profile's current bow
    glm::vec4 IceColor{0.55f, 0.85f, 1.0f, 1.0f};
    bool IsCanShoot = false;

    // --- battle state ---
    int CurrentSP = 0;      // the spawn path in play
    int CurrentPlayer = 0;  // the active hero
    int CurrentLevel = 0;   // the day level being played, from 0
    int SelectedArrow = 0;  // arrow id the archer uses now
    PlayerData playerData;  // the profile record read at waking

    // Lifecycle: Awake publishes Instance and reads the profile; Start shows the
    // hero, draws the paths, places the camera and offers trap laying.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Offers trap laying when the player owns a rock or a bomb, else starts the battle.
    void SetTrapBeforeGame();
    // Whether trap kind `trap` can be laid on a path before the battle: the rock
    // (1) and the bomb (2); the spike trap is only dropped during it.
    [[nodiscard]] static constexpr bool CanLayBeforeBattle(int trap) { return trap == 1 || trap == 2; }
    // Lays trap 1 (rock) or 2 (bomb) on the current path. A path holds one trap:
    // on a path that has one, or with none of that kind left, nothing changes.
    void PlaceTrap(int trap);
    // Takes back the trap of the current path into the inventory.
    void RemoveTrap();
    // Switches between the battle's two paths while traps are laid.
    void NextTrapPath();
    // Starts the battle with the camera tween and the panel change.
    void BtnPlayGame();
    // Starts the battle without tween or panel change.
    void StartMyGame();
    // Builds and shuffles the enemy list, shows the count and starts the first release.
    void CalculateEnemy();
    // Shuffles in place: each position i takes an element drawn from [i, size).
    static void SuffleList(std::vector<std::string>& go);
    // Releases the next enemy on the current path (nothing once the battle is over
    // or every enemy is out).
    void EnemyCome();
    // Books a kill: ends the battle, switches paths or releases the next enemy.
    void KillEnemy(int XpPoins, bool NewEnemy, bool IsDieatTower);
    // Books the death of an enemy at the tower (no experience, no release).
    void EnemyDieAtTower();
    // Ends the battle once; a later end request (a burning enemy dying after a
    // loss) is ignored, so a battle has one outcome and one results run.
    void GameComplete(bool isWin);
    // Spawns a copy of Traps[number] at the template's stored pose.
    void TrapSetActive(int number);
    // Selects the arrow kind and hands it, with its line colour, to the archer.
    void SetPlayerArrow(int arrowNo, const glm::vec4& arrowColor);
    // Starts the lightning-strike effect.
    void StrikeArrowFire();
    eng::Sequence IeShowStrikeEffect();
    // Slides an enemy that reached the tower to its attack position in 0.5 s.
    void SetEnemyTowerPos(eng::GameObject& go);
    void ActivePlayer();

    // Read-only views for the screens and tests.
    [[nodiscard]] int firstSP() const { return FirstSP; }
    [[nodiscard]] int secondSP() const { return SecondSP; }
    [[nodiscard]] int totalEnemy() const { return TotalEnemy; }
    [[nodiscard]] int thisSPEnemy() const { return ThisSPEnemy; }
    [[nodiscard]] int enemyNo() const { return EnemyNo; }
    [[nodiscard]] const std::vector<std::string>& levelEnemies() const { return LevelEnemies; }
    [[nodiscard]] const std::vector<int>& trapPlaceNo() const { return TrapPlaceNo; }
    [[nodiscard]] bool battleEnded() const { return ended_; }

    // The path pair for a draw r in [0, 100): {first, second}.
    [[nodiscard]] static std::array<int, 2> pathsForDraw(int r);

private:
    // Tops the normal arrows up to kSpareArrows, free, for a player who cannot buy them.
    void giveSpareArrows();
    eng::Sequence StartGame();
    eng::Sequence IeMoveCam();
    void placeCamera(int path);
    void tweenCamera(int path, float seconds);
    void turnArcher();
    // The attack spot `laidOut`, placed by the scene for path 0, turned onto the
    // path in play (same distance ahead of its approach point, same side offset).
    [[nodiscard]] glm::vec3 onPathInPlay(const glm::vec3& laidOut) const;
    [[nodiscard]] int otherPath() const { return CurrentSP == FirstSP ? SecondSP : FirstSP; }
    // Moves the two attack spots onto the path in play.
    void placeTowerSpots();
    // Slides the enemies standing at the tower to their spots on the path in
    // play, over `seconds`, when the battle has switched paths.
    void bringTowerEnemiesOntoPath(float seconds);

    std::vector<std::string> LevelEnemies;
    std::string EnemyPre;
    int TotalEnemy = 0;
    int ThisSPEnemy = 0;
    int StartThisSPEnemy = 0;
    int FirstSP = 0;
    int SecondSP = 0;
    int EnemyNo = 0;
    std::vector<int> TrapPlaceNo;
    int ce = 0;
    bool spotsRecorded_ = false;
    std::array<glm::vec3, 2> spotsOnPath0_{};
    struct AtTower {
        eng::Ref<eng::GameObject> enemy;
        int spot = 0;  // 0: EnemyTowerPos1, 1: EnemyTowerPos2
    };
    std::vector<AtTower> atTower_;  // the enemies that reached the tower, in order
    bool ended_ = false;
};

}  // namespace game
