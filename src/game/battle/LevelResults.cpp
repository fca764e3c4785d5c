#include "game/battle/LevelResults.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/battle/ArrowStoreGameOver.h"
#include "game/battle/EnemyManager.h"
#include "game/battle/GameManager.h"
#include "game/battle/GameUI.h"
#include "game/battle/TrapGame.h"
#include "game/battle/UnlockEndLevel.h"
#include "game/menu/MenuManager.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"
#include "game/ui/Widgets.h"

namespace game {

// --- rules ---

int LevelResults::CutPercent(bool replayed, bool won) {
    if (replayed) return won ? 70 : 80;
    return won ? 0 : 20;
}

int LevelResults::Cut(int amount, int percent) {
    // In 64 bits so that a large purse cannot overflow; the result fits in 32.
    const std::int64_t cut = static_cast<std::int64_t>(amount) * percent / 100;
    return static_cast<int>(amount - cut);
}

bool LevelResults::CountTowardAd() {
    if (++MenuManager::AdCount < kAdEvery) return false;
    MenuManager::AdCount = 0;
    return true;
}

bool LevelResults::CountTowardRate() {
    if (eng::PreferenceStore::current().getInt(PlayerConfig::RateNowKey).value_or(0) != 0) return false;
    if (++MenuManager::RateCount < kRateEvery) return false;
    MenuManager::RateCount = 0;
    return true;
}

// --- sequences ---

eng::Sequence LevelResults::IeGameComplete(bool IsWin) {
    // Both are read before the first wait only.
    GameManager* gm = GameManager::Instance.get();
    PlayerData* live = livePlayer();
    if (!gm || !live) co_return;
    PlayerData& player = *live;

    setShown(ui_.GamePlayScreen, false);
    // The trap bar stands beside the battle panel (it serves the laying too); it goes with it.
    for (const auto& trap : ui_.trapGames)
        if (trap) trap->gameObject().setActive(false);
    for (eng::GameObject* root : ui_.scene().roots())
        for (EnemyManager* enemy : root->getComponentsInChildren<EnemyManager>()) enemy->SetIdealState();

    if (ui_.GameOverScreen) {
        eng::Transform& screen = ui_.GameOverScreen->transform();
        showChild(screen, "winBtn", IsWin);
        showChild(screen, "loseBtn", !IsWin);
        if (eng::Transform* buttons = screen.find(IsWin ? "winBtn" : "loseBtn"))
            ui_.GameCompleteBTNsTF = buttons->gameObject().getComponent<eng::ui::RectTransform>();
        // There is no day after the last one: its win offers home and restart only.
        if (eng::Transform* win = screen.find("winBtn"))
            showChild(*win, "BtnNextDay", gm->CurrentLevel + 1 < static_cast<int>(gm->Levels.size()));
        ui_.ShowCoinsIn(screen);
    }

    place(ui_.VictoryBg, {0.0f, 950.0f});
    if (ui_.MainXpTF) ui_.MainXpTF->transform().setLocalScale(glm::vec3(0.0f));
    place(ui_.EarnedXPTF, {0.0f, -1000.0f});
    place(ui_.GameCompleteBTNsTF, {0.0f, -500.0f});
    if (ui_.GameOverScreen) {
        ui_.GameOverScreen->transform().setLocalScale(glm::vec3(0.0f));
        ui_.GameOverScreen->setActive(true);
        eng::Tween::scale(ui_.GameOverScreen->transform(), 1.0f, kPopSeconds);
    }

    // A day below the highest open one is a replay, played for a smaller purse.
    const bool replayed = gm->CurrentLevel < player.CurrentLevel;
    const int cut = CutPercent(replayed, IsWin);
    ui_.EarnCoins = Cut(ui_.EarnCoins, cut);
    ui_.EarnedXPPoints = Cut(ui_.EarnedXPPoints, cut);

    setLabel(ui_.tGOTitle, IsWin ? "VICTORY" : "GAME OVER");
    // Only a win of the newest day opens the next one; a won replay opens nothing.
    if (IsWin && !replayed) ++player.CurrentLevel;

    ui_.StartSequence(IeCoinAnim());
    co_await eng::WaitSeconds{kXpDelay};
    ui_.StartSequence(IeXpGameCompletAnim());
}

eng::Sequence LevelResults::IeCoinAnim() {
    // The record is looked up again after every wait: its scene may have gone.
    if (!livePlayer()) co_return;
    setLabel(ui_.tGOMsg, "EARNED COINS");
    int currentCoin = livePlayer()->Coins;
    setLabel(ui_.tCoins, currentCoin);
    setLabel(ui_.tEarnedCoins, ui_.EarnCoins);
    co_await eng::WaitSeconds{kBannerDelay};

    slideY(ui_.VictoryBg, 215.0f, 0.5f);
    co_await eng::WaitSeconds{kBannerDelay};

    if (ui_.GameOverScreen) showChild(ui_.GameOverScreen->transform(), "CoinPS", true);
    // A handful of coins fly into the counter, more for a bigger purse.
    if (eng::GameObject* fly = ui_.CoinFly.get()) {
        fly->setActive(true);
        if (auto* ps = fly->getComponent<eng::ParticleSystem>()) ps->emit(std::clamp(ui_.EarnCoins / 10, 6, 40));
    }
    // Paid in steps of five, one a frame: the amount credited is the purse
    // rounded up to a multiple of five.
    while (ui_.EarnCoins > 0) {
        ui_.EarnCoins -= kCoinStep;
        addSaturating(currentCoin, kCoinStep);
        setLabel(ui_.tCoins, currentCoin);
        co_await eng::WaitSeconds{0.001f};
    }

    PlayerData* player = livePlayer();
    if (!player) co_return;
    creditedCoins_ = currentCoin - player->Coins;
    player->Coins = currentCoin;
    coinsCounted_ = true;
    if (ui_.GameOverScreen) showChild(ui_.GameOverScreen->transform(), "CoinPS", false);
    setShown(ui_.GameOverCoinBase, false);
    if (ui_.GameOverArrowBase) {
        if (auto* refill = ui_.GameOverArrowBase->getComponent<ArrowStoreGameOver>()) refill->SetUI();
        ui_.GameOverArrowBase->setActive(true);
    }
}

void LevelResults::showXp(const XpCount& xp) const {
    setLabel(ui_.tCurrentPoints, xp.CurrentPoints);
    // A level past the table (a profile from a longer one) shows as the last one.
    setLabel(ui_.tXpLevel, std::min(xp.level, std::max(0, highestExperienceLevel(ui_.XpData))));
    setLabel(ui_.tNextLevelPoints,
             xp.atTop() ? std::string("Top level") : "Next Level Points : " + std::to_string(xp.NextlevelPoints));
    if (ui_.XpBar) ui_.XpBar->setFillAmount(xp.fill());
}

eng::Sequence LevelResults::IeXpGameCompletAnim() {
    // The record is looked up again after every wait: its scene may have gone.
    if (!livePlayer()) co_return;
    scaleTo(ui_.MainXpTF, 1.0f, 0.5f, eng::Ease::Linear);
    slideY(ui_.EarnedXPTF, 50.0f, 0.5f, eng::Ease::Linear);
    co_await eng::WaitSeconds{0.5f};

    const PlayerData* start = livePlayer();
    if (!start) co_return;
    setLabel(ui_.tEarnedPoints, ui_.EarnedXPPoints);
    XpCount xp(ui_.XpData, start->ExperienceLevel, start->ExperiencePoints);
    showXp(xp);
    co_await eng::WaitSeconds{0.5f};

    while (ui_.EarnedXPPoints > 0) {
        --ui_.EarnedXPPoints;
        ++countedPoints_;
        setLabel(ui_.tEarnedPoints, ui_.EarnedXPPoints);
        const bool levelUp = xp.addPoint();
        setLabel(ui_.tCurrentPoints, xp.CurrentPoints);
        // A completed level shows its bar full while the level badge bounces.
        if (ui_.XpBar) ui_.XpBar->setFillAmount(levelUp ? 1.0f : xp.fill());
        if (levelUp) {
            PlayerData* player = livePlayer();
            if (!player) co_return;
            player->ExperienceLevel = xp.level;
            addSaturating(ui_.Mdata.NewLeves, 1);
            setLabel(ui_.tXpLevel, xp.level);
            scaleTo(ui_.XplevelBG, 2.0f, 0.3f, eng::Ease::OutBounce);
            co_await eng::WaitSeconds{0.3f};
            scaleTo(ui_.XplevelBG, 1.0f, 0.3f, eng::Ease::InBounce);
            co_await eng::WaitSeconds{0.3f};
            showXp(xp);
        }
        co_await eng::WaitSeconds{0.01f};
    }
    slideY(ui_.EarnedXPTF, -200.0f, 0.5f);
    co_await eng::WaitSeconds{0.5f};

    // The one write of the results carries the coins too: wait for their count.
    if (!coinsCounted_) co_await eng::WaitUntil{[this] { return coinsCounted_; }};
    finish(xp.CurrentPoints);
}

void LevelResults::finish(int points) {
    PlayerData* live = livePlayer();
    if (!live) return;
    PlayerData& player = *live;
    slideY(ui_.GameCompleteBTNsTF, 0.0f, 0.5f);
    player.ExperiencePoints = points;
    // Missions, profile and achievements are kept or lost together.
    PlayerConfig::Batch([&] {
        PlayerConfig::SetMissionData(ui_.Mdata);
        PlayerConfig::SetPlayerData(player);
        PlayerConfig::SetAchiementData(ui_.achievementData);
    });
    saved_ = true;
    if (auto* notice = ui_.gameObject().getComponent<UnlockEndLevel>()) notice->CheckEndGameData();
    if (CountTowardAd() && AdsManager::Instance) AdsManager::Instance->ShowAd();
    if (CountTowardRate()) setShown(ui_.RateUsScreen, true);
}

}  // namespace game
