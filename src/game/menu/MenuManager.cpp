/*
 * Runs the menu: it shows the player record, moves screens and pop-ups, and turns button presses
 * into changes of playerData. Awake reads the record and publishes access to it; Start reads it
 * again and fills the screens from it. Navigation handlers play the button sound, then go through
 * slide for screens or openPopup and closePopup for dialogs, which end in tweens on local position
 * or scale. Coin spending, hero choices and settings change playerData in memory first, and
 * PlayerConfig::SetPlayerData stores it later. No field records which screen is open, so
 * HandleBack works it out from positions and scales.
 */
#include "game/menu/MenuManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SystemServices.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Widgets.h"
#include "game/menu/AchievementList.h"
#include "game/menu/BowView.h"
#include "game/menu/ChallengeList.h"
#include "game/menu/MissionUI.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/LivePlayer.h"
#include "game/profile/PlayerConfig.h"
#include "game/store/ArrowStore.h"
#include "game/store/RowLayout.h"
#include "game/store/StoreScope.h"
#include "game/store/TrapStore.h"

namespace game {

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The sound setting acts through the volume of asBtn: handlers call BtbSound whether sound is on
// or off.
void setButtonVolume(bool soundOn) {
    if (SoundManager::Instance && SoundManager::Instance->asBtn)
        SoundManager::Instance->asBtn->setVolume(soundOn ? 1.0f : 0.0f);
}

// A switch: "ON" or "OFF" shown, the caption of the shown side dark on it.
void showSwitch(const eng::Ref<eng::Transform>& base, bool on) {
    if (!base) return;
    showChild(*base, "ON", on);
    showChild(*base, "OFF", !on);
    const auto colour = [&](const char* name, const glm::vec4& c) {
        if (eng::Transform* t = base->find(name))
            if (auto* label = t->gameObject().getComponent<eng::ui::Text>()) label->setColor(c);
    };
    // The captions swap colours together: with the switch on, ONtext is black and OFFtext white;
    // off, the other way round.
    colour("OFFtext", on ? kWhite : kBlack);
    colour("ONtext", on ? kBlack : kWhite);
}

// The hero index as the profile holds it, kept inside the three heroes.
int heroIndex(int stored) { return std::clamp(stored, 0, 2); }

}  // namespace

// --- lifecycle ---

void MenuManager::Awake() {
    // These statics and the time scale outlive a scene, so the menu puts them back itself.
    // IsChallengeMode, for one, is still true after ChallengeView::BtnPlay has started a
    // challenge.
    eng::Time::timeScale = 1.0f;
    if (!Instance) Instance = this;
    IsChallengeMode = false;
    CurrentScene = 1;
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    // The date is seeded only when the key is absent, so a stored time is kept. It has to happen
    // before Start, whose last step is CheckAdTime.
    if (!store.hasKey(PlayerConfig::AdsTimeKey))
        if (const auto first = eng::LocalClock::parse(kFirstAdsDate))
            store.setText(PlayerConfig::AdsTimeKey, eng::LocalClock::format(*first));
    // Read now as well as at Start: entries shown while the scene is built (the
    // bow entries) ask for the record before the menu starts.
    playerData = PlayerConfig::GetPlayerData();
    const eng::Ref<MenuManager> self = this;
    // A function is published rather than a plain pointer: it tests self at each call and gives
    // nullptr once the menu is gone.
    publishLivePlayer(this, [self]() -> PlayerData* { return self ? &self->playerData : nullptr; });
    // The scope is put together when the lambda runs, so s.bow is the current bow of that moment.
    // The player and refill pointers lead straight into this object, which lets the store rows
    // work on the menu's own balance and price. Without a menu the scope comes back with its
    // default values.
    setMenuScope([self]() -> StoreScope {
        StoreScope s;
        if (!self) return s;
        s.player = &self->playerData;
        s.bow = self->currentBow();
        s.refillCoins = &self->RefillArrowCoins;
        s.refillLabel = self->tRefillAllCoins;
        // The charge takes the coins as well as checking them, because IsCoinAvailable subtracts
        // on success.
        s.charge = [self](int coins) { return self && self->IsCoinAvailable(coins); };
        return s;
    });
}

