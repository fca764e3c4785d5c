/*
 * Spreads numbered jobs over forked copies of the process and gathers their texts through one pipe
 * per worker. A worker writes each result as a two-integer header followed by the text's bytes,
 * then exits. The parent reads the pipes into a buffer per worker, cuts out whole records, files
 * them by job number and finally reaps the children. With one worker, no fork support or no child
 * started, the jobs run in turn in this process instead.
 */
#include "engine/platform/Workers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#define BOWHOLD_FORK_WORKERS 1
#endif

#include "engine/core/Log.h"

namespace eng {

int workersAvailable() {
#ifdef BOWHOLD_FORK_WORKERS
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which counts as one processor.
    return online > 0 ? static_cast<int>(online) : 1;
#else
    return 1;
#endif
}

namespace {

std::vector<std::string> runHere(int jobs, const std::function<std::string(int)>& work,
                                 const std::function<void(int)>& progress) {
    std::vector<std::string> results(static_cast<std::size_t>(std::max(jobs, 0)));
    for (int j = 0; j < jobs; ++j) {
        results[static_cast<std::size_t>(j)] = work(j);
        if (progress) progress(j + 1);
    }
    return results;
}

#ifdef BOWHOLD_FORK_WORKERS
// A job's result on the pipe: its number, its length, its bytes.
bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    // A pipe may take only part of the data, so the rest is offered again. An empty text skips the
    // loop and succeeds.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string buffer;
};
#endif

}  // namespace

std::vector<std::string> runInWorkers(int jobs, int workers, const std::function<std::string(int)>& work,
                                      const std::function<void(int)>& progress) {
    // clamp needs its low bound no greater than its high one, hence the inner max. Zero or
    // negative jobs give one worker and so take the runHere path, which returns an empty vector; 3
    // jobs with 8 workers start 3.
    workers = std::clamp(workers, 1, std::max(jobs, 1));
#ifndef BOWHOLD_FORK_WORKERS
    (void)workers;
    return runHere(jobs, work, progress);
#else
    if (workers == 1) return runHere(jobs, work, progress);
    std::vector<std::string> results(static_cast<std::size_t>(jobs));
    std::vector<Worker> pool;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        // Workers already started carry on with the same stride. If 3 of 4 start, jobs 3, 7, 11
        // and so on keep empty texts.
        if (::pipe(fds) != 0) break;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // Jobs w, w + workers, ...: the slow late days spread over every worker.
            for (int j = w; j < jobs; j += workers) {
                const std::string text = work(j);
                const std::int32_t head[2] = {j, static_cast<std::int32_t>(text.size())};
                // _exit skips the exit handlers and stdio buffers copied from the parent, which
                // would otherwise run or print a second time.
                if (!writeAll(fds[1], head, sizeof head) || !writeAll(fds[1], text.data(), text.size())) ::_exit(2);
            }
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has closed its write end by now; while it stayed open, read could not report
        // the end of the worker's output.
        pool.push_back({pid, fds[0], {}});
    }
    if (pool.empty()) return runHere(jobs, work, progress);
    if (static_cast<int>(pool.size()) < workers)
        log::warn("only {} of {} workers could start; the others' jobs are lost", pool.size(), workers);

    int done = 0;
    std::vector<pollfd> fds;
    while (true) {
        fds.clear();
        for (const Worker& w : pool)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
        for (Worker& w : pool) {
            if (w.fd < 0) continue;
            char chunk[65536];
            const ssize_t n = ::read(w.fd, chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                ::close(w.fd);
                // -1 marks a finished worker: it drops out of the next poll list, and the loop
                // ends when none is left.
                w.fd = -1;
                continue;
            }
            w.buffer.append(chunk, static_cast<std::size_t>(n));
            // Every whole result in the buffer.
            while (w.buffer.size() >= 2 * sizeof(std::int32_t)) {
                std::int32_t head[2];
                std::memcpy(head, w.buffer.data(), sizeof head);
                // A 5-byte text makes a record of 8 + 5 = 13 bytes. A record split between reads
                // stays in the buffer until the rest arrives.
                const std::size_t whole = sizeof head + static_cast<std::size_t>(head[1]);
                if (w.buffer.size() < whole) break;
                if (head[0] >= 0 && head[0] < jobs)
                    results[static_cast<std::size_t>(head[0])] = w.buffer.substr(sizeof head, static_cast<std::size_t>(head[1]));
                w.buffer.erase(0, whole);
                // Counts results in order of arrival, which need not be job order.
                if (progress) progress(++done);
            }
        }
    }
    // Reaping follows the reading because a worker with more output than its pipe holds cannot
    // exit until someone reads it.
    for (const Worker& w : pool) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) log::warn("a worker process ended badly (status {})", status);
    }
    return results;
#endif
}

}  // namespace eng
