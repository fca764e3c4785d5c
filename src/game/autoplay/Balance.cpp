/*
 * Measures how hard the game's days and challenges are by having the bot play each of them once
 * per seed, and writes two CSV tables, an SVG chart and a printed summary. A campaign played first
 * in an in-memory store yields the profile each day starts from, and days it did not start borrow
 * the profile of the last day it did. Jobs then run in workers, each restoring its profile into a
 * store of its own and handing back a JSON text, which is summed into one row per day or
 * challenge. The shared state is the current preference store: code that swaps one in puts the
 * previous one back when it finishes.
 */
#include "game/autoplay/Balance.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Workers.h"
#include "game/autoplay/Campaign.h"
#include "game/design/Design.h"
#include "game/profile/PlayerConfig.h"

namespace game {

namespace {

// Every key of a store and what it holds.
using Profile = std::vector<std::pair<std::string, eng::PreferenceStore::Entry>>;

// Copies out whatever store is current, so the caller must have made the wanted store current
// first.
Profile snapshot() {
    Profile p;
    const eng::PreferenceStore& store = eng::PreferenceStore::current();
    for (const std::string& key : store.keys()) p.emplace_back(key, store.get(key));
    return p;
}

// The current store ends up holding the profile alone: it is emptied first, or keys missing from
// the profile would survive from before. Entries that are neither text nor integer are not written
// back.
void restore(const Profile& p) {
    eng::PreferenceStore& store = eng::PreferenceStore::current();
    (void)store.deleteAll();
    for (const auto& [key, entry] : p) {
        if (entry.kind == eng::PreferenceStore::Entry::Kind::text) (void)store.setText(key, entry.text);
        if (entry.kind == eng::PreferenceStore::Entry::Kind::integer) (void)store.setInt(key, entry.integer);
    }
}

// A kept profile with its newest open day moved to `day`.
Profile openedAt(Profile p, int day) {
    // The edit goes through PlayerConfig, which works on the current store, so the profile is
    // loaded into a temporary one and read back before the caller's store returns.
    auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    restore(p);
    PlayerData player = PlayerConfig::GetPlayerData();
    // The maximum keeps progress from going backwards: with day 8, a stored level of 6 becomes 8,
    // while a stored 10 stays 10.
    player.CurrentLevel = std::max(player.CurrentLevel, day);
    PlayerConfig::SetPlayerData(player);
    p = snapshot();
    (void)eng::PreferenceStore::setCurrent(std::move(previous));
    return p;
}

// One battle to play; a day or a challenge is played once for each seed.
struct Job {
    bool challenge = false;
    // Counted from 0, as an index into the design's levels or challenges; the tables print it plus
    // one.
    int number = 0;
    std::uint64_t seed = 1;
};

// One battle from its placed profile, as a JSON text with the fields the tables need.
std::string playJob(const Job& job, const Profile& profile, const BalanceOptions& options) {
    // Whatever the battle saves lands in this throwaway store, so repeated jobs from one profile
    // all start equal.
    auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
    restore(profile);
    AutoplayOptions a;
    a.skill = options.skill;
    a.seed = job.seed;
    a.level = job.challenge ? 0 : job.number;
    a.challenge = job.challenge ? job.number : -1;
    a.frameSeconds = options.frameSeconds;
    std::ostringstream ignored;
    BattleReport r;
    nlohmann::json line;
    if (playBattle(a, r, ignored)) {
        // Filled only when the battle could start; otherwise the value stays null and is dumped as
        // "null", which Row::add leaves out of its counts. A battle that started but ran out of
        // time is still recorded, as not won.
        line = {{"won", r.outcome == "won"},
                {"ended", r.ended},
                {"kills", r.kills},
                {"arrows", r.stats.arrowsFired},
                {"seconds", r.seconds},
                {"tower", r.towerHealth},
                {"coins", r.earnedCoins},
                {"xp", r.challenge ? r.after.ExperiencePoints - r.before.ExperiencePoints : r.earnedXp}};
    }
    (void)eng::PreferenceStore::setCurrent(std::move(previous));
    return line.dump();
}

// Running totals over the seeds of one day or challenge; averages are worked out on reading, so
// results can be added in any order.
struct Row {
    int played = 0, won = 0, kills = 0, arrows = 0;
    double seconds = 0, tower = 0, coins = 0, xp = 0;
    void add(const nlohmann::json& j) {
        // A battle that could not run, or whose text did not parse, must not count as played, or
        // it would pull the win rate and the means down.
        if (!j.is_object()) return;
        ++played;
        won += j["won"].get<bool>() ? 1 : 0;
        kills += j["kills"].get<int>();
        arrows += j["arrows"].get<int>();
        seconds += j["seconds"].get<double>();
        tower += j["tower"].get<double>();
        coins += j["coins"].get<double>();
        xp += j["xp"].get<double>();
    }
    // A row with no battles gives 0 instead of dividing by zero.
    [[nodiscard]] double mean(double total) const { return played > 0 ? total / played : 0.0; }
    [[nodiscard]] double winRate() const { return played > 0 ? 100.0 * won / played : 0.0; }
};

// Sums up a level's enemies as short text, adding together entries of the same prefab and keeping
// the order of first appearance. Entries Enemy_A 3, Enemy_B 2, Enemy_A 1 give "A 4 B 2". The
// separator is a space because the text goes unquoted into one comma-separated field.
std::string kindsOf(const std::vector<EnemyType>& enemies) {
    std::map<std::string, int> counts;
    // The map sorts by name, so the order of appearance is kept separately.
    std::vector<std::string> order;
    for (const EnemyType& e : enemies) {
        std::string name = e.Prefab;
        if (name.starts_with("Enemy_")) name = name.substr(6);
        if (!counts.contains(name)) order.push_back(name);
        counts[name] += e.EnemyCount;
    }
    std::string text;
    for (const std::string& n : order) {
        if (counts[n] <= 0) continue;
        if (!text.empty()) text += ' ';
        text += n + " " + std::to_string(counts[n]);
    }
    return text;
}

// Rounds to a set number of decimals; with 0 digits no decimal point is written.
std::string fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Win rate (bars, left axis) and mean battle length (line, right axis) by day.
std::string chart(const std::vector<Row>& days, Skill skill) {
    const int n = static_cast<int>(days.size());
    constexpr double kW = 960, kH = 420, kLeft = 60, kRight = 60, kTop = 50, kBottom = 50;
    const double plotW = kW - kLeft - kRight, plotH = kH - kTop - kBottom;
    // The right axis starts at no less than 30 seconds and is rounded up to a multiple of 30, so a
    // longest mean of 95 gives an axis to 120. It is therefore above zero, which the division for
    // the line's points relies on.
    double longest = 30;
    for (const Row& r : days) longest = std::max(longest, r.mean(r.seconds));
    longest = std::ceil(longest / 30.0) * 30.0;
    const double step = n > 0 ? plotW / n : plotW;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\"" << kH
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        << "<text x=\"" << kW / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">First-try win rate and battle "
        << "length by day (" << skillName(skill) << " bot)</text>\n";
    for (int pct = 0; pct <= 100; pct += 25) {
        // SVG's y grows downwards, hence the inversion. The plot is 320 high, so the 25% line sits
        // at 50 + 320 * 0.75 = 290, and on a 120 second axis the same line is labelled 30 s.
        const double y = kTop + plotH * (1.0 - pct / 100.0);
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kW - kRight << "\" y1=\"" << y << "\" y2=\"" << y
            << "\" stroke=\"#dddddd\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\" fill=\"#2f6fb0\">"
            << pct << "%</text>\n<text x=\"" << kW - kRight + 6 << "\" y=\"" << y + 4 << "\" fill=\"#c0392b\">"
            << fixed(longest * pct / 100.0, 0) << " s</text>\n";
    }
    std::string line;
    for (int d = 0; d < n; ++d) {
        const Row& r = days[static_cast<std::size_t>(d)];
        const double x = kLeft + step * d;
        // A bar hangs from its top edge: a 75% win rate is 240 high and starts at 50 + 320 - 240 =
        // 130. It fills the middle 70% of its step, leaving 15% free on each side.
        const double h = plotH * r.winRate() / 100.0;
        svg << "<rect x=\"" << x + step * 0.15 << "\" y=\"" << kTop + plotH - h << "\" width=\"" << step * 0.7
            << "\" height=\"" << h << "\" fill=\"#5b9bd5\"><title>day " << d + 1 << ": " << fixed(r.winRate(), 0)
            << "% won</title></rect>\n";
        // Beyond 40 days the labels would crowd, so they thin out to days 1, 6, 11 and so on.
        if (n <= 40 || d % 5 == 0)
            svg << "<text x=\"" << x + step / 2 << "\" y=\"" << kH - kBottom + 16 << "\" text-anchor=\"middle\">" << d + 1
                << "</text>\n";
        // The point is set at the middle of the step, over its bar. A day without battles has a
        // mean of 0 and lies on the bottom edge.
        const double ly = kTop + plotH * (1.0 - r.mean(r.seconds) / longest);
        if (!line.empty()) line += ' ';
        line += fixed(x + step / 2, 1) + "," + fixed(ly, 1);
    }
    svg << "<polyline points=\"" << line << "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\"/>\n"
        << "<text x=\"" << kW / 2 << "\" y=\"" << kH - 12 << "\" text-anchor=\"middle\">day</text>\n"
        << "<text x=\"" << kLeft << "\" y=\"" << kTop - 8 << "\" fill=\"#2f6fb0\">win rate (bars)</text>\n"
        << "<text x=\"" << kW - kRight << "\" y=\"" << kTop - 8 << "\" text-anchor=\"end\" fill=\"#c0392b\">game seconds "
        << "(line)</text>\n</svg>\n";
    return svg.str();
}

}  // namespace

// Returns 0 once the tables are written, and 1 when the folder or the files cannot be made or the
// campaign starts no day. Progress and errors go to `err`, which leaves `out` to the tables.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    const DesignData& design = Design::get();
    const int days = static_cast<int>(design.levels.size());
    const int challenges = static_cast<int>(design.challenges.size());
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        err << "bowhold balance: cannot make the folder " << options.outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The placing campaign: the profile as each day was first started.
    std::vector<Profile> placed(static_cast<std::size_t>(days));
    // Tells days the campaign really started from those filled in afterwards; the "placed" column
    // reports it.
    std::vector<bool> reached(static_cast<std::size_t>(days), false);
    {
        // The callback below snapshots the current store, so this one has to stay current for as
        // long as the campaign runs.
        auto previous = eng::PreferenceStore::setCurrent(eng::PreferenceStore::openInMemory());
        CampaignOptions c;
        c.skill = options.skill;
        c.seed = options.seed;
        // A budget of four battles per day on average, so a bot stuck on a hard day cannot go on
        // for ever.
        c.battles = 4 * days;
        c.untilLastDay = true;
        c.progress = false;
        c.frameSeconds = options.frameSeconds;
        c.onBattleStart = [&](const BattleReport& started) {
            const auto d = static_cast<std::size_t>(started.number);
            // Retries of a day are skipped, since by then the profile has changed and would no
            // longer show a first try.
            if (started.challenge || d >= placed.size() || reached[d]) return;
            reached[d] = true;
            placed[d] = snapshot();
        };
        // Its lines are dropped: the profiles it keeps are what it is for.
        std::ostringstream lines;
        if (options.progress) err << "bowhold balance: placing the profiles with a " << skillName(options.skill) << " campaign\n";
        (void)playCampaign(c, lines, err);
        (void)eng::PreferenceStore::setCurrent(std::move(previous));
    }
    int lastReached = -1;
    for (int d = 0; d < days; ++d) {
        if (reached[static_cast<std::size_t>(d)]) {
            lastReached = d;
        } else if (lastReached >= 0) {
            // The copy is taken from the last day really started, not from a filled-in neighbour.
            // If days 0 to 4 were started, days 5 and 6 both build on day 4's profile, opened at 5
            // and 6. Days before the first one started keep an empty profile.
            placed[static_cast<std::size_t>(d)] = openedAt(placed[static_cast<std::size_t>(lastReached)], d);
        }
    }
    // This also stops a design without days, so the code below can count on at least one.
    if (lastReached < 0) {
        err << "bowhold balance: the campaign started no day\n";
        return 1;
    }

