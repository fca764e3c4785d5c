#pragma once
// Work spread over processes: each worker is a copy of this process (fork),
// so work that uses the run's global state (one game per process) can still
// run side by side. Where processes cannot be copied (the browser) the jobs
// run one after another in this process.
//
//   auto results = eng::runInWorkers(jobs, 4, [](int job) { return playOne(job); },
//                                    [](int done) { showProgress(done); });
#include <functional>
#include <string>
#include <vector>

namespace eng {

// The number of workers worth starting here: the processors online, at least 1.
[[nodiscard]] int workersAvailable();

// Runs work(0) .. work(jobs - 1) in up to `workers` worker processes and
// returns each job's text by job number. `progress` (if set) is called in
// this process with the count of jobs done, as they finish. A job whose
// worker died returns an empty text (and the reason is logged).
[[nodiscard]] std::vector<std::string> runInWorkers(int jobs, int workers, const std::function<std::string(int)>& work,
                                                    const std::function<void(int)>& progress = {});

}  // namespace eng