void MenuManager::OnDestroy() {
    withdrawLivePlayer(this);
    // Only the published instance clears Instance and the store scope; a manager that Awake did
    // not publish leaves both alone here.
    if (Instance.get() == this) {
        Instance.reset();
        setMenuScope({});
    }
}

void MenuManager::Start() {
    // This comes first because it replaces playerData with a fresh read; whatever the lists and
    // missions then take from playerData is that fresh copy.
    SetPlayerValues();
    SetChallengeScreen();
    SetAchiementScreen();
    if (MissionScreen)
        if (auto* missions = MissionScreen->getComponent<MissionUI>()) missions->SetMission();
    CheckAdTime();
}

void MenuManager::SetChallengeScreen() {
    if (auto* list = ChallengeScreen ? ChallengeScreen->getComponent<ChallengeList>() : nullptr) list->SetChallengeScreen(*this);
}

void MenuManager::SetAchiementScreen() {
    if (auto* list = AchievementScreen ? AchievementScreen->getComponent<AchievementList>() : nullptr)
        list->SetAchiementScreen(*this);
}

void MenuManager::buttonSound() const {
    if (SoundManager::Instance) SoundManager::Instance->BtbSound();
}

const BowData* MenuManager::currentBow() const {
    const int bow = playerData.weapon.CurrentBow;
    // A negative index, one past the list or an empty slot all give nullptr, so callers must test
    // the result. The pointer returned leads into the BowView's own data and is good only as long
    // as that entry lives.
    if (bow < 0 || bow >= static_cast<int>(Bows.size()) || !Bows[bow]) return nullptr;
    return &Bows[bow]->data;
}

// --- the player's values ---

void MenuManager::SetPlayerData() { playerData = PlayerConfig::GetPlayerData(); }

void MenuManager::SetPlayerValues() {
    // The read must precede everything below, which shows playerData. It also drops changes that
    // were not saved, so calling this in mid-visit would lose unsaved spending and settings.
    SetPlayerData();
    const PlayerData& p = playerData;
    setLabel(tCoin, p.Coins);
    setLabel(tExperienceLevel, p.ExperienceLevel);
    setLabel(tXpLevel, p.ExperienceLevel);
    setLabel(tExperiencePoints, p.ExperiencePoints);
    setLabel(tEnemyKills, "Enemy Hits : " + std::to_string(p.EnemyHits));
    setLabel(tArrowFire, "Total Arrow fired : " + std::to_string(p.ArrowFire));
    setLabel(tCurrentLevel, "Day\n" + std::to_string(p.CurrentLevel + 1));
    SelectedLevel = p.CurrentLevel;
    // With no arrow fired there is nothing to divide by, so the share is set to 0 by hand.
    if (p.ArrowFire == 0) {
        setLabel(tPercentage, "0%");
        if (StatisticsBar) StatisticsBar->setFillAmount(0.0f);
    } else {
        // The casts keep this from being an integer division. With 45 hits from 60 arrows the
        // share is 0.75, the label reads "75%" and the bar fills to 0.75.
        const double share = static_cast<double>(p.EnemyHits) / static_cast<double>(p.ArrowFire);
        setLabel(tPercentage, std::to_string(static_cast<long long>(std::lround(share * 100.0))) + "%");
        if (StatisticsBar) StatisticsBar->setFillAmount(static_cast<float>(share));
    }
    // The stored index is clamped, so one figure is chosen even from an odd record: a
    // CurrentPlayer of 7 shows figure 2.
    for (int h = 0; h < 3; ++h) setShown(Players[h], h == heroIndex(p.CurrentPlayer));
    if (p.IsMirova && MirovaImage) MirovaImage->setColor(kWhite);
    if (p.IsTarsel && TarselImage) TarselImage->setColor(kWhite);
    SetXpScreen();
    // The store screens filter their rows by playerData.ExperienceLevel, so they too depend on the
    // read at the top.
    SetArrowStoreScreen();
    SetTrapStoreScreen();
    if (SoundManager::Instance) SoundManager::Instance->BackGroundMusic(p.IsMusic);
    showMusic();
    setButtonVolume(p.IsSound);
    showSound();
}

