/*
 * Reads the processor count and load of the machine and words them for a benchmark's output.
 */
#include "app/Machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace app {

Machine Machine::now() {
    Machine m;
    // hardware_concurrency() may return 0 when the count is unknown.
    m.cores = std::max(1u, std::thread::hardware_concurrency());
    double averages[1] = {-1.0};
    m.load = getloadavg(averages, 1) == 1 ? averages[0] : -1.0;
    return m;
}

std::string Machine::describe() const {
    char buf[64];
    if (load < 0.0)
        std::snprintf(buf, sizeof buf, "%u cores, load unknown", cores);
    else
        std::snprintf(buf, sizeof buf, "%u cores, load %.2f", cores, load);
    return buf;
}

}  // namespace app
