/*
 * Plays the campaign as a person would, by feeding pointer events to the real menu and battle
 * scenes until a battle limit, a won last day or a stall ends the run. Each turn of the loop in
 * playCampaign runs one engine frame, lets either the battle watch or the menu player look at the
 * result, then releases one queued finger event for the next frame. The menu player decides only
 * while the finger is idle, so each decision sees the effect of the one before. Profile snapshots
 * at battle ends and battle starts are compared to report what the menu bought.
 */
#include "game/autoplay/Campaign.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/GameManager.h"
#include "game/challenge/ChallengeManager.h"
#include "game/design/Design.h"
#include "game/menu/AchievementList.h"
#include "game/menu/BowView.h"
#include "game/menu/ChallengeList.h"
#include "game/menu/MenuManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/store/ArrowStore.h"
#include "game/store/TrapStore.h"

namespace game {

namespace {

// Game seconds given to a tap that slides a screen or opens a pop-up (the
// slides take half a second after a short delay), and frames to a store tap.
constexpr float kSettleSeconds = 1.2f;
constexpr int kStoreTapFrames = 3;
// Frames a drag takes, and frames it rests before the finger lifts (so that
// the scroll does not coast on).
constexpr int kDragFrames = 12;
constexpr int kDragRestFrames = 6;
// Frames the results are left to show before the bot leaves them.
constexpr int kResultsFrames = 60;
// Normal-arrow refills kept in hand before coins go on bows, heroes, special
// arrows and traps.
constexpr int kReserveRefills = 2;
// Special arrows of each kind and traps of each kind the bot stocks when it can spare the coins.
constexpr int kSpecialStock = 3;
// Coins a bow or a hero leaves for special arrows besides the refills: the day
// after a purchase is no weaker for it.
constexpr int kSpecialReserve = 200;
constexpr int kTrapStock = 1;

eng::ui::ScreenRect boundsOf(const eng::GameObject& go) { return eng::ui::screenBounds(eng::ui::placementOf(go)); }

// Shown to a player: active, of some size and with its centre on the screen.
bool shown(const eng::GameObject* go) {
    // A null object counts as not shown, so callers can pass the result of a failed lookup
    // straight in. The centre test matters for screens that slide: one parked beyond the edge may
    // still be active, yet a tap at its centre would land outside the display.
    if (!go || !go->activeInHierarchy()) return false;
    const eng::ui::ScreenRect r = boundsOf(*go);
    const glm::vec2 c = r.center();
    return r.size().x > 1.0f && r.size().y > 1.0f && c.x >= 0.0f && c.y >= 0.0f &&
           c.x <= static_cast<float>(eng::Screen::width) && c.y <= static_cast<float>(eng::Screen::height);
}

eng::GameObject* childNamed(eng::GameObject* root, const char* name) {
    // Null in gives null out, so lookups can be chained, as missions does with a row and then the
    // button inside it.
    if (!root) return nullptr;
    eng::Transform* t = root->transform().findDeep(name);
    return t ? &t->gameObject() : nullptr;
}

// The first object named `name` that shows, anywhere in the scene (a pop-up's close button).
eng::GameObject* shownNamed(eng::Scene& scene, const char* name) {
    // The walk is depth first and does not enter an inactive branch, since nothing below it can
    // show. An object that has the name but fails shown does not end the search: its children and
    // the later branches are still tried. The lambda sits in a std::function because it has to
    // call itself.
    eng::GameObject* found = nullptr;
    const std::function<void(eng::Transform&)> walk = [&](eng::Transform& t) {
        if (found || !t.gameObject().activeInHierarchy()) return;
        if (t.gameObject().name() == name && shown(&t.gameObject())) {
            found = &t.gameObject();
            return;
        }
        for (eng::Transform* c : t.children()) walk(*c);
    };
    for (eng::GameObject* root : scene.roots()) walk(root->transform());
    return found;
}

// The finger: taps and drags become pointer events, one per frame, and a
// wait after each for what it set moving.
class Finger {
public:
    // Busy lasts until the queue is empty and the wait has run out. playCampaign relies on this to
    // hold back the next decision while a screen is still moving.
    [[nodiscard]] bool busy() const { return !events_.empty() || wait_ > 0; }
    [[nodiscard]] const std::string& last() const { return last_; }

    void step() {
        // The wait starts to count only after the last event has been handed over, so a tap with a
        // wait of 72 keeps the finger busy for 2 + 72 steps.
        if (!events_.empty()) {
            eng::Input::queue(events_.front());
            events_.pop_front();
            return;
        }
        if (wait_ > 0) --wait_;
    }

    void tap(const eng::GameObject& button, int waitFrames, std::string what) {
        // The position is fixed here and not looked up again when the events go out, so the button
        // should be at rest when this is called. Down and up are separate events and therefore
        // reach the engine in different frames.
        const glm::vec2 at = boundsOf(button).center();
        push(eng::PointerEvent::Type::Down, at);
        push(eng::PointerEvent::Type::Up, at);
        wait_ = waitFrames;
        last_ = "tap " + std::move(what);
    }