    // The order matters later: results are matched to jobs by index.
    std::vector<Job> jobs;
    for (int d = 0; d < days; ++d)
        for (int s = 1; s <= options.seeds; ++s) jobs.push_back({false, d, static_cast<std::uint64_t>(s)});
    for (int c = 0; c < challenges; ++c)
        for (int s = 1; s <= options.seeds; ++s) jobs.push_back({true, c, static_cast<std::uint64_t>(s)});
    // A challenge is played from the profile of the day at the same share of the campaign.
    const auto profileOf = [&](const Job& j) -> const Profile& {
        // With 30 days and 5 challenges, challenge 0 takes day 1 * 30 / 6 = 5 and challenge 4
        // takes day 25, both counted from 0.
        const int day = j.challenge ? std::min(days - 1, (j.number + 1) * days / (challenges + 1)) : j.number;
        return placed[static_cast<std::size_t>(day)];
    };
    const int workers = options.workers > 0 ? options.workers : eng::workersAvailable();
    const auto results = eng::runInWorkers(
        static_cast<int>(jobs.size()), workers,
        [&](int j) { return playJob(jobs[static_cast<std::size_t>(j)], profileOf(jobs[static_cast<std::size_t>(j)]), options); },
        [&](int done) {
            // The carriage return rewrites the same line with the new count; the line break comes
            // after the last battle.
            if (options.progress)
                err << "\rbowhold balance: " << done << "/" << jobs.size() << " battles played" << std::flush;
        });
    if (options.progress) err << "\n";

