#pragma once
// The machine a benchmark ran on, printed beside its figures: on a shared
// machine the same build measures slower when other work runs.
#include <string>

namespace app {

struct Machine {
    unsigned cores = 1;  // processors the system reports
    double load = 0.0;   // runnable processes averaged over the last minute; -1 when unknown
    [[nodiscard]] static Machine now();
    // "15 cores, load 1.55"
    [[nodiscard]] std::string describe() const;
};

}  // namespace app