    void drag(glm::vec2 from, glm::vec2 to, int waitFrames, std::string what) {
        // A drag takes 20 frames: one down, 12 moves, 6 moves on the spot and one up. The twelfth
        // move has the factor 12/12 and so lands exactly on the end point, which the resting moves
        // then repeat.
        push(eng::PointerEvent::Type::Down, from);
        for (int i = 1; i <= kDragFrames; ++i)
            push(eng::PointerEvent::Type::Move, from + (to - from) * (static_cast<float>(i) / kDragFrames));
        for (int i = 0; i < kDragRestFrames; ++i) push(eng::PointerEvent::Type::Move, to);
        push(eng::PointerEvent::Type::Up, to);
        wait_ = waitFrames;
        // The leading word is more than report text: the list handlers test last() for "drag" to
        // tell a scroll from a real tap.
        last_ = "drag " + std::move(what);
    }

private:
    void push(eng::PointerEvent::Type type, glm::vec2 at) {
        events_.push_back({.type = type, .fingerId = eng::Input::kMouse, .position = at});
    }
    std::deque<eng::PointerEvent> events_;
    int wait_ = 0;
    std::string last_ = "nothing yet";
};

// Drags the scroll window `window` so that `item` comes into its middle; false when it is inside already.
bool scrollTo(Finger& finger, const eng::GameObject& window, const eng::GameObject& item, bool horizontal,
              int settleFrames, const std::string& what) {
    const eng::ui::ScreenRect w = boundsOf(window);
    const eng::ui::ScreenRect it = boundsOf(item);
    const int axis = horizontal ? 0 : 1;
    // One pixel of slack on either edge keeps rounding in the layout from causing another drag for
    // an item that already fits.
    if (it.min[axis] >= w.min[axis] - 1.0f && it.max[axis] <= w.max[axis] + 1.0f) return false;
    const float off = w.center()[axis] - it.center()[axis];
    const float reach = 0.4f * w.size()[axis];
    // One drag moves at most 40% of the window. In a window 500 high with the item 300 from the
    // centre, the move is cut to 200, from 100 on one side of the centre to 100 on the other, so
    // both ends stay inside the window. A farther item needs several calls; each returns true, and
    // the caller comes back once the finger is idle.
    const float move = std::clamp(off, -reach, reach);
    glm::vec2 from = w.center();
    glm::vec2 to = w.center();
    from[axis] -= move / 2.0f;
    to[axis] += move / 2.0f;
    finger.drag(from, to, settleFrames, what);
    return true;
}

// The menu's part of the bot: one look at the menu and at most one action.
class MenuPlayer {
public:
    // The finger is held by reference and must outlive this object. One MenuPlayer serves the
    // whole campaign, which is what lets the count of challenge tries last from one menu visit to
    // the next.
    MenuPlayer(Finger& finger, int settleFrames) : finger_(finger), settle_(settleFrames) {}

    // Where the bot stands, for the watchdog's report.
    [[nodiscard]] std::string where(const MenuManager& m) const {
        // The first entry that shows gives the name, so order decides when two show at once: the
        // unlock dialog comes before the screens it may lie over, and the home screen is last.
        const std::pair<const eng::GameObject*, const char*> screens[] = {
            {m.UnlockPlayerScreen.get(), "the hero unlock dialog"}, {m.WeaponScreen.get(), "the weapon screen"},
            {m.LevelScreen.get(), "the day screen"},                {m.StoreScreen.get(), "the coin screen"},
            {m.MissionScreen.get(), "the mission screen"},          {m.AchievementScreen.get(), "the trophy screen"},
            {m.ChallengeScreen.get(), "the challenge screen"},      {m.NewGameScreen.get(), "the news panel"},
            {m.HomeScreen.get(), "the home screen"}};
        for (const auto& [go, name] : screens)
            if (shown(go)) return name;
        return "no screen the bot knows";
    }

    // Rewards claimed since the last call.
    std::pair<int, int> takeClaims() {
        // Reading also clears the counts. playCampaign calls this as a battle opens, so each
        // battle is credited with the claims tapped since the previous one opened. A claim is
        // counted when it is tapped, not when the reward is seen to arrive.
        const std::pair<int, int> c{missionsClaimed_, achievementsClaimed_};
        missionsClaimed_ = achievementsClaimed_ = 0;
        return c;
    }

