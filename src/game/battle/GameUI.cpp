/*
 * Turns shots, kills, tower blows and button presses into counters, panels and clock changes for
 * one battle. Shots arrive through ArrowFire and kills through SetEnemyText; both raise records
 * held in memory, which saveProgress writes together when the refill dialog or the pause screen
 * opens. Those two dialogs stop eng::Time::timeScale and restart it on closing, while dialogs that
 * show coins borrow the single counter with ShowCoinsIn and give it back with ReturnCoins.
 * SetArrowsOnUI brings the arrow bar, TotalPlayerArrow, the selected kind and the shooting gate
 * back in line with the profile, so both refill paths and closing the weapon screen call it.
 */
#include "game/battle/GameUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BuildSettings.h"
#include "game/battle/AimTutorial.h"
#include "game/battle/ArrowGame.h"
#include "game/battle/BattleProfile.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/RefillArrowInGame.h"
#include "game/battle/TrapGame.h"
#include "game/battle/TrapGameStore.h"
#include "game/battle/UnlockEndLevel.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"
#include "game/store/ArrowStore.h"
#include "game/store/StoreScope.h"
#include "game/ui/Widgets.h"
#include "game/store/RowLayout.h"

namespace game {

namespace {
GameManager* director() { return GameManager::Instance.get(); }
PlayerData* profile() { return livePlayer(); }

// Once the battle is decided the gate stays shut.
void setCanShoot(bool open) {
    if (GameManager* gm = director()) gm->IsCanShoot = open && !gm->battleEnded();
}

void buttonSound() {
    if (SoundManager::Instance) SoundManager::Instance->BtbSound();
}

// Sound off is a volume of 0, so the button handlers call buttonSound without asking the setting.
void setButtonVolume(bool soundOn) {
    if (SoundManager::Instance && SoundManager::Instance->asBtn) SoundManager::Instance->asBtn->setVolume(soundOn ? 1.0f : 0.0f);
}
}  // namespace

void GameUI::Awake() {
    // Only the first screen to wake takes Instance and publishes its callbacks. A second one
    // leaves them alone, and OnDestroy makes the same distinction before it clears them.
    if (!Instance) {
        Instance = this;
        publishScopes();
    }
    MenuManager::CurrentScene = 2;
    if (CoinBase) {
        // Noted before any dialog can borrow the counter. ShowCoins later compares the counter's
        // parent with this one to decide whether the purse is added.
        coinHome_ = CoinBase->parent();
        if (const auto* rect = CoinBase->gameObject().getComponent<eng::ui::RectTransform>()) {
            // One anchor corner is enough for a counter pinned to a point: cornerCoins passes it
            // back as both the minimum and the maximum.
            coinAnchor_ = rect->anchorMin();
            coinAt_ = rect->anchoredPosition();
        }
    }
}

void GameUI::OnDestroy() {
    if (Instance.get() != this) return;
    setBattleScope({});
    AdsManager::setBattleRewardHandler({});
    Instance.reset();
}

void GameUI::publishScopes() {
    // The callbacks outlive this call, so they hold a Ref and test it each time they run instead
    // of relying on a bare this pointer.
    const eng::Ref<GameUI> self = this;
    // The shared store rows work on the battle's bow, purse and refill-all price.
    setBattleScope([self]() -> StoreScope {
        StoreScope s;
        if (!self) return s;
        s.bow = battleBow();
        // The scope hands out the address of the field, not a copy: whatever is written through it
        // is the sum BtnRefillAll later compares and charges.
        s.refillCoins = &self->RefillArrowCoins;
        s.refillLabel = self->tRefillAllCoins;
        s.charge = [self](int coins) { return self && self->IsCoinAvailable(coins); };
        return s;
    });
    // A rewarded video the battle asked for reports here.
    AdsManager::setBattleRewardHandler([self](bool watched) {
        if (self) self->RewardAdComplete(watched);
    });
}

void GameUI::Start() {
    // Both records must be loaded before SetArrowsOnUI. With no arrows left that call opens the
    // refill dialog, which saves Mdata and achievementData, and unloaded records would then be
    // written over the stored ones.
    Mdata = PlayerConfig::GetMissionData();
    achievementData = PlayerConfig::GetAchiementData();
    SetArrowsOnUI();
    SetTrapOnUI();
    if (const PlayerData* player = profile()) {
        showToggle(MusicBase, player->IsMusic);
        showToggle(SoundBase, player->IsSound);
        setButtonVolume(player->IsSound);
        ShowCoins();
    }
}

void GameUI::Update() {
    // Once decided the results count the coins on this counter themselves.
    if (purseShown_ >= purseLanded_ || battleDecided()) return;
    // About a third of a second for a kill's 30, however many land at once.
    const int step = std::max(1, (purseLanded_ - purseShown_) / 8);
    // The step is an eighth of the gap but at least 1, since a gap below 8 divides to 0 and would
    // never close. A gap of 30 shrinks by 3 three times to 21, by 2 three times to 15, then by 1,
    // which takes 21 frames.
    purseShown_ = std::min(purseLanded_, purseShown_ + step);
    ShowCoins();
}

// --- battle director, enemies, archer ---

void GameUI::SetBeforeGameUI() {
    setShown(GamePlayScreen, false);
    setShown(BeforeGameScreen, true);
}

void GameUI::PlayStarted() {
    // At a start without traps to lay the screens' own Start builds the bars.
    if (!started()) return;
    SetArrowsOnUI();
    // The kinds that cannot be laid were kept off the bar while traps were laid.
    const PlayerData* player = profile();
    // Only visibility changes here. SetTrapOnUI has already run InitStart on the unlocked kinds,
    // including those it kept hidden.
    for (const auto& widget : trapGames)
        if (widget && player && player->ExperienceLevel >= widget->Data.MaxLevel) widget->gameObject().setActive(true);
}

void GameUI::SetEnemyText(int TotalEnemy, bool Iskill, int points) {
    setLabel(tLeftEnemy, TotalEnemy);
    // Without a kill only the label changes; everything below is booked once per kill.
    if (!Iskill) return;
    addSaturating(KillsThisBattle, 1);
    // Counters stop at their top instead of wrapping round into debt.
    addSaturating(achievementData.KillEnemy, 1);
    // Heroes other than 0 and 2 count toward the total alone. With no director the kill goes to
    // hero 0.
    const int hero = director() ? director()->CurrentPlayer : 0;
    if (hero == 0) addSaturating(achievementData.OskunKillEnemy, 1);
    if (hero == 2) addSaturating(achievementData.TarselKillEnemy, 1);
    addSaturating(Mdata.KillEnemies, 1);
    // The purse grows at once, while the counter on screen waits for coinLanded, so the two differ
    // while a coin is still flying. The player's own Coins are not touched here.
    addSaturating(EarnCoins, kCoinsPerKill);
    addSaturating(EarnedXPPoints, points);
    if (auto* feedback = HitFeedback::Instance.get()) feedback->killed(kCoinsPerKill);
}

void GameUI::HitTower(float HitValue) {
    if (!IsGamePlaying || !TowerHealth) return;
    // The image's fill is the tower's health itself; this class keeps no other number for it, so
    // setting the fill elsewhere changes the battle. Four blows of 0.25 take a whole tower to 0
    // and lose the day.
    TowerHealth->setFillAmount(TowerHealth->fillAmount() - HitValue);
    if (auto* feedback = HitFeedback::Instance.get()) {
        feedback->towerHealth(*TowerHealth, TowerHealth->fillAmount());
        feedback->shake(0.8f, 0.25f);
    }
    if (TowerHealth->fillAmount() <= 0.0f && director()) director()->GameComplete(false);
}

// The id is used as an index unchecked, so it must lie in 0 to kArrowKindCount - 1. Being active
// stands for being unlocked, because SetArrowsOnUI activates only the kinds the player's level has
// reached.
bool GameUI::kindShown(int arrowId) const {
    const ArrowGame* widget = arrowGames[arrowId].get();
    return widget && widget->gameObject().activeSelf();
}

void GameUI::selectNormalArrow() {
    GameManager* gm = director();
    if (!gm) return;
    // The old highlight goes before the new one comes: when the normal arrow was already selected,
    // the reverse order would leave it unmarked.
    if (gm->SelectedArrow >= 0 && gm->SelectedArrow < kArrowKindCount)
        if (ArrowGame* selected = arrowGames[gm->SelectedArrow].get()) selected->showSelect(false);
    if (ArrowGame* normal = arrowGames[0].get()) {
        normal->showSelect(true);
        gm->SetPlayerArrow(0, glm::vec4(1.0f));
    } else {
        gm->SelectedArrow = 0;
    }
}

void GameUI::SetArrowsOnUI() {
    PlayerData* player = profile();
    GameManager* gm = director();
    if (!player || !gm) return;
    // Counted afresh from the profile, which corrects the running count ArrowFire keeps. Arrows of
    // a kind still locked, or without a widget, are left out.
    TotalPlayerArrow = 0;
    for (int i = 0; i < kArrowKindCount; ++i) {
        ArrowGame* widget = arrowGames[i].get();
        if (!widget || player->ExperienceLevel < widget->Data.MaxLevel) continue;
        widget->gameObject().setActive(true);
        widget->InitStart();
        TotalPlayerArrow += player->weapon.Arrows[i];
    }
    if (IsGamePlaying && TotalPlayerArrow > 0) {
        if (player->weapon.Arrows[0] > 0) {
            selectNormalArrow();
        } else {
            if (ArrowGame* selected = arrowGames[std::clamp(gm->SelectedArrow, 0, kArrowKindCount - 1)].get())
                selected->showSelect(false);
            // SelectAnotherArrows steps up before it looks, so starting at 0 tries kinds 1 to 5.
            // With counts of 0, 0 and 4 for the first three kinds it settles on kind 2.
            gm->SelectedArrow = 0;
            SelectAnotherArrows();
        }
        gm->IsCanShoot = true;
    }
    eng::log::debug("arrows held: {}", TotalPlayerArrow);
    if (TotalPlayerArrow == 0) {
        OpenArrowScreen(0);
        gm->IsCanShoot = false;
    }
}

// Both callers set SelectedArrow to 0 first, which also keeps the first array access in range. A
// walk that finds nothing ends with SelectedArrow on the last kind.
void GameUI::SelectAnotherArrows() {
    GameManager* gm = director();
    const PlayerData* player = profile();
    if (!gm || !player) return;
    // Walks up from the selected kind to the next shown kind with arrows. The
    // bound keeps a walk that finds none (a bad count) from leaving the bar.
    while (gm->SelectedArrow + 1 < kArrowKindCount) {
        if (ArrowGame* current = arrowGames[gm->SelectedArrow].get()) current->showSelect(false);
        ++gm->SelectedArrow;
        const int id = gm->SelectedArrow;
        if (kindShown(id) && player->weapon.Arrows[id] > 0) {
            arrowGames[id]->BtnSetThisArrow();
            return;
        }
    }
}

void GameUI::ArrowFire() {
    GameManager* gm = director();
    PlayerData* player = profile();
    if (!gm || !player) return;
    // Kept aside because the selection can move on further down, while the achievement and the
    // choice of the next arrow need the kind that was shot.
    const int kind = gm->SelectedArrow;
    if (kind >= 0 && kind < kArrowKindCount)
        if (ArrowGame* widget = arrowGames[kind].get()) widget->FireArrow();
    --TotalPlayerArrow;
    SetAchievementArrowData(kind);
    addSaturating(player->ArrowFire, 1);
    addSaturating(ShotsThisBattle, 1);
    addSaturating(Mdata.ArrowShoot, 1);
    if (auto* tutorial = AimTutorial::Instance.get()) tutorial->shotFired();
    // Judged after the widget has fired. A special arrow is good for one shot, then the normal one
    // returns if any are left; a normal arrow with more behind it stays selected and takes neither
    // branch.
    if (player->weapon.Arrows[0] != 0 && kind > 0) {
        selectNormalArrow();
    } else if (player->weapon.Arrows[0] == 0 && TotalPlayerArrow > 0) {
        // The search restarts from the bottom of the bar, so the lowest stocked kind wins. With no
        // normal arrows, a shot of kind 4 while kind 1 has stock moves the selection to kind 1.
        gm->SelectedArrow = 0;
        SelectAnotherArrows();
    }
    // Stays behind the counters above, because OpenArrowScreen writes the records and the last
    // shot has to be among them.
    if (TotalPlayerArrow <= 0) {
        OpenArrowScreen(0);
        gm->IsCanShoot = false;
    }
}

void GameUI::HeadShotLanded() { addSaturating(HeadShotsThisBattle, 1); }

void GameUI::SetAchievementArrowData(int Lastarrow) {
    switch (Lastarrow) {
        case 0: addSaturating(achievementData.NormalArrowFire, 1); break;
        case 1: addSaturating(achievementData.ExplosionArrowFire, 1); break;
        case 2: addSaturating(achievementData.FrozenArrowFire, 1); break;
        case 3: addSaturating(achievementData.ThreeArrowFire, 1); break;
        case 4: addSaturating(achievementData.FireArrowFire, 1); break;
        case 5: addSaturating(achievementData.SparkArrowFire, 1); break;
        // A kind outside 0 to 5 raises no counter of its own but is still counted for the hero
        // below.
        default: break;
    }
    const int hero = director() ? director()->CurrentPlayer : 0;
    if (hero == 0) addSaturating(achievementData.OskunArrowFire, 1);
    if (hero == 2) addSaturating(achievementData.TarselArrowFire, 1);
}

void GameUI::SetTrapOnUI() {
    const PlayerData* player = profile();
    if (!player) return;
    for (const auto& widget : trapGames) {
        if (!widget || player->ExperienceLevel < widget->Data.MaxLevel) continue;
        widget->InitStart();
        // While traps are laid the bar offers only what can be laid on a path.
        widget->gameObject().setActive(IsGamePlaying || GameManager::CanLayBeforeBattle(widget->Data.TrapID));
    }
}

// --- the single-arrow refill dialog ---

RefillArrowInGame* GameUI::refillDialog() const {
    return RefillArrowScreen ? RefillArrowScreen->getComponent<RefillArrowInGame>() : nullptr;
}

void GameUI::OpenArrowScreen(int Id) {
    PlayerData* player = profile();
    // Decided, the battle opens no dialog: one opened now would stop game time
    // under the results and freeze their count.
    if (!player || Id < 0 || Id >= kArrowKindCount || battleDecided()) return;
    // The shots that emptied the bar are in all three records, or in none.
    saveProgress(*player);
    // Each path that hides this dialog sets the scale back to 1. A refused purchase or a missing
    // video leaves both the dialog and the stopped clock in place.
    eng::Time::timeScale = 0.0f;
    if (RefillArrowScreen) ShowCoinsIn(RefillArrowScreen->transform());
    if (RefillArrowInGame* dialog = refillDialog()) {
        if (ArrowGame* widget = arrowGames[Id].get()) dialog->SetRefillArrowData(widget->Data);
        // Clears a message left from an earlier opening.
        setShown(dialog->errorMsg, false);
    }
    setShown(RefillArrowScreen, true);
}

void GameUI::RefillThisArrows(int RefillCoin, int ArrowId) {
    PlayerData* player = profile();
    if (!player || ArrowId < 0 || ArrowId >= kArrowKindCount) return;
    if (player->Coins < RefillCoin) {
        if (RefillArrowInGame* dialog = refillDialog()) dialog->ShowErrorMsg(kNoCoinsMessage);
        return;
    }
    player->Coins -= RefillCoin;
    ShowCoins();
    setShown(RefillArrowScreen, false);
    ReturnCoins();
    // The refill comes before SetArrowsOnUI, whose recount reads the profile. The other way round
    // it would still find an empty bar and open this dialog again.
    if (ArrowGame* widget = arrowGames[ArrowId].get()) widget->RefillArrows();
    SetArrowsOnUI();
    eng::Time::timeScale = 1.0f;
}

// Nothing is refilled and the shooting gate is left as it was, so a bar that ran empty stays shut
// after the dialog is gone.
void GameUI::BtnBackRefillThisArrow() {
    buttonSound();
    setShown(RefillArrowScreen, false);
    ReturnCoins();
    eng::Time::timeScale = 1.0f;
}

// Check and charge are one step: true means the coins are already taken, so the caller must
// deliver and not charge again. Asking 50 of a player who holds exactly 50 succeeds and leaves 0.
bool GameUI::IsCoinAvailable(int Coins) {
    PlayerData* player = profile();
    if (!player || player->Coins < Coins) return false;
    player->Coins -= Coins;
    ShowCoins();
    return true;
}

void GameUI::RewardAdComplete(bool issucess) {
    RefillArrowInGame* dialog = refillDialog();
    if (!issucess) {
        if (dialog) dialog->ShowErrorMsg(kNoVideoMessage);
        return;
    }
    setShown(RefillArrowScreen, false);
    ReturnCoins();
    // The kind is the one the dialog was opened for; without a dialog the reward goes to the
    // normal arrow.
    const int id = dialog ? dialog->arrowID() : 0;
    if (ArrowGame* widget = arrowGames[id].get()) widget->RefillArrows();
    SetArrowsOnUI();
    eng::Time::timeScale = 1.0f;
}

void GameUI::ShowPopupOfBuyArrows() { eng::Time::timeScale = 0.0f; }

// --- the weapon screen ---

void GameUI::BtnWeapon() {
    if (battleDecided()) return;
    buttonSound();
    if (PlayerData* player = profile()) PlayerConfig::SetPlayerData(*player);
    // Zeroed before the rows are set up, since they can reach this sum through the store scope and
    // a later reset would wipe what they wrote.
    RefillArrowCoins = 0;
    setShown(NoCoinGO, false);
    setShown(VideoAdBtn, false);
    SetArrowStoreScreen();
    // On the screen's card, clear of its edge and its close button.
    if (ArrowScreen) {
        if (eng::Transform* card = ArrowScreen->transform().find("card"))
            ShowCoinsIn(*card, kWeaponCoinsAt);
        else
            ShowCoinsIn(ArrowScreen->transform());
    }
    // Neither opening nor closing this screen starts the clock, so a battle paused beneath it
    // stays paused.
    setShown(ArrowScreen, true);
}

void GameUI::SetArrowStoreScreen() {
    const PlayerData* player = profile();
    if (!player) return;
    std::vector<eng::Component*> taken;
    for (const auto& row : arrowStores) {
        if (!row || !row->arrowView || row->arrowView->data.MaxLevel > player->ExperienceLevel) continue;
        row->SetArrowStore();
        taken.push_back(row.get());
    }
    // The number of rows picks the layout. Rows needing levels 1, 3 and 8 give two for a player at
    // level 5, and those two use ArrowStorePos entry 1.
    placeRows(taken, ArrowStorePos);
}

void GameUI::BtnRefillAll() {
    buttonSound();
    PlayerData* player = profile();
    if (!player) return;
    // Coins equal to the price are enough. When they fall short nothing is charged, and the video
    // is offered only if one is ready to play.
    if (player->Coins < RefillArrowCoins) {
        setShown(NoCoinGO, true);
        setShown(VideoAdBtn, AdsManager::Instance && AdsManager::Instance->IsRewardBasedVideoLoaded());
        return;
    }
    player->Coins -= RefillArrowCoins;
    ShowCoins();
    // Cleared once paid, so pressing again does not charge the same sum twice.
    RefillArrowCoins = 0;
    setLabel(tRefillAllCoins, 0);
    if (tRefillAllCoins)
        if (eng::Transform* panel = tRefillAllCoins->transform().parent()) panel->gameObject().setActive(false);
    for (const auto& row : arrowStores)
        if (row && row->gameObject().activeSelf()) row->RefillArrows();
}

void GameUI::BtnShowRewardAds() {
    buttonSound();
    // With an ad manager the outcome comes back through the handler set in publishScopes. Without
    // one the failure is reported right here, so the dialog answers the press.
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardAd(true);
    else
        RewardAdComplete(false);
}

void GameUI::BtnCloseWeaponScreen() {
    buttonSound();
    if (PlayerData* player = profile()) PlayerConfig::SetPlayerData(*player);
    // BtnRefillAll changes the stock without rebuilding the battle's bar, so the bar, the total
    // and the gate catch up here.
    SetArrowsOnUI();
    setShown(ArrowScreen, false);
    // With no arrows left the refill dialog has just taken the coin counter.
    if (!RefillArrowScreen || !RefillArrowScreen->activeSelf()) ReturnCoins();
}

// --- pause and leaving ---

bool GameUI::battleDecided() const {
    const GameManager* gm = director();
    return gm && gm->battleEnded();
}

void GameUI::CloseBattleDialogs() {
    setShown(RefillArrowScreen, false);
    setShown(ArrowScreen, false);
    setShown(PauseScreen, false);
    if (TrapGameStore && TrapGameStore->gameObject().activeSelf()) TrapGameStore->BtnCloseStore();
    ReturnCoins();
    // Set last, so that game time runs whatever closing the trap shop did to the scale.
    eng::Time::timeScale = 1.0f;
}

bool GameUI::HandleBack() {
    // Asks for visibility through the parents too: a dialog left active under a hidden panel is
    // not in front and must not swallow the press.
    const auto shown = [](const eng::Ref<eng::GameObject>& go) { return go && go->activeInHierarchy(); };
    // Front to back, as the dialogs stack on the canvas.
    if (shown(RateUsScreen)) {
        RateUsScreen->setActive(false);
        return true;
    }
    if (auto* notice = gameObject().getComponent<UnlockEndLevel>()) {
        for (const auto* screen : {&notice->ArrowUnlockScreen, &notice->BowUnlockScreen, &notice->TrapUnlockScreen})
            if (shown(*screen)) {
                (*screen)->setActive(false);
                return true;
            }
    }
    if (shown(GameOverScreen)) return !results.saved();
    if (TrapGameStore && TrapGameStore->gameObject().activeInHierarchy()) {
        TrapGameStore->BtnCloseStore();
        return true;
    }
    if (shown(RefillArrowScreen)) {
        BtnBackRefillThisArrow();
        return true;
    }
    if (shown(ArrowScreen)) {
        BtnCloseWeaponScreen();
        return true;
    }
    if (shown(PauseScreen)) {
        BtnBackPause();
        return true;
    }
    // Between the outcome and the results screen BtnPause does nothing, yet the press still counts
    // as taken and the player is not sent to the menu.
    BtnPause();
    return true;
}

void GameUI::BtnPause() {
    if (battleDecided()) return;
    buttonSound();
    if (const PlayerData* player = profile()) saveProgress(*player);
    // The gate and the clock are separate switches, and BtnBackPause has to undo both.
    setCanShoot(false);
    eng::Time::timeScale = 0.0f;
    setShown(PauseScreen, true);
}

void GameUI::saveProgress(const PlayerData& player) {
    PlayerConfig::Batch([&] {
        PlayerConfig::SetMissionData(Mdata);
        PlayerConfig::SetPlayerData(player);
        PlayerConfig::SetAchiementData(achievementData);
    });
}

void GameUI::BtnBackPause() {
    buttonSound();
    // An empty bar keeps the gate shut after resuming, and setCanShoot refuses to open it once the
    // battle is decided.
    if (TotalPlayerArrow > 0) setCanShoot(true);
    setShown(PauseScreen, false);
    eng::Time::timeScale = 1.0f;
}

// Leaving from the pause screen must not carry its stopped clock into the next scene.
void GameUI::leaveFor(const char* sceneName) {
    eng::Time::timeScale = 1.0f;
    eng::SceneManager::loadScene(sceneName);
}

// Leaves MenuManager::SelectedLevel alone, unlike BtnNextDay, which moves it on before loading the
// same scene.
void GameUI::BtnRestart() {
    buttonSound();
    leaveFor("Game");
}

void GameUI::BtnNextDay() {
    buttonSound();
    // After the last day there is none to play: the button leads home.
    const GameManager* gm = director();
    // Levels count from 0: with 10 of them, day 9 is the last and leads to the menu, while day 8
    // goes on to 9. A missing director also leads home.
    if (!gm || gm->CurrentLevel + 1 >= static_cast<int>(gm->Levels.size())) {
        leaveFor("Menu");
        return;
    }
    // A static member carries the choice over, because this screen does not survive the scene
    // change.
    MenuManager::SelectedLevel = gm->CurrentLevel + 1;
    leaveFor("Game");
}

void GameUI::BtnHome() {
    buttonSound();
    leaveFor("Menu");
}

// --- settings, sharing, rating ---

void GameUI::showToggle(const eng::Ref<eng::Transform>& toggle, bool on) const {
    if (!toggle) return;
    showChild(*toggle, "ON", on);
    showChild(*toggle, "OFF", !on);
    // Both captions are coloured on each call, so nothing of the earlier state remains: switched
    // on, ONtext is black and OFFtext white.
    const glm::vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
    if (eng::Transform* t = toggle->find("ONtext"))
        if (auto* label = t->gameObject().getComponent<eng::ui::Text>()) label->setColor(on ? black : white);
    if (eng::Transform* t = toggle->find("OFFtext"))
        if (auto* label = t->gameObject().getComponent<eng::ui::Text>()) label->setColor(on ? white : black);
}

void GameUI::BtnSettingMusic() {
    buttonSound();
    PlayerData* player = profile();
    if (!player) return;
    player->IsMusic = !player->IsMusic;
    if (SoundManager::Instance) SoundManager::Instance->BackGroundMusic(player->IsMusic);
    showToggle(MusicBase, player->IsMusic);
}

void GameUI::BtnSettingSound() {
    buttonSound();
    PlayerData* player = profile();
    if (!player) return;
    player->IsSound = !player->IsSound;
    setButtonVolume(player->IsSound);
    showToggle(SoundBase, player->IsSound);
}

void GameUI::BtnShare() {
    buttonSound();
    const eng::ShareResult shared = eng::share(std::string(kShareText) + std::string(settings::kStorePageAddress));
    if (!shared.ok) return;
    eng::GameObject* caption = scene().find("BtnShare/caption");
    auto* text = caption ? caption->getComponent<eng::ui::Text>() : nullptr;
    // Already saying so: the running wait puts the caption back.
    if (!text || text->text() == kCopiedCaption) return;
    // A Ref rather than a pointer, because the button may be gone when the two seconds are over;
    // the sequence tests it before restoring the caption.
    const eng::Ref<eng::ui::Text> label = *text;
    const std::string own = text->text();
    text->setText(kCopiedCaption);
    // The lambda captures nothing and takes its values as parameters on purpose. A coroutine
    // copies its parameters into its own frame, whereas captures live in the lambda object, which
    // is destroyed at the end of this statement while the sequence still waits.
    StartSequence([](eng::Ref<eng::ui::Text> label, std::string own) -> eng::Sequence {
        co_await eng::WaitSecondsUnscaled{2.0f};
        if (auto* t = label.get()) t->setText(own);
    }(label, own));
}

void GameUI::BtnRateNow() {
    buttonSound();
    // Stored before the page is opened, so the answer counts even when opening fails.
    eng::PreferenceStore::current().setInt(PlayerConfig::RateNowKey, 1);
    setShown(RateUsScreen, false);
    if (eng::openUrl(settings::kStorePageAddress) != eng::UrlResult::Opened)
        eng::log::warn("the store page could not be opened");
}

// --- the coin counter ---

void GameUI::ShowCoinsIn(eng::Transform& parent) {
    // The order matters: the anchors set next are relative to the new parent, and ShowCoins looks
    // at the parent to decide whether the purse belongs in the number.
    if (CoinBase) CoinBase->setParent(&parent, false);
    cornerCoins();
    ShowCoins();
}

void GameUI::ShowCoinsIn(eng::Transform& parent, glm::vec2 at) {
    // Places the counter at the corner first; the centre anchors below then replace that. The next
    // cornerCoins call undoes them, so they do not follow the counter home.
    ShowCoinsIn(parent);
    if (auto* rect = CoinBase ? CoinBase->gameObject().getComponent<eng::ui::RectTransform>() : nullptr) {
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->setAnchoredPosition(at);
    }
}

void GameUI::cornerCoins() {
    if (auto* rect = CoinBase ? CoinBase->gameObject().getComponent<eng::ui::RectTransform>() : nullptr) {
        rect->setAnchors(coinAnchor_, coinAnchor_);
        rect->setAnchoredPosition(coinAt_);
    }
}

void GameUI::ShowCoins() {
    const PlayerData* player = profile();
    if (!player) return;
    int shown = player->Coins;
    // Works on a local copy, so the profile never gains unpaid coins. With 200 coins and 60 of the
    // purse counted up, the battle panel reads 260 and a dialog reads 200.
    if (CoinBase && coinHome_ && CoinBase->parent() == coinHome_.get()) addSaturating(shown, purseShown_);
    setLabel(tCoins, shown);
}

void GameUI::coinLanded(int coins) {
    // Once decided, the results count the purse themselves.
    if (battleDecided()) return;
    // Raises only the target; Update walks purseShown_ up to it and redraws the label.
    addSaturating(purseLanded_, coins);
}

// May be called with the counter already at home, as CloseBattleDialogs does without asking which
// dialog was open.
void GameUI::ReturnCoins() {
    if (CoinBase && coinHome_) CoinBase->setParent(coinHome_.get(), false);
    cornerCoins();
    ShowCoins();
}

}  // namespace game
