// `bowhold bench` over its battle scenarios, in short runs: each reports the
// work its name says beside its frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"
#include "support/TempStore.h"

using testsupport::runBowhold;

namespace {

// Runs one scenario and returns its JSON line. Output that can't be parsed is replaced by an empty
// object, because value() throws on anything but an object; the checks that follow then fail on
// their defaults.
nlohmann::json benchLine(const std::string& scenario, int frames) {
    const auto r = runBowhold("bench --json --frames " + std::to_string(frames) + " --scenario '" + scenario + "'");
    EXPECT_EQ(r.exitCode, 0) << scenario;
    const auto line = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(line.is_discarded()) << scenario << ": " << r.out;
    return line.is_discarded() ? nlohmann::json::object() : line;
}

void expectTimesAndMachine(const nlohmann::json& j, int frames) {
    EXPECT_EQ(j.value("frames", 0), frames);
    // A missing time fails on its default: -1 isn't above 0, and a missing p90 falls below the
    // median.
    const double median = j.value("median_ms", -1.0), p90 = j.value("p90_ms", -1.0);
    const double p99 = j.value("p99_ms", -1.0), most = j.value("max_ms", -1.0);
    EXPECT_GT(median, 0.0);
    EXPECT_LE(median, p90);
    EXPECT_LE(p90, p99);
    EXPECT_LE(p99, most);
    // The same frames by processor time: a frame takes at least what it used.
    EXPECT_GT(j.value("cpu_median_ms", -1.0), 0.0);
    EXPECT_LE(j.value("cpu_median_ms", 0.0), j.value("cpu_p99_ms", -1.0));
    EXPECT_GE(j.value("cores", 0), 1);
    EXPECT_TRUE(j.contains("load"));
}

// Every frame draws the line; some run all their points in open air and some
// end on something, and each point is one query.
void expectLineBothWays(const nlohmann::json& line, int frames, const std::string& scenario) {
    EXPECT_EQ(line.value("frames", 0), frames) << scenario;
    EXPECT_GT(line.value("full", 0), 0) << scenario << ": no line ran its full length";
    EXPECT_GT(line.value("on_ground", 0) + line.value("on_collider", 0), 0) << scenario << ": no line ended on a hit";
    EXPECT_EQ(line.value("points_max", 0), 55) << scenario;
    EXPECT_LT(line.value("points_min", 99), 55) << scenario;
    // A line of full length asks 55 times, so 10 such lines need at least 550 queries; shorter
    // lines only add to that.
    EXPECT_EQ(line.value("queries", 0) >= line.value("full", 0) * 55, true) << scenario;
}

}  // namespace

TEST(BenchCommand, SwarmShootsBodiesAndRespawnsWhatItKills) {
    constexpr int kFrames = 300;  // 5 s: two explosions at least
    const auto j = benchLine("swarm 6 40", kFrames);
    expectTimesAndMachine(j, kFrames);
    EXPECT_EQ(j.value("scenario", ""), "swarm 6 40");
    const auto& w = j["work"];
    const auto& hits = w["hits"];
    const int head = hits.value("head", 0), chest = hits.value("chest", 0), legs = hits.value("legs", 0);
    const int all = head + chest + legs + hits.value("ground", 0) + hits.value("other", 0);
    EXPECT_GT(head, 0);
    EXPECT_GT(chest, 0);
    EXPECT_GT(legs, 0);
    // The division is in whole numbers: of 101 landings at least 51 must be on a body.
    EXPECT_GT(head + chest + legs, all / 2) << w.dump();
    // Each landing and miss sends its arrow off again the next frame: those of
    // the last frame (at most one an arrow) are still to go.
    const int landed = all + w.value("misses", 0), relaunched = w.value("relaunches", 0);
    EXPECT_LE(relaunched, landed);
    // With 500 landings and misses together, 460 to 500 relaunches pass: 40 is the number of
    // arrows in the scenario.
    EXPECT_GE(relaunched, landed - 40);
    expectLineBothWays(w["line"], kFrames, "swarm");
    EXPECT_GE(w.value("explosions", 0), 2);
    EXPECT_GE(w.value("deaths", 0), 2) << "each explosion kills the enemy it is set off at";
    // The two defaults differ, so a line lacking both counters can't pass as equal.
    EXPECT_EQ(w.value("respawns", -1), w.value("deaths", -2));
    EXPECT_GT(w.value("particles_max", 0), 0);
}

