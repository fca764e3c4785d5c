#include "game/battle/GameManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/runtime/ObjectPool.h"
#include "engine/tween/Tween.h"
#include "game/battle/EnemySlider.h"
#include "game/battle/GameUI.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/PlayerManager.h"
#include "game/battle/TrapGame.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {
void setActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->setActive(on);
}
GameUI& ui() { return *GameUI::Instance; }
}  // namespace

std::array<int, 2> GameManager::pathsForDraw(int r) {
    if (r < 20) return {0, 1};
    if (r < 40) return {0, 2};
    if (r < 70) return {1, 0};
    return {2, 0};
}

void GameManager::Awake() {
    eng::Time::timeScale = 1.0f;
    if (!Instance) Instance = this;
    playerData = PlayerConfig::GetPlayerData();
    giveSpareArrows();
    publishLivePlayer(this, [self = eng::Ref<GameManager>(this)]() -> PlayerData* {
        return self ? &self->playerData : nullptr;
    });
}

void GameManager::giveSpareArrows() {
    int& held = playerData.weapon.Arrows[0];
    const auto& arrows = Design::get().arrows;
    const int price = arrows.empty() ? 0 : arrows.front().Coins;
    if (held >= kSpareArrows || playerData.Coins >= price * (kSpareArrows - held)) return;
    eng::log::debug("spare arrows: {} normal arrows and {} coins, the quiver gets {}", held, playerData.Coins,
                   kSpareArrows - held);
    held = kSpareArrows;
    PlayerConfig::SetPlayerData(playerData);
}

void GameManager::OnDestroy() {
    withdrawLivePlayer(this);
    if (Instance.get() == this) Instance.reset();
}

void GameManager::Start() {
    CurrentPlayer = std::clamp(playerData.CurrentPlayer, 0, kHeroCount - 1);
    ActivePlayer();
    // The next-day button raises SelectedLevel without a bound: past the last
    // day the battle replays the last level instead of reading past the list.
    CurrentLevel = Levels.empty() ? 0 : std::clamp(MenuManager::SelectedLevel, 0, int(Levels.size()) - 1);
    if (!Levels.empty()) {
        // Copies built now, as the scene opens, so that the battle's frames take
        // and hand back enemies, bodies and effects instead of building them.
        scene().system<eng::ObjectPool>().reserveFor(enemiesSent(Levels[CurrentLevel].LevelEnemies),
                                                     kEnemyCopiesAhead);
    }

    const auto paths = pathsForDraw(eng::Random::range(0, 100));
    FirstSP = paths[0];
    SecondSP = paths[1];
    CurrentSP = FirstSP;
    placeCamera(CurrentSP);
    turnArcher();
    SetTrapBeforeGame();
}

void GameManager::SetTrapBeforeGame() {
    if (playerData.weapon.Traps[1] > 0 || playerData.weapon.Traps[2] > 0) {
        ui().SetBeforeGameUI();
        setActive(TrapParticle[FirstSP], true);
    } else {
        BtnPlayGame();
    }
}

void GameManager::PlaceTrap(int trap) {
    if (!CanLayBeforeBattle(trap)) return;
    // One trap per path: laying a second one would hide the first, which could
    // then never be taken back into the inventory.
    if (std::find(TrapPlaceNo.begin(), TrapPlaceNo.end(), CurrentSP) != TrapPlaceNo.end()) return;
    TrapGame* widget = ui().trapGames[trap].get();
    // With none of that kind left the widget opens the trap shop and nothing is laid.
    if (!widget || !widget->SelectTrap(true)) return;
    TrapPlaceNo.push_back(CurrentSP);
    setActive(trap == 2 ? TrapBomb[CurrentSP] : TrapRock[CurrentSP], true);
    setActive(ui().RemoveTrapBtn, true);
    setActive(TrapParticle[CurrentSP], false);
}

void GameManager::RemoveTrap() {
    if (auto it = std::find(TrapPlaceNo.begin(), TrapPlaceNo.end(), CurrentSP); it != TrapPlaceNo.end())
        TrapPlaceNo.erase(it);
    if (TrapRock[CurrentSP] && TrapRock[CurrentSP]->activeInHierarchy()) {
        TrapRock[CurrentSP]->setActive(false);
        if (auto* w = ui().trapGames[1].get()) w->SelectTrap(false);
    }
    if (TrapBomb[CurrentSP] && TrapBomb[CurrentSP]->activeInHierarchy()) {
        TrapBomb[CurrentSP]->setActive(false);
        if (auto* w = ui().trapGames[2].get()) w->SelectTrap(false);
    }
    setActive(ui().RemoveTrapBtn, false);
    setActive(TrapParticle[CurrentSP], true);
}

void GameManager::NextTrapPath() {
    setActive(TrapParticle[CurrentSP], false);
    CurrentSP = otherPath();
    if (std::find(TrapPlaceNo.begin(), TrapPlaceNo.end(), CurrentSP) != TrapPlaceNo.end()) {
        setActive(ui().RemoveTrapBtn, true);
    } else {
        setActive(ui().RemoveTrapBtn, false);
        setActive(TrapParticle[CurrentSP], true);
    }
    tweenCamera(CurrentSP, 0.5f);
}