    void step(MenuManager& m) {
        if (visit_.get() != &m) {
            // A new visit of the menu: its rewards and challenges are looked at again.
            visit_ = eng::Ref<MenuManager>(&m);
            // These flags allow one look per visit. Without them a marker that stays lit after the
            // claims would send the bot from the home screen to the missions and back without end.
            // tries_ is left alone here on purpose of its limit, which spans visits.
            missionsSeen_ = achievementsSeen_ = challengesSeen_ = false;
        }
        // What pops up over the menu first: an advertisement, the news panel.
        if (eng::GameObject* close = shownNamed(m.scene(), "BtnCloseAd")) {
            finger_.tap(*close, settle_, "BtnCloseAd");
            return;
        }
        if (shown(m.NewGameScreen.get())) {
            tapNamed(m.NewGameScreen.get(), "BtnGo", settle_);
            return;
        }
        if (shown(m.MissionScreen.get())) return missions(m);
        if (shown(m.AchievementScreen.get())) return achievements(m);
        if (shown(m.ChallengeScreen.get())) return challenges(m);
        if (shown(m.UnlockPlayerScreen.get())) {
            // The dialog is confirmed only if the hero it offers still passes canUnlock; with no
            // hero set (0) or too few coins it is closed instead.
            const int hero = m.storePlayer();
            const bool go = hero != 0 && canUnlock(m, hero);
            tapNamed(m.UnlockPlayerScreen.get(), go ? "BtnUnlockPlayer" : "BtnClose", settle_);
            return;
        }
        if (shown(m.WeaponScreen.get())) return weapons(m);
        // Reached only when the weapon screen is not showing, so the next time it opens shopping
        // starts again at the bows and not at the step where the last visit ended.
        weaponStep_ = WeaponStep::Bow;
        if (shown(m.LevelScreen.get())) return chooseDay(m);
        if (shown(m.HomeScreen.get())) {
            // Heroes come before rewards, challenges and the next day. canUnlock is asked before
            // the tap, so the unlock dialog is not opened for a hero that would be refused there.
            for (int hero : {1, 2})
                if (canUnlock(m, hero)) {
                    tapNamed(m.HomeScreen.get(), hero == 1 ? "BtnHero1" : "BtnHero2", settle_);
                    return;
                }
            // The marker on the missions button: a mission or an achievement reward waits.
            if (shown(m.NotiIcon.get()) && !missionsSeen_) {
                // Set before the tap, so even a tap without effect is not repeated during this
                // visit and the bot goes on to the next choice.
                missionsSeen_ = true;
                return tapNamed(m.HomeScreen.get(), "BtnMission", settle_);
            }
            if (shown(m.NotiIcon.get()) && !achievementsSeen_) {
                achievementsSeen_ = true;
                return tapNamed(m.HomeScreen.get(), "BtnAchievement", settle_);
            }
            if (!challengesSeen_ && challengeToPlay(m) >= 0) {
                challengesSeen_ = true;
                return tapNamed(m.HomeScreen.get(), "BtnChallenges", settle_);
            }
            tapNamed(m.HomeScreen.get(), "BtnPlay", settle_);
            return;
        }
        // Any other screen (the coin screen after a hero too dear): back home.
        for (const auto& screen : {m.StoreScreen, m.SettingScreen, m.ChallengeScreen, m.MissionScreen,
                                   m.AchievementScreen})
            if (shown(screen.get())) {
                tapNamed(screen.get(), "BtnBack", settle_);
                return;
            }
    }

private:
    enum class WeaponStep { Bow, Arrows, Special, Traps, Start };

    // Tries at a challenge before the bot leaves it for good.
    static constexpr int kChallengeTries = 2;

    // The first challenge not won yet that the bot is strong enough for: it has
    // opened the day at the challenge's share of the campaign. -1 for none.
    int challengeToPlay(const MenuManager& m) const {
        const int days = static_cast<int>(m.DayLevels.size());
        const int count = static_cast<int>(m.Challenges.size());
        // Read from the stored profile at each call, so a challenge won since the last visit drops
        // out. An index past the end of IsCompleted counts as not won.
        const ChallengesData won = PlayerConfig::GetChallengesData();
        for (int c = 0; c < count; ++c) {
            const bool done = c < static_cast<int>(won.IsCompleted.size()) && won.IsCompleted[static_cast<std::size_t>(c)];
            const auto tried = tries_.find(c);
            if (done || (tried != tries_.end() && tried->second >= kChallengeTries)) continue;
            // Dividing by count + 1 spreads the challenges evenly and places the last one before
            // the end of the campaign. With 30 days and 5 challenges the first needs CurrentLevel
            // 5 (1 * 30 / 6) and the fifth needs 25. CurrentLevel counts from zero, so 5 means
            // that the sixth day is open.
            if (m.playerData.CurrentLevel >= (c + 1) * days / (count + 1)) return c;
        }
        return -1;
    }

    // Brings `item` into the list window of `screen` and taps it; false when it is not there.
    bool tapInList(eng::GameObject* screen, eng::GameObject* item, const std::string& what) {
        // True means that the finger was given something to do, either a scroll or the tap itself.
        // After a scroll the caller must return and try again on a later step; callers that count
        // taps look at finger_.last() to tell the two apart.
        if (!item || !item->activeInHierarchy()) return false;
        eng::GameObject* window = childNamed(screen, "ListScroll");
        if (window && scrollTo(finger_, *window, *item, false, settle_, "the list")) return true;
        finger_.tap(*item, kStoreTapFrames * 4, what);
        return true;
    }

    void missions(MenuManager& m) {
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* row = childNamed(m.MissionScreen.get(), ("Mission" + std::to_string(i)).c_str());
            eng::GameObject* claim = childNamed(row, "UnlockBtn");
            // One claim per call: the rows are searched afresh after the wait, when the tapped
            // button has had 12 frames to change. With no claim button showing in the three rows,
            // the bot goes back.
            if (shown(claim)) {
                finger_.tap(*claim, kStoreTapFrames * 4, "mission " + std::to_string(i + 1) + " claim");
                ++missionsClaimed_;
                return;
            }
        }
        tapNamed(m.MissionScreen.get(), "BtnBack", settle_);
    }

