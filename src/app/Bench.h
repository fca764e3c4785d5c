#pragma once
// `bowhold bench`: performance scenarios, each a scene drawn offscreen at
// 1280x720 while its frames are timed.
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace eng {
class Scene;
}

namespace app {

struct BenchScenario {
    std::string name;
    std::string description;
    // Builds the scene to measure into a fresh engine's scene.
    std::function<void(eng::Scene&)> build;
    int warmupFrames = 30;
    int measuredFrames = 240;
};

// The table of scenarios, in the order they run; add a scenario with addBenchScenario.
[[nodiscard]] const std::vector<BenchScenario>& benchScenarios();
void addBenchScenario(BenchScenario scenario);

struct BenchResult {
    std::string name;
    int frames = 0;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    double fps = 0.0;  // 1000 / median
};

// Times one scenario: engine frames of 1/60 s with the GLES renderer, each
// waited for until its pixels are done. False (logged) when nothing can be drawn.
[[nodiscard]] bool runBenchScenario(const BenchScenario& scenario, BenchResult& result, std::string& rendererName);

// The command: every scenario (or the one `--scenario` names), as text lines or
// one JSON object per line.
int runBench(const Options& options);

// Whether `name` is a drawn or a battle scenario of the command.
[[nodiscard]] bool isBenchScenario(const std::string& name);

}  // namespace app
