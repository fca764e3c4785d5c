/*
 * Runs a challenge as a chain of events: a spawned enemy's death reports to KillEnemy, which
 * either sends the next one or decides a win, while ArrowFire starts the loss check when the
 * arrows run out. Both ends meet in ChallengeComplete, which lets one outcome through and starts
 * the results sequences. Those run side by side on playerData and missionData, copies read in
 * Awake, and coinsCounted_ joins them before the final save.
 */
#include "game/challenge/ChallengeManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/runtime/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "game/ui/Widgets.h"
#include "game/profile/XpCount.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {

// Silent when no SoundManager is live, so the buttons work without one.
void buttonSound() {
    if (SoundManager::Instance) SoundManager::Instance->BtbSound();
}

}  // namespace

void ChallengeManager::Awake() {
    eng::Time::timeScale = 1.0f;
    // This scene plays a challenge however it was opened (the menu sets the
    // flag too; a script or --scene may open it directly).
    MenuManager::IsChallengeMode = true;
    CurrentChallenge = MenuManager::SelectedChallenge;
    if (!Instance) Instance = this;
    playerData = PlayerConfig::GetPlayerData();
    missionData = PlayerConfig::GetMissionData();
    // The getter holds a Ref rather than a bare pointer, so it yields null once this object is
    // gone.
    publishLivePlayer(this, [self = eng::Ref<ChallengeManager>(this)]() -> PlayerData* {
        return self ? &self->playerData : nullptr;
    });
}

void ChallengeManager::OnDestroy() {
    withdrawLivePlayer(this);
    // Only the owner clears Instance; a second manager that never claimed it must leave the live
    // one in place.
    if (Instance.get() == this) Instance.reset();
}

const ChallengeData* ChallengeManager::challenge() const {
    if (CurrentChallenge < 0 || CurrentChallenge >= static_cast<int>(ChaData.size())) return nullptr;
    return &ChaData[static_cast<std::size_t>(CurrentChallenge)];
}

void ChallengeManager::Start() {
    CurrentChallenge = MenuManager::SelectedChallenge;
    const ChallengeData* data = challenge();
    if (!data) {
        // Nothing to play: back to the menu rather than a field that never starts.
        eng::log::error("challenge {} does not exist ({} authored); back to the menu", CurrentChallenge,
                        ChaData.size());
        leaveFor("Menu");
        return;
    }
    // A saved hero outside the array picks the nearest valid one: 7 becomes 2 with three heroes,
    // and -1 becomes 0.
    const int hero = std::clamp(playerData.CurrentPlayer, 0, static_cast<int>(Players.size()) - 1);
    for (std::size_t h = 0; h < Players.size(); ++h)
        if (Players[h]) Players[h]->setActive(static_cast<int>(h) == hero);
    // The archer takes the challenge's arrow and faces the path when it starts.
    Player = Players[static_cast<std::size_t>(hero)];

    setLabel(tCoins, playerData.Coins);
    // This count is also the spawn cursor: EnemyCome takes its list index from it.
    EnemyCount = data->TotalEnemy();
    setLabel(tEnemyCount, EnemyCount);
    TotalArrow = data->TotalArrow;
    setLabel(tArrrow, TotalArrow);
    LevelEnemies = enemiesSent(data->Enemies);
    // Copies built now, as the scene opens, so that the challenge's frames take
    // and hand back enemies, bodies and effects instead of building them.
    scene().system<eng::ObjectPool>().reserveFor(LevelEnemies, kEnemyCopiesAhead);
    Invoke(kFirstEnemyDelay, [this] { EnemyCome(); });
}

void ChallengeManager::EnemyCome() {
    if (decided_) return;
    IsCanShoot = true;
    // With five enemies left the index is 4; after a kill it is 3, and the last enemy is index 0.
    // This relies on KillEnemy lowering the count before it calls here.
    const int index = EnemyCount - 1;
    if (index < 0 || index >= static_cast<int>(LevelEnemies.size())) return;
    const glm::vec3 at = Sp ? Sp->position() : glm::vec3(0.0f);
    const glm::quat turn = Sp ? eng::quatFromEuler(Sp->eulerAngles()) : glm::quat(1, 0, 0, 0);
    eng::log::debug("challenge {}: enemy {}", CurrentChallenge, index);
    // Enemies come from the scene's pool: a dead one's copy walks again.
    const std::string& name = LevelEnemies[static_cast<std::size_t>(index)];
    scene().system<eng::ObjectPool>().keep(name);
    (void)eng::spawn(scene(), name, at, turn);
}