    void achievements(MenuManager& m) {
        if (eng::Transform* list = m.AchiementParent.get())
            for (eng::Transform* entry : list->children()) {
                const auto* view = entry->gameObject().getComponent<AchiementView>();
                if (!view || !view->canTap()) continue;
                if (tapInList(m.AchievementScreen.get(), view->LockBtn.get(), entry->gameObject().name() + " claim")) {
                    // A drag only brought the entry into view; counting it would record one reward
                    // twice, once for the scroll and once for the tap that follows.
                    if (!finger_.last().starts_with("drag")) ++achievementsClaimed_;
                    return;
                }
            }
        tapNamed(m.AchievementScreen.get(), "BtnBack", settle_);
    }

    void challenges(MenuManager& m) {
        // Asked again on each step, not remembered from the home screen. When the tries at one
        // challenge are used up, the next call moves on to another or returns -1, which leads to
        // the back button, so a PLAY button that does not respond cannot hold the bot here.
        const int want = challengeToPlay(m);
        if (eng::Transform* list = m.ChallengeParent.get(); list && want >= 0)
            for (eng::Transform* entry : list->children()) {
                const auto* view = entry->gameObject().getComponent<ChallengeView>();
                if (!view || view->data().ChallengeID != want) continue;
                if (tapInList(m.ChallengeScreen.get(), view->PlayBtn.get(), "challenge " + std::to_string(want + 1))) {
                    if (!finger_.last().starts_with("drag")) ++tries_[want];
                    return;
                }
            }
        tapNamed(m.ChallengeScreen.get(), "BtnBack", settle_);
    }

    static int refillPrice(const MenuManager& m) {
        // The price of filling an empty quiver: with room for 40 arrows at 2 coins each it is 80.
        // Holding back two refills then leaves 340 of 500 coins to spare. Without a current bow
        // the refill costs 0 and all coins are spare; with few coins the spare amount is negative,
        // which fails the price tests below.
        const BowData* bow = m.currentBow();
        return (bow ? bow->NormalArrowMax : 0) * Design::get().arrows.front().Coins;
    }
    // Coins that may go on more than normal arrows.
    static int spare(const MenuManager& m) { return m.playerData.Coins - kReserveRefills * refillPrice(m); }

    // What the bot saves for: the cheapest bow open at its level that it does
    // not own, or a hero it may unlock; 0 when there is none.
    static int savingFor(const MenuManager& m) {
        const PlayerData& p = m.playerData;
        int goal = 0;
        const auto consider = [&](int price) {
            // Zero stands for no goal yet, so a price of zero or less is ignored and cannot be
            // mistaken for one.
            if (price > 0 && (goal == 0 || price < goal)) goal = price;
        };
        for (const auto& ref : m.Bows) {
            const BowView* view = ref.get();
            // The code compares MaxLevel as the lowest experience level at which the bow is open,
            // here and in bowToHold. Bows above the player's level are no savings goal yet.
            if (!view || p.ExperienceLevel < view->data.MaxLevel) continue;
            const auto id = static_cast<std::size_t>(view->data.BowID);
            if (id < p.weapon.BowPurchaseStatus.size() && !p.weapon.BowPurchaseStatus[id]) consider(view->data.Coins);
        }
        if (!p.IsMirova && p.ExperienceLevel >= MenuManager::mirovaLevel()) consider(p.MirovaCoin);
        if (!p.IsTarsel && p.ExperienceLevel >= MenuManager::tarselLevel()) consider(p.TarselCoin);
        return goal;
    }
    // Coins that may go on special arrows and traps: what is left over the savings.
    static int extras(const MenuManager& m) { return spare(m) - savingFor(m); }

    // A hero open at the player's level that it can pay for and still keep its refills.
    static bool canUnlock(const MenuManager& m, int hero) {
        const PlayerData& p = m.playerData;
        const bool owned = hero == 1 ? p.IsMirova : p.IsTarsel;
        const int level = hero == 1 ? MenuManager::mirovaLevel() : MenuManager::tarselLevel();
        const int price = hero == 1 ? p.MirovaCoin : p.TarselCoin;
        // With 1000 coins and a refill of 80 the spare amount is 840, and 640 after the reserve
        // for special arrows: a hero at 600 is bought and one at 700 is not. Hero 1 is Mirova; any
        // other number is treated as Tarsel.
        return !owned && p.ExperienceLevel >= level && spare(m) - kSpecialReserve >= price;
    }

    void tapNamed(eng::GameObject* root, const char* name, int waitFrames) {
        eng::GameObject* button = childNamed(root, name);
        // If the button is not showing, nothing is queued and the finger stays idle, so the menu
        // is looked at again on the next frame. A button that stays hidden is left to the stall
        // check in playCampaign.
        if (shown(button)) finger_.tap(*button, waitFrames, name);
    }

