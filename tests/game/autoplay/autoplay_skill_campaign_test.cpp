// The bot's skills, its campaign through the menu and the balance tables, in
// this process on short days that the tests lay out themselves.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Workers.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/Balance.h"
#include "game/autoplay/Campaign.h"
#include "game/content/TemplateNames.h"
#include "game/menu/MenuFixture.h"
#include "game/profile/PlayerConfig.h"
#include "support/TempStore.h"

namespace {

using game::Skill;

// The shipped records with short days of the test's own, put back at the end.
class ShortDays {
public:
    // Starts from the shipped design and replaces only the days, the number of challenges and the
    // achievements, so prices and arrow tables stay the shipped ones. With no achievements given,
    // no trophy can add coins to a test's sums.
    explicit ShortDays(std::vector<game::LevelData> days, int challenges = 1,
                       std::vector<game::AchiementData> achievements = {}) {
        game::DesignData d = menutest::shippedDesign();
        d.levels = std::move(days);
        // Keeps the first `challenges` shipped records; 0 leaves none to play.
        d.challenges.resize(static_cast<std::size_t>(challenges));
        d.achievements = std::move(achievements);
        game::Design::install(d);
        // Profiles go to a store in memory from here on, and the store that was current is held
        // until the destructor.
        previous_ = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    }
    // Installs the shipped records, not whatever was in force before, so two of these must not be
    // nested: the inner one would take the outer one's days away.
    ~ShortDays() {
        (void)eng::PreferenceStore::setCurrent(std::move(previous_));
        game::Design::install(menutest::shippedDesign());
    }
    ShortDays(const ShortDays&) = delete;
    ShortDays& operator=(const ShortDays&) = delete;

private:
    // The store that was current before; owned here while the test runs.
    std::unique_ptr<eng::PreferenceStore> previous_;
};

game::LevelData grunts(int count) {
    return {.LevelEnemies = {{.Prefab = std::string(game::templates::EnemyGrunt), .EnemyCount = count}}};
}

// One battle of day 0 from a new profile.
game::BattleReport play(Skill skill, std::uint64_t seed) {
    // Each battle gets an empty store of its own on top of the one ShortDays set. Without it the
    // coins and level won in one battle would carry into the next, and the same seed would no
    // longer start from the same profile.
    auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    game::AutoplayOptions o;
    o.skill = skill;
    o.seed = seed;
    game::BattleReport r;
    std::ostringstream err;
    // A failure is recorded but the report is still returned, so callers check `ended` before they
    // use its figures.
    EXPECT_TRUE(game::playBattle(o, r, err)) << err.str();
    (void)eng::PreferenceStore::setCurrent(std::move(previous));
    return r;
}

// Each hit is counted under one of three body parts, so their sum is the number of hits that
// landed.
int landed(const game::BattleReport& r) { return r.stats.headHits + r.stats.chestHits + r.stats.legHits; }

// The share of arrows that land, as the skills are meant to: casual about one
// in three, good about two in three, with room for a few seeds' chance.
struct Lands {
    Skill skill;
    // Both bounds are inclusive shares of the arrows fired, from 0 to 1.
    double low, high;
};
// The order matters: the test compares the first rate with the second and expects the first to be
// lower.
constexpr Lands kLands[] = {{Skill::Casual, 0.15, 0.5}, {Skill::Good, 0.5, 0.9}};

TEST(AutoplaySkill, CasualLandsFewerArrowsThanGoodWithinItsBoundsAndEachSeedReplays) {
    ShortDays days({grunts(4)});
    double rates[2] = {};
    for (int k = 0; k < 2; ++k) {
        const Lands& want = kLands[k];
        SCOPED_TRACE(game::skillName(want.skill));
        // Hits and arrows are summed over the three seeds before dividing, so a long battle weighs
        // more than a short one. For example, 4 of 10, 2 of 10 and 6 of 20 make 12 of 40, a rate
        // of 0.3.
        int hits = 0, arrows = 0;
        for (std::uint64_t seed : {1, 2, 3}) {
            const game::BattleReport r = play(want.skill, seed);
            // An unfinished battle would distort the rate, so the test stops here.
            ASSERT_TRUE(r.ended) << "seed " << seed;
            hits += landed(r);
            arrows += r.stats.arrowsFired;
            // Plays the first seed a second time and compares the whole JSON line, so a difference
            // in any reported figure shows.
            if (seed == 1) {
                EXPECT_EQ(game::battleLine(r).dump(), game::battleLine(play(want.skill, seed)).dump())
                    << "the same seed played another battle";
                EXPECT_EQ(game::battleLine(r)["skill"], game::skillName(want.skill));
            }
        }
        // Guards the division below.
        ASSERT_GT(arrows, 0);
        rates[k] = static_cast<double>(hits) / arrows;
        EXPECT_GE(rates[k], want.low) << hits << " of " << arrows;
        EXPECT_LE(rates[k], want.high) << hits << " of " << arrows;
    }
    // The two ranges meet at 0.5, so the bounds alone would let both skills land the same share.
    EXPECT_LT(rates[0], rates[1]) << "casual lands fewer than good";
}

// A challenge of walking grunts with arrows to spare: a player who spares
// arrows (good) aims at the head, a casual one at the legs as in a day.
TEST(AutoplaySkill, InAChallengeGoodGoesForTheHeadAndCasualForTheLegs) {
    ShortDays days({grunts(1)});
    game::DesignData d = game::Design::get();
    d.challenges = {{.ChallengeID = 0, .ChallengeText = "Stop 3 grunts.", .WinCoin = 10, .TotalArrow = 40,
                     .ArrowPrefab = "Arrow_Normal",
                     .Enemies = {{.Prefab = std::string(game::templates::EnemyGrunt), .EnemyCount = 3}}}};
    // Installed over the records ShortDays put in place. Its destructor brings the shipped ones
    // back, so this needs no undoing of its own.
    game::Design::install(d);
    for (Skill skill : {Skill::Good, Skill::Casual}) {
        SCOPED_TRACE(game::skillName(skill));
        int heads = 0, legs = 0;
        for (std::uint64_t seed : {1, 2, 3}) {
            // A fresh store for each battle, so neither skill nor seed inherits what an earlier
            // battle stored.
            auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
            game::AutoplayOptions o;
            o.skill = skill;
            o.seed = seed;
            // Selects the challenge by its index, in place of a day.
            o.challenge = 0;
            game::BattleReport r;
            std::ostringstream err;
            EXPECT_TRUE(game::playBattle(o, r, err)) << err.str();
            (void)eng::PreferenceStore::setCurrent(std::move(previous));
            heads += r.stats.headHits;
            legs += r.stats.legHits;
        }
        // The counts are totals over three seeds, so one unusual battle does not decide the
        // result.
        if (skill == Skill::Good) EXPECT_GT(heads, legs);
        else EXPECT_GT(legs, heads);
    }
}

TEST(AutoplaySkill, PerfectIsTheBotThatDrawsNoErrorAndNamesNoSkill) {
    ShortDays days({grunts(2)});
    const game::BattleReport r = play(Skill::Perfect, 1);
    EXPECT_FALSE(game::battleLine(r).contains("skill")) << "the perfect bot's line is as it always was";
    // Zero reaction time and zero bend error are what make this skill perfect.
    const game::SkillFigures none = game::skillFigures(Skill::Perfect);
    EXPECT_EQ(none.reactSeconds, 0.0f);
    EXPECT_EQ(none.bendErrorDegrees, 0.0f);
    // Goes from name to skill and back, so both directions have to agree for each of the three
    // names.
    for (const char* name : {"perfect", "good", "casual"}) EXPECT_STREQ(game::skillName(*game::parseSkill(name)), name);
    EXPECT_FALSE(game::parseSkill("expert").has_value());
}

// Parses one JSON value from each line. A line that does not parse fails the test but is still
// added, so the indexes and the count keep matching the printed lines.
std::vector<nlohmann::json> linesOf(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        lines.push_back(j);
    }
    return lines;
}