void ChallengeManager::ArrowFire() {
    ++arrowsFired_;
    --TotalArrow;
    setLabel(tArrrow, TotalArrow);
    addSaturating(playerData.ArrowFire, 1);
    addSaturating(missionData.ArrowShoot, 1);
    // Tests for exactly 0, so shots that take the count to -1 or lower do not start a second
    // check.
    if (TotalArrow == 0) StartSequence(IeCheckEnemy());
}

eng::Sequence ChallengeManager::IeCheckEnemy() {
    IsCanShoot = false;
    co_await eng::WaitSeconds{kArrowsOutGrace};
    // Counts whatever is alive now, including an enemy released during the grace. If the last one
    // died meanwhile, the win is already decided and the count is 0.
    if (EnemyCount >= 1) ChallengeComplete(false);
}

void ChallengeManager::KillEnemy(int Points) {
    // A kill after the outcome (a burning enemy dying after the loss) changes nothing.
    if (decided_) return;
    ++kills_;
    --EnemyCount;
    addSaturating(playerData.EnemyHits, 1);
    addSaturating(missionData.KillEnemies, 1);
    addSaturating(EarnedXPPoints, Points);
    if (EnemyCount > 0)
        EnemyCome();
    else
        ChallengeComplete(true);
}

void ChallengeManager::ChallengeComplete(bool IsWin) {
    if (decided_) return;
    // Set before any sequence starts, so a later kill or arrows-out check finds the outcome taken
    // and the results cannot run twice.
    decided_ = true;
    won_ = IsWin;
    IsCanShoot = false;
    setShown(GameplayScreen, false);
    setShown(PauseScreen, false);
    StartSequence(IeGameComplete(IsWin));
}

eng::Sequence ChallengeManager::IeGameComplete(bool IsWin) {
    setShown(ChWinBtns, IsWin);
    setShown(ChLoseBtns, !IsWin);
    if (IsWin) {
        // Stored before the animations, so leaving during the counts keeps the completion, though
        // not the coins or experience.
        ChallengesData record = PlayerConfig::GetChallengesData();
        // A list shorter than the challenges grows with false entries; a longer one keeps its tail.
        if (static_cast<int>(record.IsCompleted.size()) <= CurrentChallenge)
            record.IsCompleted.resize(static_cast<std::size_t>(CurrentChallenge) + 1, false);
        record.IsCompleted[static_cast<std::size_t>(CurrentChallenge)] = true;
        PlayerConfig::SetChallengesData(record);
    }
    const eng::Ref<eng::GameObject>& group = IsWin ? ChWinBtns : ChLoseBtns;
    GameCompleteBTNsTF = group ? group->getComponent<eng::ui::RectTransform>() : nullptr;

    if (CoinBase && GameoverScreen) CoinBase->setParent(&GameoverScreen->transform(), false);
    // The parts are parked at their starting places before the screen is shown; the two sequences
    // below slide or scale them in.
    place(VictoryBg, {0.0f, 950.0f});
    if (MainXpTF) MainXpTF->transform().setLocalScale(glm::vec3(0.0f));
    place(EarnedXPTF, {0.0f, -1000.0f});
    place(GameCompleteBTNsTF, {0.0f, -500.0f});
    if (GameoverScreen) {
        GameoverScreen->transform().setLocalScale(glm::vec3(0.0f));
        GameoverScreen->setActive(true);
        eng::Tween::scale(GameoverScreen->transform(), 1.0f, 0.5f);
    }
    setLabel(tGOTitle, IsWin ? "VICTORY" : "CHALLENGE FAIL");

    // Not awaited: the coins count on while the experience sequence starts a second later.
    StartSequence(IeCoinAnim(IsWin));
    co_await eng::WaitSeconds{1.0f};
    StartSequence(IeXpGameCompletAnim());
}

eng::Sequence ChallengeManager::IeCoinAnim(bool IsWin) {
    setLabel(tGOMsg, "EARNED COINS");
    int currentCoin = playerData.Coins;
    setLabel(tCoins, currentCoin);
    const ChallengeData* data = challenge();
    // A loss, a missing record or a negative WinCoin earns 0.
    EarnCoins = IsWin && data ? std::max(0, data->WinCoin) : 0;
    setLabel(tEarnedCoins, EarnCoins);
    co_await eng::WaitSeconds{0.7f};

    slideY(VictoryBg, kResultsBannerY, 0.5f);
    co_await eng::WaitSeconds{0.7f};

    if (IsWin && GameoverScreen) showChild(GameoverScreen->transform(), "CoinPS", true);
    // Moves the reward across one coin per step: 100 held and 50 earned end at 150 and 0. The
    // running sum stays local, so the record gets the new total only after the loop.
    while (EarnCoins >= 1) {
        --EarnCoins;
        addSaturating(currentCoin, 1);
        setLabel(tCoins, currentCoin);
        co_await eng::WaitSeconds{0.001f};
    }
    playerData.Coins = currentCoin;
    // Set after a loss too, where the loop is skipped; the experience sequence waits for it before
    // saving.
    coinsCounted_ = true;
}

