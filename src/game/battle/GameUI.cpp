#include "game/battle/GameUI.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/TrapGame.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"

namespace game {

void GameUI::Awake() {
    if (!Instance) Instance = this;
    MenuManager::CurrentScene = 2;
}

void GameUI::ArrowFire() {
    if (auto* gm = GameManager::Instance.get()) ++gm->playerData.ArrowFire;
}

void GameUI::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
}

void GameUI::Start() {
    Mdata = PlayerConfig::GetMissionData();
    achievementData = PlayerConfig::GetAchiementData();
    // The trap panel: kinds the player's level has reached.
    const int level = GameManager::Instance ? GameManager::Instance->playerData.ExperienceLevel : 0;
    for (auto& widget : trapGames) {
        if (!widget || level < widget->Data.MaxLevel) continue;
        widget->InitStart();
        widget->gameObject().setActive(true);
    }
}

void GameUI::SetBeforeGameUI() {
    if (GamePlayScreen) GamePlayScreen->setActive(false);
    if (BeforeGameScreen) BeforeGameScreen->setActive(true);
}

void GameUI::SetEnemyText(int TotalEnemy, bool Iskill, int points) {
    if (tLeftEnemy) tLeftEnemy->setText(std::to_string(TotalEnemy));
    if (!Iskill) return;
    ++achievementData.KillEnemy;
    const int hero = GameManager::Instance ? GameManager::Instance->CurrentPlayer : 0;
    if (hero == 0) ++achievementData.OskunKillEnemy;
    if (hero == 2) ++achievementData.TarselKillEnemy;
    ++Mdata.KillEnemies;
    EarnCoins += kCoinsPerKill;
    EarnedXPPoints += points;
}

void GameUI::HitTower(float HitValue) {
    if (!IsGamePlaying || !TowerHealth) return;
    TowerHealth->setFillAmount(TowerHealth->fillAmount() - HitValue);
    if (TowerHealth->fillAmount() <= 0.0f && GameManager::Instance) GameManager::Instance->GameComplete(false);
}

eng::Sequence GameUI::IeGameComplete(bool IsWin) {
    if (GamePlayScreen) GamePlayScreen->setActive(false);
    for (auto* root : scene().roots())
        for (auto* enemy : root->getComponentsInChildren<EnemyManager>()) enemy->SetIdealState();
    if (GameOverScreen) {
        eng::Transform& screen = GameOverScreen->transform();
        if (auto* win = screen.find("winBtn")) win->gameObject().setActive(IsWin);
        if (auto* lose = screen.find("loseBtn")) lose->gameObject().setActive(!IsWin);
        screen.setLocalScale(glm::vec3(0.0f));
        GameOverScreen->setActive(true);
        eng::Tween::scale(screen, 1.0f, 0.5f);
    }
    if (tGOTitle) tGOTitle->setText(IsWin ? "VICTORY" : "GAME OVER");
    co_return;
}

}  // namespace game