TEST(AutoplayCampaign, PlaysThreeBattlesFromANewProfileThroughTheMenuAndStoresWhatItSays) {
    // No challenges and no achievements: each battle is a day, and coins come and go only in ways
    // the sums below account for.
    ShortDays days({grunts(2), grunts(3), grunts(3)}, 0);
    game::CampaignOptions o;
    o.skill = Skill::Good;
    o.battles = 3;
    o.json = true;
    o.progress = false;
    std::ostringstream out, err;
    int started = 0;
    o.onBattleStart = [&](const game::BattleReport&) { ++started; };
    ASSERT_EQ(game::playCampaign(o, out, err), 0) << err.str();
    const auto lines = linesOf(out.str());
    // One line for each of the three battles, then the summary.
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(started, 3);
    // The day the next battle is expected to be on, worked out from the outcomes so that the test
    // holds whether the bot wins or loses.
    int day = 0;
    for (int i = 0; i < 3; ++i) {
        const auto& j = lines[static_cast<std::size_t>(i)];
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(j["battle"], i + 1);
        // The newest open day: the next after a win, the same after a loss.
        EXPECT_EQ(j["level"], day);
        day = j["outcome"] == "won" ? day + 1 : day;
        for (const char* field : {"arrows", "special_arrows", "traps", "bows", "heroes"})
            EXPECT_TRUE(j["bought"].contains(field)) << field;
        for (const char* field : {"missions", "achievements"}) EXPECT_TRUE(j["claimed"].contains(field)) << field;
        // The first battle has no earlier line to compare with.
        if (i > 0) {
            // The arrows shot the battle before were bought back in the weapon screen.
            const int spent = lines[static_cast<std::size_t>(i - 1)]["arrows_fired"].get<int>();
            EXPECT_EQ(j["bought"]["arrows"].get<int>(), spent);
            // What the last battle left, less the arrows bought back at the normal arrow's price.
            // With 12 arrows shot and a price of 2, 100 coins would become 76. Any other purchase
            // or claim between the two battles breaks the equality.
            EXPECT_EQ(j["coins_before"].get<int>(),
                      lines[static_cast<std::size_t>(i - 1)]["coins_after"].get<int>() -
                          spent * menutest::shippedDesign().arrows[0].Coins);
        }
    }
    const auto& summary = lines.back();
    EXPECT_EQ(summary["battles"], 3);
    EXPECT_FALSE(summary["stalled"].get<bool>());
    // Read from the store ShortDays made current, which is the one the campaign wrote to.
    const game::PlayerData stored = game::PlayerConfig::GetPlayerData();
    EXPECT_EQ(stored.Coins, lines[2]["coins_after"].get<int>());
    EXPECT_EQ(stored.Coins, summary["coins"].get<int>());
    // A win on the last day still moves the level on, so three wins leave it at 3 although the
    // days are numbered 0 to 2.
    EXPECT_EQ(stored.CurrentLevel, day);
}