eng::Sequence ChallengeManager::IeXpGameCompletAnim() {
    scaleTo(MainXpTF, 1.0f, 0.5f, eng::Ease::Linear);
    slideY(EarnedXPTF, 50.0f, 0.5f, eng::Ease::Linear);
    co_await eng::WaitSeconds{0.5f};

    setLabel(tEarnedPoints, EarnedXPPoints);
    // Counts on from the saved level and points; the record's level follows at each level-up, its
    // points only at the end.
    XpCount xp(XpData, playerData.ExperienceLevel, playerData.ExperiencePoints);
    const auto show = [this, &xp] {
        setLabel(tCurrentPoints, xp.CurrentPoints);
        setLabel(tXpLevel, xp.level);
        // No value means there is no further level to reach, so the label says so instead of
        // giving a number.
        const auto next = nextLevelPoints(XpData, xp.level);
        setLabel(tNextLevelPoints, next ? "Next Level Points : " + std::to_string(*next) : std::string("Top level"));
        if (XpBar) XpBar->setFillAmount(xp.fill());
    };
    show();
    co_await eng::WaitSeconds{0.5f};

    // Each point costs at least 0.051 s, so 100 points take 5.1 s or more, plus one second for
    // each level-up.
    while (EarnedXPPoints > 0) {
        --EarnedXPPoints;
        setLabel(tEarnedPoints, EarnedXPPoints);
        const bool levelUp = xp.addPoint();
        setLabel(tCurrentPoints, xp.CurrentPoints);
        // On a level-up the bar stays full through the bounce; show() then redraws it for the new
        // level.
        if (XpBar) XpBar->setFillAmount(levelUp ? 1.0f : xp.fill());
        if (levelUp) {
            playerData.ExperienceLevel = xp.level;
            addSaturating(missionData.NewLeves, 1);
            ++levelUps_;
            setLabel(tXpLevel, xp.level);
            scaleTo(XplevelBG, 2.0f, 0.5f, eng::Ease::OutBounce);
            co_await eng::WaitSeconds{0.5f};
            scaleTo(XplevelBG, 1.0f, 0.5f, eng::Ease::InBounce);
            co_await eng::WaitSeconds{0.5f};
            show();
        }
        co_await eng::WaitSeconds{kXpStepSeconds};
    }

    // Counted into the bar, the points leave the screen (short of that they
    // stopped half behind the buttons).
    slideY(EarnedXPTF, -1000.0f, 0.5f);
    co_await eng::WaitSeconds{0.5f};
    slideY(GameCompleteBTNsTF, 0.0f, 0.5f);
    // One write for the whole result, once the coins are counted too: a long
    // coin count outlasts the points, and its coins must reach the store.
    if (!coinsCounted_) co_await eng::WaitUntil{[this] { return coinsCounted_; }};
    // Written just before the save, so the points go to the store together with the level they
    // belong to.
    playerData.ExperiencePoints = xp.CurrentPoints;
    PlayerConfig::Batch([&] {
        PlayerConfig::SetMissionData(missionData);
        PlayerConfig::SetPlayerData(playerData);
    });
    saved_ = true;
}

// --- buttons ---

void ChallengeManager::BtnPause() {
    // Stopping the clock once the outcome is decided would stall the results, whose waits run on
    // game time.
    if (decided_) return;
    buttonSound();
    eng::Time::timeScale = 0.0f;
    setShown(PauseScreen, true);
}

void ChallengeManager::BtnBackPause() {
    buttonSound();
    eng::Time::timeScale = 1.0f;
    setShown(PauseScreen, false);
}

bool ChallengeManager::HandleBack() {
    // An open pause screen is tested first, so Back toggles between pausing and resuming. After
    // the outcome it returns false and leaves the press to the caller.
    if (PauseScreen && PauseScreen->activeSelf()) {
        BtnBackPause();
        return true;
    }
    if (decided_) return false;
    BtnPause();
    return true;
}

void ChallengeManager::leaveFor(const char* sceneName) {
    // The pause screen's stopped clock must not follow into the next scene.
    eng::Time::timeScale = 1.0f;
    eng::SceneManager::loadScene(sceneName);
}

void ChallengeManager::BtnRestart() {
    buttonSound();
    // Reloads the scene without touching SelectedChallenge, so the new manager reads the same
    // challenge again.
    leaveFor("Challenge");
}

void ChallengeManager::BtnHome() {
    buttonSound();
    leaveFor("Menu");
}

}  // namespace game