void MenuManager::SetXpScreen() {
    const int level = playerData.ExperienceLevel;
    const auto& points = xpData.XpPoints;
    setLabel(tXpLevel, level);
    if (points.empty()) return;
    // At the top of the table there is no next level: the last threshold stands in.
    const std::size_t next = std::min(static_cast<std::size_t>(std::max(level + 1, 0)), points.size() - 1);
    const int threshold = points[next];
    setLabel(tNextLevelXPPoints, "Next Level Points : " + std::to_string(threshold));
    // 50 points against a threshold of 200 fill a quarter of the bar. A threshold of 0 or less
    // fills it whole, which avoids the division.
    if (Experiencebar)
        Experiencebar->setFillAmount(threshold > 0 ? static_cast<float>(playerData.ExperiencePoints) / threshold : 1.0f);
}

void MenuManager::SetLevels() {
    for (std::size_t i = 0; i < DayLevels.size(); ++i) {
        eng::GameObject* day = DayLevels[i].get();
        if (!day) continue;
        // BtnDayLevel reads this name back as the day index, so it must stay a bare number from 0.
        // It is set before the label checks, so a button without a label still gets its name.
        day->setName(std::to_string(i));
        if (day->transform().childCount() == 0) continue;
        auto* label = day->transform().child(0).gameObject().getComponent<eng::ui::Text>();
        if (!label) continue;
        // CurrentLevel itself is open: at CurrentLevel 2 the buttons 0 to 2 show "1" to "3", and
        // button 3 is the first to show "LOCK".
        const bool locked = static_cast<int>(i) > playerData.CurrentLevel;
        // A locked day looks disabled, not like the open ones in another word.
        showChild(day->transform(), "LockIcon", locked);
        if (locked) {
            label->setText("LOCK");
            label->setFontSize(40.0f);
            if (auto* face = day->getComponent<eng::ui::Image>()) face->setColor(DisableBtnSprite);
        } else {
            label->setText(std::to_string(i + 1));
        }
    }
}

void MenuManager::SetSelectedData(const BowData& Data) {
    if (SelectBowImage) SelectBowImage->setSprite(Data.BowSprite);
    setLabel(tSelectBowName, Data.Name);
    setLabel(tSelectBowDetails, "Normal Arrow : " + std::to_string(Data.NormalArrowMax) +
                                    "\nSpecial Arrow : " + std::to_string(Data.SpecialArrowMax));
}

// --- coins and leaving ---

bool MenuManager::IsCoinAvailable(int Coins) {
    // A balance equal to the price is enough: 50 coins cover a price of 50 and leave 0. On false
    // nothing has changed, so the caller can simply stop.
    if (playerData.Coins < Coins) return false;
    playerData.Coins -= Coins;
    setLabel(tCoin, playerData.Coins);
    return true;
}

void MenuManager::PurchaseSucess(int Coins) { (void)CreditReward(Coins); }

// The balance and its label change before the save and stay changed whatever Batch returns. The
// writes of `alongside`, if one is given, run in the same Batch just ahead of the player record,
// and the result of the Batch goes to the caller.
bool MenuManager::CreditReward(int coins, const std::function<void()>& alongside) {
    addSaturating(playerData.Coins, coins);
    setLabel(tCoin, playerData.Coins);
    return PlayerConfig::Batch([&] {
        if (alongside) alongside();
        PlayerConfig::SetPlayerData(playerData);
    });
}

void MenuManager::StartGame() {
    buttonSound();
    // The save must come before the load, since playerData may hold a hero choice, settings or
    // spending that no earlier save has written.
    PlayerConfig::SetPlayerData(playerData);
    eng::SceneManager::loadScene("Game");
}

void MenuManager::BtnOpenURL(const std::string& url) {
    if (eng::openUrl(url) != eng::UrlResult::Opened) eng::log::warn("the address {} could not be opened", url);
}

// --- sliding screens and pop-ups ---