TEST(AutoplayCampaign, ClaimsAnEarnedTrophyAndPlaysAChallengeOnceStrongEnough) {
    // One trophy for the first kill; one challenge, for a player past the first of two days.
    ShortDays days({grunts(2), grunts(2)}, 1,
                   {{.Achiement = "Kill x enemy", .AchiType = game::AchiementType::enemy, .TargetValue = 1, .Coin = 50}});
    game::CampaignOptions o;
    o.skill = Skill::Good;
    o.battles = 4;
    o.json = true;
    o.progress = false;
    std::ostringstream out, err;
    ASSERT_EQ(game::playCampaign(o, out, err), 0) << err.str();
    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 5u) << out.str();
    ASSERT_TRUE(lines[0].contains("level")) << "a day first";
    // The rest depends on this win: it earns the trophy and takes the player past the first day,
    // which opens the challenge.
    ASSERT_EQ(lines[0]["outcome"], "won") << out.str();
    const auto& second = lines[1];
    EXPECT_EQ(second["claimed"]["achievements"], 1) << second.dump();
    // With 80 coins after the first battle, 10 arrows bought back and a price of 2, this gives 80
    // + 50 - 20 = 110.
    EXPECT_EQ(second["coins_before"].get<int>(), lines[0]["coins_after"].get<int>() + 50 -
                                                     second["bought"]["arrows"].get<int>() *
                                                         menutest::shippedDesign().arrows[0].Coins)
        << "the trophy's coins, less the arrows bought back";
    int challengeLines = 0, won = 0;
    // Leaves out the first battle, known to be a day, and the summary at the end; with five lines
    // that is 1 to 3.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (!lines[i].contains("challenge")) continue;
        ++challengeLines;
        EXPECT_EQ(lines[i]["challenge"], 0);
        won += lines[i]["outcome"] == "won" ? 1 : 0;
        EXPECT_EQ(lines[i]["claimed"]["achievements"], i == 1 ? 1 : 0) << "claimed once";
    }
    EXPECT_GE(challengeLines, 1) << out.str();
    EXPECT_LE(challengeLines, won > 0 ? 1 : 2) << "a won challenge is not played again; a lost one twice at most";
}

