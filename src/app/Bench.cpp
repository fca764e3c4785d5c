/*
 * Runs the drawn scenarios one after another and prints the frame times of each. The scenarios sit
 * in one table that callers can extend, and runBench walks it, filtered by the scenario option.
 * For each entry runBenchScenario builds the scene in a new engine, runs unmeasured frames, then
 * times the measured ones and reduces them to a median and a 90th percentile. A scenario that
 * could not run is reported on standard error and turns the exit code to 1, while the rest still
 * run.
 */
#include "app/Bench.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/BattleBench.h"
#include "app/Machine.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Log.h"
#include "engine/runtime/Offscreen.h"
#include "engine/render/TestScenes.h"
#include "engine/render/gles3/GlesRenderer.h"

namespace app {

namespace {

// The table is built on the first call, so scenarios can be added even while other files' globals
// are still being initialised.
std::vector<BenchScenario>& table() {
    static std::vector<BenchScenario> scenarios{
        {"render_300", "300 low-poly objects, a shadowing light and four fires at 1280x720",
         [](eng::Scene& s) { eng::buildRenderBenchScene(s, 300); }},
    };
    return scenarios;
}

}  // namespace

const std::vector<BenchScenario>& benchScenarios() { return table(); }

// Adding may move the whole table in memory, so never call this while looping over
// benchScenarios() or holding a reference to one of its entries.
void addBenchScenario(BenchScenario scenario) { table().push_back(std::move(scenario)); }

bool runBenchScenario(const BenchScenario& scenario, BenchResult& result, std::string& rendererName) {
    auto view = eng::OffscreenView::open({1280, 720});
    if (!view) return false;
    rendererName = view->renderer().description();
    eng::Engine engine;
    {
        eng::Scene::BuildScope scope(engine.scene());
        scenario.build(engine.scene());
    }
    auto frame = [&] {
        engine.frame(1.0f / 60.0f);
        view->render(engine.scene());
    };
    // These frames go through the same update and drawing as the measured ones but are not timed,
    // so first-use costs stay out of the figures.
    for (int i = 0; i < scenario.warmupFrames; ++i) frame();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(scenario.measuredFrames));
    for (int i = 0; i < scenario.measuredFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    engine.scene().clearForLoad();
    if (ms.empty()) return false;
    std::sort(ms.begin(), ms.end());
    result.name = scenario.name;
    result.frames = static_cast<int>(ms.size());
    // Of 240 sorted times this takes index 120, the upper of the two middle ones; the 90th
    // percentile takes index 216.
    result.medianMs = ms[ms.size() / 2];
    result.p90Ms = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
    result.fps = result.medianMs > 0.0 ? 1000.0 / result.medianMs : 0.0;
    return true;
}

bool isBenchScenario(const std::string& name) {
    auto named = [&](const auto& s) { return s.name == name; };
    return std::any_of(benchScenarios().begin(), benchScenarios().end(), named) ||
           findBattleScenario(name).has_value();
}

int runBench(const Options& options) {
    int failures = 0;
    for (const BenchScenario& s : benchScenarios()) {
        if (!options.scenario.empty() && s.name != options.scenario) continue;
        BenchResult r;
        std::string renderer;
        if (!runBenchScenario(s, r, renderer)) {
            std::cerr << "bowhold bench: " << s.name << " could not run (no GLES 3 context?)\n";
            ++failures;
            continue;
        }
        const Machine machine = Machine::now();
        if (options.json) {
            const nlohmann::ordered_json j{{"scenario", r.name},      {"frames", r.frames},
                                           {"median_ms", r.medianMs}, {"p90_ms", r.p90Ms},
                                           {"fps", r.fps},            {"cores", machine.cores},
                                           {"load", machine.load},    {"renderer", renderer}};
            std::cout << j.dump() << "\n";
        } else {
            std::printf("%-12s median %.2f ms (%.0f fps), p90 %.2f ms over %d frames; %s, %s\n  %s\n",
                        r.name.c_str(), r.medianMs, r.fps, r.p90Ms, r.frames, machine.describe().c_str(),
                        renderer.c_str(), s.description.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace app