    void chooseDay(MenuManager& m) {
        const int days = static_cast<int>(m.DayLevels.size());
        if (days == 0) return;
        // Always the furthest day open. The clamp keeps the last day chosen when CurrentLevel has
        // reached the number of days, so a run with battles left replays it.
        const int day = std::clamp(m.playerData.CurrentLevel, 0, days - 1);
        eng::GameObject* button = m.DayLevels[static_cast<std::size_t>(day)].get();
        if (!button || !button->activeInHierarchy()) return;
        eng::Transform* grid = button->transform().parent();
        // The grid's parent is taken as the scroll window. If there is none, the button is tapped
        // where it stands.
        eng::Transform* window = grid ? grid->parent() : nullptr;
        if (window && scrollTo(finger_, window->gameObject(), *button, false, settle_, "the day grid")) return;
        finger_.tap(*button, settle_, "day " + std::to_string(day + 1));
    }

    // The best bow the bot would own: the dearest one open at its level that
    // it owns or can buy and still keep its refills.
    const BowView* bowToHold(const MenuManager& m) const {
        const PlayerData& p = m.playerData;
        const BowView* best = nullptr;
        for (const auto& ref : m.Bows) {
            const BowView* view = ref.get();
            if (!view || p.ExperienceLevel < view->data.MaxLevel) continue;
            const auto id = static_cast<std::size_t>(view->data.BowID);
            const bool owned = id < p.weapon.BowPurchaseStatus.size() && p.weapon.BowPurchaseStatus[id];
            // Only bows not yet owned face the coin test. That keeps the choice steady: once a bow
            // is bought, the fall in coins does not rule it out, and it stays wanted until it is
            // in hand.
            if (!owned && spare(m) - kSpecialReserve < view->data.Coins) continue;
            // The ranking goes by NormalArrowMax, not by price. On a tie the bow that comes first
            // in m.Bows is kept.
            if (!best || view->data.NormalArrowMax > best->data.NormalArrowMax) best = view;
        }
        return best;
    }

    void weapons(MenuManager& m) {
        const PlayerData& p = m.playerData;
        eng::GameObject* screen = m.WeaponScreen.get();
        const auto& arrows = Design::get().arrows;
        // Each case either queues one action and returns, or moves weaponStep_ forward and calls
        // this method again to look at the next step at once. Steps only advance, so the recursion
        // ends at Start. Bows come first because the bow in hand sets the refill price, on which
        // the later spending limits depend.
        switch (weaponStep_) {
            case WeaponStep::Bow: {
                const BowView* want = bowToHold(m);
                // The result of a tap is read back here: the step ends when the wanted bow is the
                // current one, or when no bow qualifies.
                if (!want || want->data.BowID == p.weapon.CurrentBow) {
                    weaponStep_ = WeaponStep::Arrows;
                    return weapons(m);
                }
                if (!shown(m.BowStore.get())) return tapNamed(screen, "BowBtn", kStoreTapFrames);
                const eng::GameObject& entry = want->gameObject();
                eng::GameObject* window = childNamed(m.BowStore.get(), "BowScroll");
                if (window && scrollTo(finger_, *window, entry, true, settle_, "the bow list")) return;
                finger_.tap(entry, kStoreTapFrames, want->data.Name);
                return;
            }
            case WeaponStep::Arrows: {
                if (!shown(m.ArrowStore.get())) return tapNamed(screen, "ArrowBtn", kStoreTapFrames);
                // The row's count as it shows ("12/40"): it holds the capacity it was last laid out with.
                const ArrowStore* normal = m.arrowStores.empty() ? nullptr : m.arrowStores.front().get();
                // Tested against all the coins, not the spare ones, since the reserve exists for
                // these very arrows. One purchase is tapped per call until the row is full or the
                // coins fall below the price.
                if (normal && normal->currentArrow() < normal->maxArrow() && p.Coins >= arrows.front().Coins)
                    return buyRow(m.arrowStores.front().get());
                weaponStep_ = WeaponStep::Special;
                return weapons(m);
            }
            case WeaponStep::Special: {
                if (!shown(m.ArrowStore.get())) return tapNamed(screen, "ArrowBtn", kStoreTapFrames);
                // The blast first (crowds at the tower), then the rest in order.
                for (std::size_t id = 1; id < arrows.size() && id < m.arrowStores.size(); ++id) {
                    const ArrowData& kind = arrows[id];
                    const ArrowStore* row = m.arrowStores[id].get();
                    // A row with room for fewer than three is full at its own capacity: with a
                    // maximum of 2 the target is 2, otherwise the bot would keep tapping for a
                    // third. A row that is null is skipped below.
                    const int stock = std::min(kSpecialStock, row ? row->maxArrow() : 0);
                    if (p.ExperienceLevel < kind.MaxLevel || !row || row->currentArrow() >= stock) continue;
                    // Special arrows win the hard days: kept whatever the savings.
                    if (spare(m) < kind.Coins) continue;
                    return buyRow(m.arrowStores[id].get());
                }
                weaponStep_ = WeaponStep::Traps;
                return weapons(m);
            }
            case WeaponStep::Traps: {
                const auto& traps = Design::get().traps;
                for (std::size_t id = 1; id < traps.size() && id < m.trapStores.size(); ++id) {
                    const TrapsData& kind = traps[id];
                    if (p.ExperienceLevel < kind.MaxLevel || p.weapon.Traps[id] >= kTrapStock) continue;
                    // Unlike special arrows, traps must leave the savings whole. With 340 spare
                    // coins and a cheapest goal of 300, only 40 remain, and a trap at 50 is passed
                    // over. The trap tab is opened only after a trap has passed these tests.
                    if (extras(m) < kind.Coins) continue;
                    if (!shown(m.TrapStore.get())) return tapNamed(screen, "TrapBtn", kStoreTapFrames);
                    return buyRow(m.trapStores[id].get());
                }
                weaponStep_ = WeaponStep::Start;
                return weapons(m);
            }
            // The step stays at Start while the weapon screen shows, so the button is tapped again
            // if the first tap did not leave the screen.
            case WeaponStep::Start: tapNamed(screen, "BtnStartGame", settle_); return;
        }
    }