void GameManager::BtnPlayGame() {
    setActive(TrapParticle[CurrentSP], false);
    CurrentSP = FirstSP;
    tweenCamera(CurrentSP, 0.5f);
    setActive(ui().BeforeGameScreen, false);
    setActive(ui().GamePlayScreen, true);
    ui().IsGamePlaying = true;
    ui().PlayStarted();
    CalculateEnemy();
}

void GameManager::StartMyGame() {
    ui().IsGamePlaying = true;
    CalculateEnemy();
    CurrentSP = FirstSP;
    placeCamera(CurrentSP);
    turnArcher();
}

void GameManager::CalculateEnemy() {
    if (Levels.empty()) return;
    const LevelData& level = Levels[CurrentLevel];
    TotalEnemy = level.TotalEnemy();
    const std::vector<TemplateName> sent = enemiesSent(level.LevelEnemies);
    LevelEnemies.insert(LevelEnemies.end(), sent.begin(), sent.end());
    if (level.LevelEnemies.size() >= 2) SuffleList(LevelEnemies);
    ui().SetEnemyText(TotalEnemy, false, 0);
    if (auto* feedback = HitFeedback::Instance.get()) feedback->announceDay(CurrentLevel + 1, TotalEnemy);
    StartSequence(StartGame());
}

void GameManager::SuffleList(std::vector<std::string>& go) {
    const int n = static_cast<int>(go.size());
    for (int i = 0; i < n; ++i) {
        const int j = eng::Random::range(i, n);
        std::swap(go[i], go[j]);
    }
}

eng::Sequence GameManager::StartGame() {
    co_await eng::WaitSeconds{2.0f};
    if (TotalEnemy >= 1) {
        // range(2, n) gives 2 when n <= 2, as the draw asks for small levels.
        ThisSPEnemy = eng::Random::range(2, TotalEnemy);
        StartThisSPEnemy = ThisSPEnemy;
        EnemyCome();
    }
}

void GameManager::EnemyCome() {
    if (!GameUI::Instance || !ui().IsGamePlaying) return;
    eng::log::debug("release enemy {}", EnemyNo);
    if (EnemyNo >= static_cast<int>(LevelEnemies.size())) return;
    EnemyPre = LevelEnemies[EnemyNo];
    const eng::Transform& spawn = *SpawnPoint[CurrentSP];
    // Enemies come from the scene's pool: a dead one's copy walks again.
    scene().system<eng::ObjectPool>().keep(EnemyPre);
    eng::GameObject* enemy = eng::spawn(scene(), EnemyPre, spawn.position(), eng::quatFromEuler(spawn.eulerAngles()));
    if (enemy)
        if (EnemySlider* marker = ui().EnemyOnMap[CurrentSP].get()) marker->ShowMapDistance(enemy->transform());
    ++EnemyNo;
}

void GameManager::KillEnemy(int XpPoins, bool NewEnemy, bool IsDieatTower) {
    if (IsDieatTower) {
        EnemyDieAtTower();
        return;
    }
    --TotalEnemy;
    ui().SetEnemyText(TotalEnemy, true, XpPoins);
    addSaturating(playerData.EnemyHits, 1);
    if (TotalEnemy < 1) {
        GameComplete(true);
        return;
    }
    if (--ThisSPEnemy == 0) {
        CurrentSP = otherPath();
        StartSequence(IeMoveCam());
        return;
    }
    if (NewEnemy) EnemyCome();
}

void GameManager::EnemyDieAtTower() {
    --TotalEnemy;
    ui().SetEnemyText(TotalEnemy, true, 0);
    if (TotalEnemy == 0) GameComplete(true);
}

eng::Sequence GameManager::IeMoveCam() {
    tweenCamera(CurrentSP, 1.0f);
    turnArcher();
    bringTowerEnemiesOntoPath(1.0f);
    co_await eng::WaitSeconds{1.0f};
    EnemyCome();
}

glm::vec3 GameManager::onPathInPlay(const glm::vec3& laidOut) const {
    const auto& from0 = EnemyTargetTrans[0];
    const auto& to0 = SpawnPoint[0];
    const auto& from = EnemyTargetTrans[CurrentSP];
    const auto& to = SpawnPoint[CurrentSP];
    if (!from0 || !to0 || !from || !to) return laidOut;
    const auto frame = [](const glm::vec3& origin, const glm::vec3& ahead) {
        glm::vec3 f = ahead - origin;
        f.y = 0.0f;
        const float len = glm::length(f);
        f = len > 0.0f ? f / len : glm::vec3(0, 0, 1);
        return std::array<glm::vec3, 2>{f, glm::vec3(f.z, 0.0f, -f.x)};
    };
    const glm::vec3 o0 = from0->position();
    const auto [f0, r0] = frame(o0, to0->position());
    const glm::vec3 o = from->position();
    const auto [f, r] = frame(o, to->position());
    const glm::vec3 d = laidOut - o0;
    return o + f * glm::dot(d, f0) + r * glm::dot(d, r0) + glm::vec3(0.0f, d.y, 0.0f);
}

