// `bowhold bench` over its battle scenarios, in short runs: each reports the
// work its name says beside its frame times.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"

using testsupport::runBowhold;

namespace {

nlohmann::json benchLine(const std::string& scenario, int frames) {
    const auto r = runBowhold("bench --json --frames " + std::to_string(frames) + " --scenario '" + scenario + "'");
    EXPECT_EQ(r.exitCode, 0) << scenario;
    const auto line = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(line.is_discarded()) << scenario << ": " << r.out;
    return line.is_discarded() ? nlohmann::json::object() : line;
}

void expectTimesAndMachine(const nlohmann::json& j, int frames) {
    EXPECT_EQ(j.value("frames", 0), frames);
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
    EXPECT_GT(head + chest + legs, all / 2) << w.dump();
    // Each landing and miss sends its arrow off again the next frame: those of
    // the last frame (at most one an arrow) are still to go.
    const int landed = all + w.value("misses", 0), relaunched = w.value("relaunches", 0);
    EXPECT_LE(relaunched, landed);
    EXPECT_GE(relaunched, landed - 40);
    expectLineBothWays(w["line"], kFrames, "swarm");
    EXPECT_GE(w.value("explosions", 0), 2);
    EXPECT_GE(w.value("deaths", 0), 2) << "each explosion kills the enemy it is set off at";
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

TEST(BenchCommand, RefusesScenariosItDoesNotHave) {
    for (const char* scenario : {"swarm 0 10", "swarm 5", "swarm 5 10 3", "swarm -2 10", "swarm five 10", "sprint"})
        EXPECT_EQ(runBowhold(std::string("bench --frames 1 --scenario '") + scenario + "'").exitCode, 2) << scenario;
}