    void buyRow(eng::Behaviour* row) {
        eng::GameObject* buy = row ? childNamed(&row->gameObject(), "BtnBuy") : nullptr;
        if (shown(buy)) {
            finger_.tap(*buy, kStoreTapFrames, row->gameObject().name() + "/BtnBuy");
            return;
        }
        // A row that cannot be tapped: on with the next step rather than wait on it.
        weaponStep_ = static_cast<WeaponStep>(static_cast<int>(weaponStep_) + 1);
    }

    Finger& finger_;
    int settle_;
    WeaponStep weaponStep_ = WeaponStep::Bow;
    eng::Ref<MenuManager> visit_;
    bool missionsSeen_ = false, achievementsSeen_ = false, challengesSeen_ = false;
    std::map<int, int> tries_;  // taps on each challenge's PLAY
    int missionsClaimed_ = 0, achievementsClaimed_ = 0;
};

// What the menu bought between two stored player records.
MenuPurchases purchasesBetween(const PlayerData& before, const PlayerData& after) {
    MenuPurchases b;
    // Only net gains count: 10 arrows before and 25 after give 15, while a drop gives 0. The lists
    // in `before` are indexed by the sizes in `after` and must be at least as long.
    b.arrows = std::max(0, after.weapon.Arrows[0] - before.weapon.Arrows[0]);
    for (std::size_t id = 1; id < after.weapon.Arrows.size(); ++id)
        b.specialArrows += std::max(0, after.weapon.Arrows[id] - before.weapon.Arrows[id]);
    for (std::size_t id = 0; id < after.weapon.Traps.size(); ++id)
        b.traps += std::max(0, after.weapon.Traps[id] - before.weapon.Traps[id]);
    for (std::size_t id = 0; id < after.weapon.BowPurchaseStatus.size(); ++id)
        if (after.weapon.BowPurchaseStatus[id] && !before.weapon.BowPurchaseStatus[id]) b.bows.push_back(static_cast<int>(id));
    if (after.IsMirova && !before.IsMirova) b.heroes.push_back(1);
    if (after.IsTarsel && !before.IsTarsel) b.heroes.push_back(2);
    return b;
}

// The screens and dialogs that show, by name, for the watchdog's report.
std::string shownScreens(eng::Scene& scene) {
    std::string names;
    const std::function<void(eng::Transform&, int)> walk = [&](eng::Transform& t, int depth) {
        const std::string& name = t.gameObject().name();
        // Screens are recognised by the ending of their names. The walk covers the roots and three
        // levels below them, which keeps the report to large parts and spares it the buttons
        // deeper down.
        const bool screen = name.ends_with("Screen") || name.ends_with("Store") || name.ends_with("Btns") ||
                            name.ends_with("Btn");
        if (screen && shown(&t.gameObject())) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        if (depth < 3)
            for (eng::Transform* c : t.children()) walk(*c, depth + 1);
    };
    for (eng::GameObject* root : scene.roots()) walk(root->transform(), 0);
    return names.empty() ? "none" : names;
}

void drawProgress(std::ostream& err, int done, int total, const BattleReport& r) {
    constexpr int kWidth = 30;
    // Integer division rounds down: 7 of 90 battles fill 7 * 30 / 90 = 2 of the 30 places. The cap
    // holds the bar at full width if `done` passes `total`, since a negative count of dots would
    // become a huge string length.
    const int filled = total > 0 ? std::min(kWidth, done * kWidth / total) : kWidth;
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done;
    if (total > 0) err << "/" << total;
    // Day numbers count from zero and are shown from one; a challenge's number is printed as it
    // comes. The blanks at the end cover what a longer outcome left on the line, which is redrawn
    // in place after the carriage return.
    err << " battles; " << (r.challenge ? "challenge " : "day ") << r.number + (r.challenge ? 0 : 1) << " "
        << r.outcome << "   " << std::flush;
}

}  // namespace

int playCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err) {
    // Screen size, input and challenge mode are shared by the whole process and may hold values
    // from an earlier campaign. They are set before the first scene is built, because layout and
    // the shown test depend on the size.
    eng::Screen::width = options.width;
    eng::Screen::height = options.height;
    eng::Input::reset();
    MenuManager::IsChallengeMode = false;
    const int days = static_cast<int>(Design::get().levels.size());
    // With no limit given, the bot gets three battles per day of the campaign, so 30 days allow
    // 90. Challenges use up this allowance too.
    const int limit = options.battles > 0 ? options.battles : 3 * days;
    // Waits are given in game time and turned into frames, so they last as long at another frame
    // rate: at 1/60 s, 1.2 s is about 72 frames. Rounding up avoids a wait that is shorter than
    // the slide.
    const int settleFrames = static_cast<int>(std::ceil(kSettleSeconds / options.frameSeconds));
    const auto stallFrames = static_cast<std::int64_t>(options.stallSeconds / options.frameSeconds);

    eng::Engine engine({.seed = options.seed});
    const std::string start = eng::SceneManager::startScene();
    if (start.empty() || !eng::SceneManager::loadNow(start)) {
        err << "bowhold autoplay: the start-up scene cannot be built\n";
        return 1;
    }
    Finger finger;
    MenuPlayer menu(finger, settleFrames);
    std::optional<BattleWatch> watch;
    eng::Ref<GameManager> watchedDay;
    eng::Ref<ChallengeManager> watchedChallenge;
    bool reported = false;
    int afterResults = 0;
    int played = 0, won = 0;
    std::uint64_t battleSeed = options.seed;
    // Taken before the first frame, so the first battle's purchases cover the first visit to the
    // menu. Later it holds the profile as each battle left it.
    PlayerData lastEnd = PlayerConfig::GetPlayerData();
    MenuPurchases bought;
    std::int64_t frames = 0, lastProgress = 0;
    int code = 0;

    while (played < limit) {
        engine.frame(options.frameSeconds);
        ++frames;
        const std::string& scene = eng::SceneManager::activeSceneName();

        // A battle scene that has just opened: the bot goes in.
        const bool newDay = GameManager::Instance && GameManager::Instance.get() != watchedDay.get();
        const bool newChallenge = MenuManager::IsChallengeMode && ChallengeManager::Instance &&
                                  ChallengeManager::Instance.get() != watchedChallenge.get();
        if (newDay || newChallenge) {
            // Both are stored together, even if only one has changed, so a battle scene that has
            // both managers does not start a second watch on the next frame.
            watchedDay = GameManager::Instance;
            watchedChallenge = ChallengeManager::Instance;
            // The seed is raised before use: with campaign seed 1 the battles run with 2, 3, 4 and
            // so on, which gives each its own and makes the sequence repeatable.
            watch.emplace(engine.scene(), options.skill, ++battleSeed);
            reported = false;
            afterResults = 0;
            // The stall clock restarts only here and at the end of a battle. stallSeconds must
            // therefore be longer than the longest battle, and longer than the results and a full
            // menu visit together.
            lastProgress = frames;
            bought = purchasesBetween(lastEnd, PlayerConfig::GetPlayerData());
            std::tie(bought.missions, bought.achievements) = menu.takeClaims();
            if (options.onBattleStart) options.onBattleStart(watch->report(options.frameSeconds));
        }
        // While a watch exists the menu branch below is not entered, so it has to be dropped as
        // soon as its scene is gone.
        if (watch && watch->gone()) watch.reset();

        if (watch) {
            watch->frame();
            // The watch stays over while the results show; `reported` makes sure the battle is
            // counted and printed once.
            if (!reported && watch->over()) {
                reported = true;
                lastProgress = frames;
                const BattleReport r = watch->report(options.frameSeconds);
                ++played;
                if (r.outcome == "won") ++won;
                lastEnd = r.after;
                if (options.onBattleEnd) options.onBattleEnd(r);
                if (options.json) {
                    // An ordered object keeps the keys as they were added, so the battle's number
                    // leads the line and the purchases and claims follow the report's own fields.
                    nlohmann::ordered_json line{{"battle", played}};
                    line.update(battleLine(r));
                    line["bought"] = {{"arrows", bought.arrows}, {"special_arrows", bought.specialArrows},
                                      {"traps", bought.traps},   {"bows", bought.bows},
                                      {"heroes", bought.heroes}};
                    line["claimed"] = {{"missions", bought.missions}, {"achievements", bought.achievements}};
                    out << line.dump() << "\n";
                } else {
                    out << "battle " << played << ": " << battleText(r) << "\n";
                }
                // Flushed after each battle so that a reader of a long run sees the lines as they
                // come.
                out.flush();
                if (options.progress) drawProgress(err, played, limit, r);
                // The last day has the number days - 1. Winning it ends an open-ended run, or a
                // limited one with untilLastDay set, even if battles remain. A challenge does not
                // count, whatever its number.
                if ((options.battles <= 0 || options.untilLastDay) && !r.challenge && r.outcome == "won" && r.number >= days - 1) break;
            }
            // The results have shown: close what pops up over them, then home.
            if (reported && !finger.busy() && ++afterResults > kResultsFrames) {
                eng::Scene& s = engine.scene();
                // From here busy() also means that this turn has already tapped something: the
                // pop-up and home taps below are then skipped. Stacked pop-ups are closed one at a
                // time, each with a full settling wait.
                if (eng::GameObject* close = shownNamed(s, "BtnCloseAd")) finger.tap(*close, settleFrames, "BtnCloseAd");
                for (const char* path : {"RateUsScreen", "ArrowUnlockScreen", "BowUnlockScreen", "TrapUnlockScreen"}) {
                    eng::GameObject* popup = s.find(path);
                    if (finger.busy() || !shown(popup)) continue;
                    // BtnLater is preferred where it shows, and BtnOk is used otherwise. The loop
                    // ends at the first pop-up that shows, whether or not a button was found on
                    // it.
                    eng::GameObject* close = childNamed(popup, shown(childNamed(popup, "BtnLater")) ? "BtnLater" : "BtnOk");
                    if (shown(close)) finger.tap(*close, settleFrames, std::string(path) + " " + close->name());
                    break;
                }
                if (!finger.busy())
                    for (const char* bar : {"GameOverScreen/winBtn/BtnHome", "GameOverScreen/loseBtn/BtnHome",
                                            "GameOverScreen/ChWinBtns/BtnHome", "GameOverScreen/ChLoseBtns/BtnHome"})
                        if (eng::GameObject* home = s.find(bar); shown(home)) {
                            // The four paths cover won and lost days and won and lost challenges.
                            // The first button that shows is tapped, and the menu scene then takes
                            // over.
                            finger.tap(*home, settleFrames, bar);
                            break;
                        }
            }
        } else if (MenuManager* m = MenuManager::Instance.get(); m && scene == "Menu" && !finger.busy()) {
            menu.step(*m);
        }
        // Done last, so that an action chosen in this turn sends its first event at once and the
        // next engine frame can receive it.
        finger.step();

        if (frames - lastProgress > stallFrames) {
            // The message gathers the scene, the part of it the bot was in, the screens showing
            // and the last finger action, as a stall can only be traced from where it stopped.
            // Code 3 sets it apart from a start that failed, which returns 1, and the summary is
            // still written.
            std::string screen = scene;
            if (MenuManager* m = MenuManager::Instance.get(); m && scene == "Menu") screen += ", " + menu.where(*m);
            if (watch) screen += reported ? ", on the results" : ", in the battle";
            screen += " (showing: " + shownScreens(engine.scene()) + ")";
            err << "\nbowhold autoplay: the campaign stalled: nothing moved on for " << options.stallSeconds
                << " s of game time in the " << screen << " scene after battle " << played << "; the last action was "
                << finger.last() << "\n";
            code = 3;
            break;
        }
    }
    if (options.progress && played > 0) err << "\n";

    const PlayerData end = PlayerConfig::GetPlayerData();
    int bows = 0;
    // Counts the owned entries, so a bow held from the start is included.
    for (bool owned : end.weapon.BowPurchaseStatus) bows += owned ? 1 : 0;
    if (options.json) {
        // The "summary" key marks this as the closing line, since the battle lines before it start
        // with "battle". Days open are capped: CurrentLevel 30 in a campaign of 30 days gives 30,
        // not 31. Heroes start at one for the hero the player has from the outset.
        nlohmann::ordered_json summary{{"summary", true},
                                       {"skill", skillName(options.skill)},
                                       {"battles", played},
                                       {"won", won},
                                       {"lost", played - won},
                                       {"days_open", std::min(end.CurrentLevel + 1, days)},
                                       {"days", days},
                                       {"coins", end.Coins},
                                       {"xp", end.ExperiencePoints},
                                       {"level", end.ExperienceLevel},
                                       {"bows_owned", bows},
                                       {"heroes", 1 + (end.IsMirova ? 1 : 0) + (end.IsTarsel ? 1 : 0)},
                                       {"stalled", code == 3}};
        out << summary.dump() << "\n";
    } else {
        out << "campaign (" << skillName(options.skill) << "): " << played << " battles, " << won << " won, "
            << played - won << " lost; " << std::min(end.CurrentLevel + 1, days) << " of " << days
            << " days open; " << end.Coins << " coins, " << end.ExperiencePoints << " experience (level "
            << end.ExperienceLevel << "), " << bows << " bows, " << 1 + (end.IsMirova ? 1 : 0) + (end.IsTarsel ? 1 : 0)
            << " heroes" << (code == 3 ? "; stalled" : "") << "\n";
    }
    return code;
}

int runCampaign(const CampaignOptions& options, std::ostream& out, std::ostream& err) {
    std::string why;
    auto store = eng::PreferenceStore::open(eng::PreferenceStore::defaultPath(options.dataDir), &why);
    // Without a store there is no profile to play from, so the run ends here with 1 and the reason
    // given by open.
    if (!store) {
        err << "bowhold autoplay: the profile store cannot be opened: " << why << "\n";
        return 1;
    }
    // The current store is shared by the process. The bot's store is put in place before
    // playCampaign first reads the profile, and the previous one is kept and put back afterwards,
    // so the caller goes on with the store it had.
    auto previous = eng::PreferenceStore::setCurrent(std::move(store));
    const int code = playCampaign(options, out, err);
    (void)eng::PreferenceStore::setCurrent(std::move(previous));
    return code;
}

}  // namespace game