    std::vector<Row> dayRows(static_cast<std::size_t>(days)), challengeRows(static_cast<std::size_t>(challenges));
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        // Parsing with exceptions off turns broken text into a discarded value, which is not an
        // object and so is skipped by Row::add, instead of ending the whole run.
        const auto parsed = nlohmann::json::parse(results[j], nullptr, false);
        auto& rows = jobs[j].challenge ? challengeRows : dayRows;
        rows[static_cast<std::size_t>(jobs[j].number)].add(parsed);
    }

    // The three files are opened before anything is printed, so a folder that cannot be written to
    // gives an error and no half summary. Opening them empties those of an earlier run.
    std::ofstream dayCsv(options.outDir / "days.csv");
    std::ofstream challengeCsv(options.outDir / "challenges.csv");
    std::ofstream svg(options.outDir / "balance.svg");
    if (!dayCsv || !challengeCsv || !svg) {
        err << "bowhold balance: cannot write the tables into " << options.outDir.string() << "\n";
        return 1;
    }
    dayCsv << "day,enemies,kinds,placed,first_try_win_pct,arrows_per_kill,game_seconds,tower_health_pct,coins,xp\n";
    out << "Days (" << skillName(options.skill) << " bot, " << options.seeds << " seeds each, first tries)\n"
        << "day enemies  win%  arrows/kill  seconds  tower%  coins    xp  kinds\n";
    for (int d = 0; d < days; ++d) {
        const Row& r = dayRows[static_cast<std::size_t>(d)];
        const LevelData& level = design.levels[static_cast<std::size_t>(d)];
        const std::string kinds = kindsOf(level.LevelEnemies);
        // Taken from the totals over all seeds, not averaged per battle: 60 arrows for 40 kills
        // give 1.50. Without a kill it reads 0.
        const double perKill = r.kills > 0 ? static_cast<double>(r.arrows) / r.kills : 0.0;
        const bool campaign = reached[static_cast<std::size_t>(d)];
        dayCsv << d + 1 << "," << level.TotalEnemy() << "," << kinds << "," << (campaign ? "campaign" : "opened") << ","
               << fixed(r.winRate(), 0) << "," << fixed(perKill, 2) << "," << fixed(r.mean(r.seconds), 1) << ","
               << fixed(100.0 * r.mean(r.tower), 0) << "," << fixed(r.mean(r.coins), 0) << "," << fixed(r.mean(r.xp), 0)
               << "\n";
        // The printed row repeats the CSV figures in fixed widths that match the heading. Tower
        // health is a share, so a mean of 0.85 shows as 85.
        out << std::setw(3) << d + 1 << std::setw(8) << level.TotalEnemy() << std::setw(6) << fixed(r.winRate(), 0)
            << std::setw(13) << fixed(perKill, 2) << std::setw(9) << fixed(r.mean(r.seconds), 1) << std::setw(8)
            << fixed(100.0 * r.mean(r.tower), 0) << std::setw(7) << fixed(r.mean(r.coins), 0) << std::setw(6)
            << fixed(r.mean(r.xp), 0) << "  " << kinds << (campaign ? "" : " (placed: day opened)") << "\n";
    }
    challengeCsv << "challenge,enemies,arrows,win_pct,game_seconds\n";
    out << "\nChallenges\nchallenge enemies arrows  win%  seconds\n";
    // Challenges get a shorter row; the arrows column is the number the design grants, not the
    // number the bot shot.
    for (int c = 0; c < challenges; ++c) {
        const Row& r = challengeRows[static_cast<std::size_t>(c)];
        const ChallengeData& ch = design.challenges[static_cast<std::size_t>(c)];
        challengeCsv << c + 1 << "," << ch.TotalEnemy() << "," << ch.TotalArrow << "," << fixed(r.winRate(), 0) << ","
                     << fixed(r.mean(r.seconds), 1) << "\n";
        out << std::setw(9) << c + 1 << std::setw(8) << ch.TotalEnemy() << std::setw(7) << ch.TotalArrow << std::setw(6)
            << fixed(r.winRate(), 0) << std::setw(9) << fixed(r.mean(r.seconds), 1) << "\n";
    }
    // The chart draws the days alone; challenge results appear in the tables.
    svg << chart(dayRows, options.skill);
    out << "\nWritten: " << (options.outDir / "days.csv").string() << ", " << (options.outDir / "challenges.csv").string()
        << ", " << (options.outDir / "balance.svg").string() << "\n";
    return 0;
}

}  // namespace game