void MenuManager::MoveAnimation(eng::Transform& trans, AnimPos pos, bool InScreen, float eTime, float Value) {
    // Only vertical moves exist. The check also covers a screen on its way out, for which `pos`
    // has no other effect: its target is `Value` alone.
    if (pos != AnimPos::Top && pos != AnimPos::Bottom) return;
    const float start = pos == AnimPos::Bottom ? -kOffScreen : kOffScreen;
    // A screen coming in is placed at its start height before it is activated, so it does not
    // appear first at its old position. One going out starts from wherever it stands.
    if (InScreen) {
        trans.setLocalPosition({0.0f, start, 0.0f});
        if (!trans.gameObject().activeSelf()) trans.gameObject().setActive(true);
    }
    eng::Tween::moveLocalY(trans, Value, eTime).setEase(eng::Ease::InBack);
}

void MenuManager::ScaleAnimation(eng::Transform& trans, float eTime, float Value, bool InScreen) {
    const float seconds = eTime * 0.5f;
    if (InScreen) {
        trans.setLocalScale(glm::vec3(0.0f));
        if (!trans.gameObject().activeSelf()) trans.gameObject().setActive(true);
    }
    eng::Tween t = eng::Tween::scale(trans, Value, seconds).setEase(eng::Ease::OutBack);
    // The delay equals kMoveSeconds, the length of the veil's fade-in, so a pop-up starts to grow
    // as the veil reaches its full dimming.
    if (InScreen) t.setDelay(0.5f);
}

// The outgoing screen ends at `outTo`, the incoming one at the centre, y 0. Either may be missing,
// and the other still moves.
void MenuManager::slide(const eng::Ref<eng::GameObject>& out, AnimPos outPos, float outTo,
                        const eng::Ref<eng::GameObject>& in, AnimPos inPos) {
    if (out) MoveAnimation(out->transform(), outPos, false, kMoveSeconds, outTo);
    if (in) MoveAnimation(in->transform(), inPos, true, kMoveSeconds, 0.0f);
}

void MenuManager::openPopup(const eng::Ref<eng::GameObject>& screen, const eng::Ref<eng::ui::Image>& dim) {
    if (dim) {
        // The veil catches every tap while it is up, so it is shown only while a
        // pop-up is; a fade-out still running would hide it under the new pop-up.
        eng::Tween::killTweensOf(*dim);
        dim->gameObject().setActive(true);
        eng::Tween::fade(*dim, kDimAlpha, kMoveSeconds);
    }
    if (screen) ScaleAnimation(screen->transform(), 1.0f, 1.0f, true);
}

void MenuManager::closePopup(const eng::Ref<eng::GameObject>& screen, const eng::Ref<eng::ui::Image>& dim) {
    if (screen) ScaleAnimation(screen->transform(), 1.0f, 0.0f, false);
    if (!dim) return;
    // Faded out, the veil would still swallow every tap on the screen behind it.
    const eng::Ref<eng::GameObject> veil = dim->gameObject();
    eng::Tween::killTweensOf(*dim);
    // The shrinking takes 0.5 s and the fade waits as long, so the veil goes inactive about 1 s
    // after the tap. The callback runs that much later and therefore tests its reference first.
    eng::Tween::fade(*dim, 0.0f, kMoveSeconds).setDelay(kMoveSeconds).onComplete([veil] {
        if (veil) veil->setActive(false);
    });
}

// --- navigation ---

void MenuManager::BtnPlay() {
    setShown(PlayerBtnEffect, true);
    buttonSound();
    // The home screen drops to -1500 while the level screen comes down from +1500; BtnBackLevel
    // runs the same paths backwards.
    slide(HomeScreen, AnimPos::Bottom, -kOffScreen, LevelScreen, AnimPos::Top);
    SetLevels();
}

void MenuManager::BtnBackLevel() {
    buttonSound();
    slide(LevelScreen, AnimPos::Top, kOffScreen, HomeScreen, AnimPos::Bottom);
}

void MenuManager::openFromHome(const eng::Ref<eng::GameObject>& screen) {
    buttonSound();
    slide(HomeScreen, AnimPos::Bottom, -kOffScreen, screen, AnimPos::Top);
}

