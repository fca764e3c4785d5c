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

int LevelResults::Stars(bool won, float towerHealth) {
    if (!won) return 0;
    if (towerHealth >= kThreeStarsFrom) return 3;
    return towerHealth >= kTwoStarsFrom ? 2 : 1;
}

std::string LevelResults::StatsLine(int day, int kills, int headShots) {
    const auto counted = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "DAY " + std::to_string(day) + " \u00b7 " + counted(kills, "KILL", "KILLS") + " \u00b7 " +
           counted(headShots, "HEAD SHOT", "HEAD SHOTS");
}

const char* LevelResults::TipFor(int shots, int kills, int headShots) {
    if (shots == 0) return "Tip: drag down on the field to draw, let go to shoot";
    if (headShots == 0) return "Tip: aim for the head, one arrow there fells most enemies";
    if (kills * 3 < shots) return "Tip: let go when the line's end turns red on an enemy";
    return "Tip: shoot each enemy early, while it is far from the gate";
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

    setLabel(ui_.tGOTitle, IsWin ? "VICTORY" : "TRY AGAIN");
    showSummary(IsWin, gm->CurrentLevel + 1);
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

    slideY(ui_.VictoryBg, kResultsBannerY, 0.5f);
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
    // The refill offer takes the coins' place, unless there is nothing to refill:
    // then the banner keeps showing what the day earned.
    auto* refill = ui_.GameOverArrowBase ? ui_.GameOverArrowBase->getComponent<ArrowStoreGameOver>() : nullptr;
    if (refill) refill->SetUI();
    const bool offer = refill && refill->RefillCoin > 0;
    setShown(ui_.GameOverCoinBase, !offer);
    setShown(ui_.GameOverArrowBase, offer);
}

void LevelResults::showSummary(bool won, int day) {
    const float health = ui_.TowerHealth ? ui_.TowerHealth->fillAmount() : 0.0f;
    stars_ = Stars(won, health);
    static const glm::vec4 kEarned{1.0f, 0.85f, 0.29f, 1.0f};
    static const glm::vec4 kMissed{0.16f, 0.2f, 0.26f, 0.9f};
    for (int i = 0; i < static_cast<int>(ui_.ResultStars.size()); ++i) {
        eng::ui::Image* star = ui_.ResultStars[i].get();
        if (!star) continue;
        star->gameObject().setActive(won);
        star->setColor(i < stars_ ? kEarned : kMissed);
        // One after another, after the screen has popped in.
        star->transform().setLocalScale(glm::vec3(0.0f));
        eng::Tween::scale(star->transform(), 1.0f, 0.3f).setEase(eng::Ease::OutBack).setDelay(kPopSeconds + 0.2f * i);
    }
    if (ui_.tResultTip) {
        ui_.tResultTip->gameObject().setActive(!won);
        ui_.tResultTip->setText(
            won ? "" : TipFor(ui_.ShotsThisBattle, ui_.KillsThisBattle, ui_.HeadShotsThisBattle));
    }
    setLabel(ui_.tResultStats, StatsLine(day, ui_.KillsThisBattle, ui_.HeadShotsThisBattle));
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
    const PlayerData* start = livePlayer();
    if (!start) co_return;
    // The labels hold their values before the part grows in, so the badge
    // never shows a level that is not the player's. "+N" stays to the end.
    XpCount xp(ui_.XpData, start->ExperienceLevel, start->ExperiencePoints);
    showXp(xp);
    setLabel(ui_.tEarnedPoints, "+" + std::to_string(ui_.EarnedXPPoints));
    scaleTo(ui_.MainXpTF, 1.0f, 0.5f, eng::Ease::Linear);
    slideY(ui_.EarnedXPTF, 50.0f, 0.5f, eng::Ease::Linear);
    co_await eng::WaitSeconds{1.0f};

    while (ui_.EarnedXPPoints > 0) {
        --ui_.EarnedXPPoints;
        ++countedPoints_;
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