TEST(BenchCommand, LinesRunFullLengthAndEndOnHits) {
    for (const char* scenario : {"prediction-line", "aim"}) {
        constexpr int kFrames = 240;
        const auto j = benchLine(scenario, kFrames);
        expectTimesAndMachine(j, kFrames);
        expectLineBothWays(j["work"]["line"], kFrames, scenario);
    }
}

TEST(BenchCommand, TheSeriesHasEveryFrameAndWhatHappenedInIt) {
    constexpr int kFrames = 300;
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "frames.csv").string();
    // The 300 written in the command has to stay equal to kFrames.
    const auto r = runBowhold("bench --json --frames 300 --scenario 'swarm 6 40' --series '" + file + "'");
    ASSERT_EQ(r.exitCode, 0);
    const auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "scenario,frame,wall_ms,cpu_ms,explosions,deaths,respawns");
    long explosions = 0, deaths = 0, respawns = 0;
    std::vector<double> wall;
    // Frames are numbered from 1, and the loop raises the count with each row, so a skipped,
    // repeated or misplaced frame shows up.
    int expectedFrame = 1;
    for (std::string row; std::getline(in, row); ++expectedFrame) {
        // "swarm 6 40",frame,wall,cpu,explosions,deaths,respawns
        ASSERT_EQ(row.rfind("\"swarm 6 40\",", 0), 0u) << row;
        // Skips the quoted name, whose own spaces would break up the fields: its closing quote is
        // at index 11, so reading starts at 13, the frame number.
        std::istringstream fields(row.substr(row.find("\",") + 2));
        int frame = 0;
        double wallMs = -1, cpuMs = -1;
        long e = -1, d = -1, s = -1;
        char c1, c2, c3, c4, c5, c6;
        ASSERT_TRUE(fields >> frame >> c1 >> wallMs >> c2 >> cpuMs >> c3 >> e >> c4 >> d >> c5 >> s) << row;
        // The last extraction must fail: one more character after the respawns means an extra
        // column.
        EXPECT_TRUE(c1 == ',' && c2 == ',' && c3 == ',' && c4 == ',' && c5 == ',' && !(fields >> c6)) << row;
        EXPECT_EQ(frame, expectedFrame);
        EXPECT_GT(wallMs, 0.0) << row;
        EXPECT_GE(cpuMs, 0.0) << row;
        EXPECT_GE(std::min({e, d, s}), 0) << row;
        wall.push_back(wallMs);
        explosions += e;
        deaths += d;
        respawns += s;
    }
    EXPECT_EQ(static_cast<int>(wall.size()), kFrames);
    // The frames add up to the line's counters.
    const auto& w = j["work"];
    // A counter missing from the line reads as -1, which a sum of counts from zero up can't equal.
    EXPECT_EQ(explosions, w.value("explosions", -1L));
    EXPECT_EQ(deaths, w.value("deaths", -1L));
    EXPECT_EQ(respawns, w.value("respawns", -1L));
    EXPECT_GE(explosions, 2);
    // Sorting brings the slowest frame to the back, to be held against the reported maximum; the
    // tolerance allows for the rounding of printed times.
    std::sort(wall.begin(), wall.end());
    EXPECT_NEAR(wall.back(), j.value("max_ms", -1.0), 1e-4);
}

TEST(BenchCommand, ASeriesFileThatCannotBeWrittenStopsTheRunWithAMessage) {
    testsupport::TempDir dir;
    const std::string err = (dir.path() / "err.txt").string();
    // The directory "no" was never made, so the file can't be created. The empty standard output
    // shows that no bench line was printed before the error.
    const auto r = runBowhold("bench --frames 1 --scenario 'swarm 1 1' --series '" + (dir.path() / "no" / "such.csv").string() + "'", err);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(testsupport::readFile(err).find("cannot write the series file"), std::string::npos);
}

// Covers a zero count, one number too few, one too many, a negative number, a word for a number
// and an unknown name.
TEST(BenchCommand, RefusesScenariosItDoesNotHave) {
    for (const char* scenario : {"swarm 0 10", "swarm 5", "swarm 5 10 3", "swarm -2 10", "swarm five 10", "sprint"})
        EXPECT_EQ(runBowhold(std::string("bench --frames 1 --scenario '") + scenario + "'").exitCode, 2) << scenario;
}