void MenuManager::backToHome(const eng::Ref<eng::GameObject>& screen) {
    buttonSound();
    slide(screen, AnimPos::Top, kOffScreen, HomeScreen, AnimPos::Bottom);
}

void MenuManager::BtnSetting() { openFromHome(SettingScreen); }
void MenuManager::BtnBackSetting() { backToHome(SettingScreen); }
void MenuManager::BtnWeapons() { openFromHome(WeaponScreen); }
void MenuManager::BtnBackWeapons() { backToHome(WeaponScreen); }
void MenuManager::RefreshNotiIcon() {
    // Each question is tested before it is called, because calling an empty std::function throws.
    // A question not yet set counts as no reward waiting.
    const bool waits = (missionRewardWaits && missionRewardWaits()) || (achievementRewardWaits && achievementRewardWaits());
    setShown(NotiIcon, waits);
}

void MenuManager::BtnChallenges() { openFromHome(ChallengeScreen); }
void MenuManager::BtnBackChallenges() { backToHome(ChallengeScreen); }
void MenuManager::BtnAchievement() { openFromHome(AchievementScreen); }
void MenuManager::BtnBackAchievement() { backToHome(AchievementScreen); }
void MenuManager::BtnMission() { openFromHome(MissionScreen); }
void MenuManager::BtnBackMission() { backToHome(MissionScreen); }
void MenuManager::BtnStore() { openFromHome(StoreScreen); }
void MenuManager::BtnBackStore() { backToHome(StoreScreen); }

void MenuManager::BtnDayLevel(std::string_view buttonName) {
    buttonSound();
    int day = -1;
    const char* end = buttonName.data() + buttonName.size();
    const auto [at, error] = std::from_chars(buttonName.data(), end, day);
    // The whole name must be a number: "3" is day 3, "3a" stops short of the end, and "-1" parses
    // but is refused by the sign check. An empty name fails in from_chars.
    if (error != std::errc{} || at != end || day < 0) {
        eng::log::warn("a day button named '{}' names no day", buttonName);
        return;
    }
    // SetLevels only changes the look of a locked day, so the lock is enforced here.
    if (day > playerData.CurrentLevel) return;
    SelectedLevel = day;
    setLabel(tCurrentLevel, "Day\n" + std::to_string(day + 1));
    slide(LevelScreen, AnimPos::Top, kOffScreen, WeaponScreen, AnimPos::Bottom);
}

bool MenuManager::HandleBack() {
    // A pop-up counts as open while it shows and has not shrunk to nothing.
    const auto open = [](const eng::Ref<eng::GameObject>& p) {
        // closePopup shrinks a pop-up to scale 0 but leaves it active, so being active does not
        // prove that it is open.
        return p && p->activeInHierarchy() && p->transform().localScale().x > 0.0f;
    };
    // Pop-ups are asked before screens because they lie over them: one press closes the dialog and
    // leaves the screen behind it in place.
    if (open(UnlockPlayerScreen)) {
        BtnCancelStorePlayer();
        return true;
    }
    if (open(StatisticsScreen)) {
        BtnBackStatistics();
        return true;
    }
    if (open(ExperienceScreen)) {
        BtnBackExperience();
        return true;
    }
    // The screen that is in view (or coming in), nearest the canvas centre.
    const auto inView = [](const eng::Ref<eng::GameObject>& screen) {
        // Screens that slid away stay active at 1500 above or below, so the height decides. The
        // limit is 750: a screen at 0 is in view, one resting at -1500 is not.
        return screen && screen->activeInHierarchy() && std::abs(screen->transform().localPosition().y) < kOffScreen * 0.5f;
    };
    if (inView(LevelScreen)) {
        BtnBackLevel();
        return true;
    }
    const std::pair<const eng::Ref<eng::GameObject>*, void (MenuManager::*)()> screens[] = {
        {&WeaponScreen, &MenuManager::BtnBackWeapons},     {&SettingScreen, &MenuManager::BtnBackSetting},
        {&ChallengeScreen, &MenuManager::BtnBackChallenges}, {&MissionScreen, &MenuManager::BtnBackMission},
        {&AchievementScreen, &MenuManager::BtnBackAchievement}, {&StoreScreen, &MenuManager::BtnBackStore},
    };
    // The first screen in view is sent back and the search ends, so one press runs one handler.
    for (const auto& [screen, back] : screens)
        if (inView(*screen)) {
            (this->*back)();
            return true;
        }
    // On the home screen the news panel goes last.
    if (NewGameScreen && NewGameScreen->activeInHierarchy()) {
        NewGameScreen->setActive(false);
        return true;
    }
    return false;
}