void GameManager::placeTowerSpots() {
    // The two spots are shared by all paths; they follow the path in play, so an
    // enemy at the tower stays on the archer's line of fire.
    if (!spotsRecorded_ && EnemyTowerPos1 && EnemyTowerPos2) {
        spotsOnPath0_ = {EnemyTowerPos1->position(), EnemyTowerPos2->position()};
        spotsRecorded_ = true;
    }
    if (spotsRecorded_ && EnemyTowerPos1 && EnemyTowerPos2) {
        EnemyTowerPos1->setPosition(onPathInPlay(spotsOnPath0_[0]));
        EnemyTowerPos2->setPosition(onPathInPlay(spotsOnPath0_[1]));
    }
}

void GameManager::SetEnemyTowerPos(eng::GameObject& go) {
    placeTowerSpots();
    const eng::Ref<eng::Transform>& spot = ce == 0 ? EnemyTowerPos1 : EnemyTowerPos2;
    atTower_.push_back({&go, ce});
    ce = 1;
    if (spot) eng::Tween::move(go.transform(), spot->position(), 0.5f);
}

void GameManager::bringTowerEnemiesOntoPath(float seconds) {
    placeTowerSpots();
    // The archer turns to the new path: an enemy left at the old one's spot
    // would stand off every line of fire, and the battle could never be won.
    std::erase_if(atTower_, [](const AtTower& e) { return !e.enemy; });
    for (const AtTower& e : atTower_) {
        const eng::Ref<eng::Transform>& spot = e.spot == 0 ? EnemyTowerPos1 : EnemyTowerPos2;
        if (!spot) continue;
        eng::Transform& t = e.enemy->transform();
        eng::Tween::move(t, spot->position(), seconds);
        // Facing the tower as those that walk up the new path do.
        if (SpawnPoint[CurrentSP]) eng::Tween::rotate(t, SpawnPoint[CurrentSP]->eulerAngles(), seconds);
    }
}

void GameManager::GameComplete(bool isWin) {
    if (ended_) return;
    ended_ = true;
    if (!isWin) {
        setActive(Tower, false);
        setActive(TowerPS, true);
        setActive(Players[CurrentPlayer], false);
        setActive(PlayersRagdoll[CurrentPlayer], true);
    }
    ui().IsGamePlaying = false;
    IsCanShoot = false;
    ui().CloseBattleDialogs();
    ui().StartSequence(ui().IeGameComplete(isWin));
}

void GameManager::TrapSetActive(int number) {
    if (number < 0 || number >= kTrapKindCount || Traps[number].empty()) return;
    scene().instantiate(Traps[number]);
}

void GameManager::SetPlayerArrow(int arrowNo, const glm::vec4& arrowColor) {
    SelectedArrow = arrowNo;
    if (Players[CurrentPlayer])
        if (auto* archer = Players[CurrentPlayer]->getComponent<PlayerManager>()) archer->SetArrow(arrowNo, arrowColor);
}

void GameManager::StrikeArrowFire() { StartSequence(IeShowStrikeEffect()); }

eng::Sequence GameManager::IeShowStrikeEffect() {
    // A warm glow rather than a white-out: the sun swells by at most half again
    // over half a second and eases back, so no frame of the strike jumps the
    // screen by anything near half its range (a flash that size may trigger
    // photosensitive seizures).
    static constexpr glm::vec4 kWarm{1.0f, 0.93f, 0.7f, 1.0f};
    static constexpr float kGain = 1.5f;
    if (!LightingStrike.empty()) scene().instantiate(LightingStrike);
    if (MainCam) eng::Tween::shakeRotation(*MainCam, 0.5f, 10.0f, 10, 90.0f, true);
    const eng::Ref<eng::Light> sun = light;
    if (!sun) co_return;
    const float intensity = sun->intensity();
    const glm::vec4 colour = sun->color();
    eng::Tween::color(*sun, kWarm, 0.5f);
    eng::Tween::intensity(*sun, intensity * kGain, 0.5f);
    co_await eng::WaitSeconds{0.5f};
    // The scene may have gone on without its light in the meantime.
    if (!sun) co_return;
    eng::Tween::color(*sun, colour, 0.5f);
    eng::Tween::intensity(*sun, intensity, 0.5f);
}

void GameManager::ActivePlayer() { setActive(Players[CurrentPlayer], true); }

void GameManager::placeCamera(int path) {
    if (!MainCam || !MainCameraTrans[path]) return;
    MainCam->setPosition(MainCameraTrans[path]->position());
    MainCam->setEulerAngles(MainCameraTrans[path]->eulerAngles());
}

void GameManager::tweenCamera(int path, float seconds) {
    if (!MainCam || !MainCameraTrans[path]) return;
    eng::Tween::move(*MainCam, MainCameraTrans[path]->position(), seconds);
    eng::Tween::rotate(*MainCam, MainCameraTrans[path]->eulerAngles(), seconds);
}

void GameManager::turnArcher() {
    if (Players[CurrentPlayer])
        if (auto* archer = Players[CurrentPlayer]->getComponent<PlayerManager>()) archer->SetPlayerAngle();
}

}  // namespace game
