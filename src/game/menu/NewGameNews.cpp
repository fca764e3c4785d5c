/*
 * Decides when the menu's news panel is due and writes its text. CheckAdTime measures the time
 * since the stored last showing and returns early while it is under two days; otherwise it shows
 * the panel, has Fill write the labels, and stores the present time, from which the next wait
 * runs. Fill joins the player record it is given with the stored challenges and the loaded design,
 * and compose turns them into text without touching a label or the store.
 */
#include "game/menu/NewGameNews.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Graphic.h"
#include "game/design/Design.h"
#include "game/menu/MenuManager.h"
#include "game/presentation/SoundManager.h"
#include "game/profile/PlayerConfig.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// The panel shows again once this many whole days have passed.
constexpr std::int64_t kDaysBetweenShowings = 2;
// Names listed in one line before "and N more".
constexpr std::size_t kNamesInALine = 3;

// Five names A to E give "A, B, C and 2 more"; three or fewer are listed in full, and an empty
// list gives an empty string.
std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    const std::size_t shown = std::min(names.size(), kNamesInALine);
    for (std::size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > shown) out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

}  // namespace

NewGameNews::Lines NewGameNews::compose(const PlayerData& player, const ChallengesData& challenges,
                                        const DesignData& design, std::optional<std::int64_t> daysAway) {
    Lines lines;
    if (daysAway) {
        lines.title = "WELCOME BACK";
        lines.subtitle = "You were away for " + std::to_string(*daysAway) + " days. Here is what waits:";
    } else {
        lines.title = "WELCOME, ARCHER";
        lines.subtitle = "Hold the tower! Here is what waits:";
    }
    const int level = player.ExperienceLevel;
    std::vector<std::string> news;
    // CurrentLevel counts from zero here, so a stored 0 reads as "Day 1".
    news.push_back("Day " + std::to_string(player.CurrentLevel + 1) + " is ready for you");
    news.emplace_back(daysAway ? "Fresh daily missions to play for" : "Three daily missions to play for");

    // Opened by the player's level and not held yet; the next thing a level opens.
    std::vector<std::string> ready;
    std::string next;
    int nextLevel = INT_MAX;
    // Sorts one item by its opening level. At player level 5, an unheld item of level 5 is ready,
    // while items of levels 8 and 7 compete for the next unlock and 7 wins. On a tie the first one
    // seen stays, so arrows go before bows and bows before traps. An item of level 0 or below is
    // never announced.
    const auto consider = [&](const std::string& name, int maxLevel, bool held) {
        if (maxLevel <= level) {
            if (maxLevel > 0 && !held) ready.push_back(name);
        } else if (maxLevel < nextLevel) {
            nextLevel = maxLevel;
            next = name;
        }
    };
    // The ID indexes the player's saved list, so it is checked against that list's size first; an
    // item outside it is left out of both the ready names and the next unlock.
    for (const ArrowData& a : design.arrows)
        if (a.ArrowID >= 0 && static_cast<std::size_t>(a.ArrowID) < player.weapon.Arrows.size())
            consider(a.ArrowName, a.MaxLevel, player.weapon.Arrows[static_cast<std::size_t>(a.ArrowID)] > 0);
    for (const BowData& b : design.bows)
        if (b.BowID >= 0 && static_cast<std::size_t>(b.BowID) < player.weapon.BowPurchaseStatus.size())
            consider(b.Name, b.MaxLevel, player.weapon.BowPurchaseStatus[static_cast<std::size_t>(b.BowID)]);
    for (const TrapsData& t : design.traps)
        if (t.TrapID >= 0 && static_cast<std::size_t>(t.TrapID) < player.weapon.Traps.size())
            consider(t.TrapName, t.MaxLevel, player.weapon.Traps[static_cast<std::size_t>(t.TrapID)] > 0);
    if (!ready.empty()) news.push_back("Open at your level: " + joinNames(ready));
    if (!next.empty()) news.push_back("Next at level " + std::to_string(nextLevel) + ": " + next);

    if (!design.challenges.empty()) {
        const auto won = std::count(challenges.IsCompleted.begin(), challenges.IsCompleted.end(), true);
        news.push_back("Challenges won: " + std::to_string(won) + " of " + std::to_string(design.challenges.size()));
    }
    for (std::size_t i = 0; i < news.size(); ++i) lines.news += (i ? "\n" : "") + news[i];
    return lines;
}

void NewGameNews::Fill(const PlayerData& player, std::optional<std::int64_t> daysAway) {
    const Lines lines = compose(player, PlayerConfig::GetChallengesData(), Design::get(), daysAway);
    setLabel(tTitle, lines.title);
    setLabel(tSubtitle, lines.subtitle);
    setLabel(tNews, lines.news);
}

void NewGameNews::BtnClose() {
    if (SoundManager::Instance) SoundManager::Instance->BtbSound();
    gameObject().setActive(false);
}

// --- the ad pacing of the menu ---

void MenuManager::CheckAdTime() {
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    const std::optional<std::string> text = store.getText(PlayerConfig::AdsTimeKey);
    const eng::LocalTime now = eng::LocalClock::now();
    const std::optional<eng::LocalTime> then = text ? eng::LocalClock::parse(*text) : std::nullopt;
    const std::optional<eng::LocalTime> first = eng::LocalClock::parse(MenuManager::kFirstAdsDate);
    std::optional<std::int64_t> daysAway;
    if (!then) {
        // Unreadable (or gone): as long ago as a fresh installation, and rewritten below.
        eng::log::warn("the stored \"{}\" ('{}') is no date and time; the news panel shows and it is set to now",
                       PlayerConfig::AdsTimeKey, text.value_or(""));
    } else {
        const std::int64_t difference = eng::LocalClock::secondsBetween(*then, now);
        eng::log::debug("{}..{}", difference / 3600, (difference / 60) % 60);
        // The early return leaves the stored time alone, so the wait runs from the last showing,
        // not the last visit. After 50 hours, 180000 seconds pass the limit of 172800 and count as
        // 2 whole days. A clock set back gives a negative difference and also ends here.
        if (difference < kDaysBetweenShowings * kSecondsPerDay) return;
        // A stored time equal to kFirstAdsDate marks a player who has not seen the panel yet, so
        // daysAway stays empty and compose picks the first-visit greeting.
        if (then != first) daysAway = difference / kSecondsPerDay;
    }
    setShown(NewGameScreen, true);
    if (NewGameScreen)
        if (auto* news = NewGameScreen->getComponent<NewGameNews>()) news->Fill(playerData, daysAway);
    // Written on the unreadable path too, which replaces the bad text with a date that later
    // visits can measure from.
    if (!store.setText(PlayerConfig::AdsTimeKey, eng::LocalClock::format(now)))
        eng::log::warn("the news panel's time could not be stored; it may show again at the next visit");
}

}  // namespace game