// --- pop-ups ---

void MenuManager::BtnStatistics() {
    buttonSound();
    openPopup(StatisticsScreen, StatBG);
}

void MenuManager::BtnBackStatistics() {
    buttonSound();
    closePopup(StatisticsScreen, StatBG);
}

void MenuManager::BtnExperience() {
    buttonSound();
    openPopup(ExperienceScreen, ExBG);
}

void MenuManager::BtnBackExperience() {
    buttonSound();
    closePopup(ExperienceScreen, ExBG);
}

void MenuManager::BtnCancelStorePlayer() {
    buttonSound();
    closePopup(UnlockPlayerScreen, UPBG);
}

// --- heroes ---

void MenuManager::BtnChangePlayer(int Pn) {
    buttonSound();
    if (Pn < 0 || Pn > 2) return;
    // The dialog for a locked hero returns before CurrentPlayer is touched, so cancelling it keeps
    // the old hero. Hero 0 has no lock.
    if (Pn == 1 && !playerData.IsMirova) {
        StorePlayer = 1;
        setLabel(tStorePlayer, kUnlockMirova);
        setLabel(tPlayerLevel, MirrovaLevel);
        setLabel(tPlayerCoin, playerData.MirovaCoin);
        openPopup(UnlockPlayerScreen, UPBG);
        return;
    }
    if (Pn == 2 && !playerData.IsTarsel) {
        StorePlayer = 2;
        setLabel(tStorePlayer, kUnlockTarsel);
        setLabel(tPlayerLevel, TarselLevel);
        setLabel(tPlayerCoin, playerData.TarselCoin);
        openPopup(UnlockPlayerScreen, UPBG);
        return;
    }
    // The old figure is hidden while CurrentPlayer still names it. Choosing the same hero again
    // hides and then shows the one figure, so it ends up visible.
    setShown(Players[heroIndex(playerData.CurrentPlayer)], false);
    playerData.CurrentPlayer = Pn;
    setShown(Players[Pn], true);
}

void MenuManager::BtnUnlockPlayer() {
    buttonSound();
    const int hero = StorePlayer;
    if (hero != 1 && hero != 2) return;
    // The level is checked before the coins, and reaching it is enough: level 10 opens Mirova,
    // level 19 does not yet open Tarsel.
    if (playerData.ExperienceLevel < (hero == 1 ? MirrovaLevel : TarselLevel)) return;
    if (tExperienceLevel)
        if (eng::Transform* parent = tExperienceLevel->transform().parent()) parent->gameObject().setActive(false);
    const int price = hero == 1 ? playerData.MirovaCoin : playerData.TarselCoin;
    // Too few coins lead to the coin screen with the dialog closed; no coin is taken and the hero
    // stays locked.
    if (playerData.Coins < price) {
        BtnStore();
        BtnCancelStorePlayer();
        return;
    }
    playerData.Coins -= price;
    setLabel(tCoin, playerData.Coins);
    if (hero == 1) {
        playerData.IsMirova = true;
        if (MirovaImage) MirovaImage->setColor(kWhite);
    } else {
        playerData.IsTarsel = true;
        if (TarselImage) TarselImage->setColor(kWhite);
    }
    // The owned flag has to be set by now, or BtnChangePlayer would open the unlock dialog again
    // instead of selecting the hero. The save follows it so that price, flag and selection are
    // stored together.
    BtnChangePlayer(hero);
    PlayerConfig::SetPlayerData(playerData);
    StorePlayer = 0;
    BtnCancelStorePlayer();
}