TEST(AutoplayCampaign, TheWatchdogSaysWhereItStoodAndEndsTheRun) {
    ShortDays days({grunts(2)});
    game::CampaignOptions o;
    o.battles = 1;
    o.progress = false;
    o.stallSeconds = 0.5f;  // less than the menu takes to reach a battle
    std::ostringstream out, err;
    // A stalled run ends with code 3, where a finished one returns 0.
    EXPECT_EQ(game::playCampaign(o, out, err), 3);
    // The error text has to hold the word itself, the scene it stood in and the last action, so
    // that a stall can be traced from the output alone.
    EXPECT_NE(err.str().find("stalled"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Menu"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("the last action was"), std::string::npos) << err.str();
    EXPECT_NE(out.str().find("stalled"), std::string::npos) << "the summary says so too: " << out.str();
}

TEST(Balance, WritesTheDayAndChallengeTablesAndTheChart) {
    ShortDays days({grunts(2), grunts(3)});
    testsupport::TempDir dir;
    game::BalanceOptions o;
    o.skill = Skill::Good;
    o.seeds = 2;
    o.workers = 2;
    // A folder inside the temporary one that the test does not create, so the run has to make it.
    o.outDir = dir.path() / "tables";
    o.progress = false;
    std::ostringstream out, err;
    ASSERT_EQ(game::runBalance(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Days"), std::string::npos) << out.str();

    std::istringstream csv(testsupport::readFile(o.outDir / "days.csv"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u) << "a header and one row a day";
    // `rfind` with position 0 can match only at the start, so a result of 0 means the row begins
    // with this text.
    EXPECT_EQ(rows[0].rfind("day,enemies,kinds,", 0), 0u) << rows[0];
    // The table numbers days from 1, so day 0 with its two grunts is the row starting "1,2,Grunt
    // 2".
    EXPECT_EQ(rows[1].rfind("1,2,Grunt 2,campaign,", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("2,3,Grunt 3,", 0), 0u) << rows[2];
    // Two first tries a day, each won or lost: a win rate of 0, 50 or 100.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        // Splits at every comma with no regard for quotes, so the count of ten holds only while no
        // field contains a comma.
        std::istringstream fields(rows[r]);
        std::vector<std::string> f;
        for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
        ASSERT_EQ(f.size(), 10u) << rows[r];
        EXPECT_TRUE(f[4] == "0" || f[4] == "50" || f[4] == "100") << rows[r];
        EXPECT_GT(std::stod(f[6]), 0.0) << "game seconds: " << rows[r];
    }
    const std::string challenges = testsupport::readFile(o.outDir / "challenges.csv");
    EXPECT_EQ(challenges.rfind("challenge,enemies,arrows,win_pct,game_seconds\n1,", 0), 0u) << challenges;
    // Drops the header, then reads what follows the last comma of the text. That is the game
    // seconds column because ShortDays leaves one challenge here, and so one row.
    const std::string challengeRow = challenges.substr(challenges.find('\n') + 1);
    EXPECT_GT(std::stod(challengeRow.substr(challengeRow.rfind(',') + 1)), 0.0) << "its game seconds: " << challenges;
    const std::string svg = testsupport::readFile(o.outDir / "balance.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("<title>day 2:"), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos) << "the battle length line";
}

TEST(Workers, EveryJobsTextComesBackInJobOrderWhateverTheWorkers) {
    // One worker for all seven jobs, a number that does not divide them evenly, and more workers
    // than jobs.
    for (int workers : {1, 3, 20}) {
        SCOPED_TRACE(workers);
        std::vector<int> seen;
        const auto texts = eng::runInWorkers(
            7, workers, [](int job) { return std::string(static_cast<std::size_t>(job), 'x') + std::to_string(job); },
            [&](int done) { seen.push_back(done); });
        ASSERT_EQ(texts.size(), 7u);
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(texts[static_cast<std::size_t>(j)], std::string(static_cast<std::size_t>(j), 'x') + std::to_string(j));
        // The callback receives how many jobs are done, not which one, so the numbers rise from 1
        // to 7 in whatever order the jobs finish.
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "progress counts each job once";
    }
}

}  // namespace