// --- settings ---

void MenuManager::showMusic() { showSwitch(MusicBase, playerData.IsMusic); }
void MenuManager::showSound() { showSwitch(SoundBase, playerData.IsSound); }

void MenuManager::BtnSettingMusic() {
    buttonSound();
    // The new value stays in playerData until some later step saves the record; this handler does
    // not write it.
    playerData.IsMusic = !playerData.IsMusic;
    if (SoundManager::Instance) SoundManager::Instance->BackGroundMusic(playerData.IsMusic);
    showMusic();
}

void MenuManager::BtnSettingSound() {
    buttonSound();
    playerData.IsSound = !playerData.IsSound;
    setButtonVolume(playerData.IsSound);
    showSound();
}

// --- the weapon screen ---

void MenuManager::hideRefillPanel() {
    // Callers that need the price must use it before this call, as BtnRefillAll does.
    RefillArrowCoins = 0;
    setLabel(tRefillAllCoins, 0);
    if (tRefillAllCoins)
        if (eng::Transform* panel = tRefillAllCoins->transform().parent()) panel->gameObject().setActive(false);
}

void MenuManager::SetArrowStoreScreen() {
    // The total has to start from 0 here, or a second call would add the rows' prices to the old
    // sum.
    hideRefillPanel();
    // The price sums over the rows set up; each shows the panel while something is missing.
    std::vector<eng::Component*> shown;
    for (const auto& row : arrowStores) {
        // A row opens when the experience level reaches its MaxLevel: 5 is skipped at level 4 and
        // set up at level 5. Skipped rows add nothing to the refill price.
        if (!row || !row->arrowView || row->arrowView->data.MaxLevel > playerData.ExperienceLevel) continue;
        row->SetArrowStore();
        shown.push_back(row.get());
    }
    // Entry k of ArrowStorePos holds k + 1 slots, so three open rows fit entry 2.
    placeRows(shown, ArrowStorePos);
}

void MenuManager::SetTrapStoreScreen() {
    std::vector<eng::Component*> shown;
    for (const auto& row : trapStores) {
        if (!row || !row->trapView || row->trapView->data.MaxLevel > playerData.ExperienceLevel) continue;
        row->SetArrowStore();
        shown.push_back(row.get());
    }
    placeRows(shown, TrapStorePos);
    // Before the first trap opens the panel says when it will, rather than stand empty.
    if (TrapStore) showChild(TrapStore->transform(), "NoTrapsYet", shown.empty());
}

void MenuManager::selectTab(const eng::Ref<eng::GameObject>& panel, const eng::Ref<eng::ui::Image>& tab) {
    buttonSound();
    // Tabs and panels are matched by object identity, and each loop goes over all three, so no
    // earlier choice has to be remembered.
    for (const auto* t : {&ArrowBtn, &BowBtn, &TrapBtn})
        if (*t) (*t)->setColor(t->get() == tab.get() ? ActiveBtnSprite : DisableBtnSprite);
    for (const auto* p : {&ArrowStore, &BowStore, &TrapStore}) setShown(*p, p->get() == panel.get());
}

void MenuManager::BtnArrowStore() { selectTab(ArrowStore, ArrowBtn); }

void MenuManager::BtnBowStore() {
    selectTab(BowStore, BowBtn);
    // When the profile names no bow of the list, the panel keeps what it showed before.
    if (const BowData* bow = currentBow()) SetSelectedData(*bow);
}

void MenuManager::BtnTrapStore() { selectTab(TrapStore, TrapBtn); }

void MenuManager::BtnRefillAll() {
    buttonSound();
    if (playerData.Coins < RefillArrowCoins) return;
    // The price is taken before hideRefillPanel sets it to 0; the other way round the refill would
    // cost nothing.
    playerData.Coins -= RefillArrowCoins;
    setLabel(tCoin, playerData.Coins);
    hideRefillPanel();
    // Only rows that are switched on are refilled, and they are not charged for here, since the
    // one sum above has paid for them.
    for (const auto& row : arrowStores)
        if (row && row->gameObject().activeSelf()) row->RefillArrows();
}

}  // namespace game
