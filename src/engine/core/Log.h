#pragma once
// The runtime log. Diagnostics go here and never reach the screen.
// Tests may capture what is logged (LogCapture) to check that a fault was reported.
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace eng::log {

using spdlog::debug;
using spdlog::error;
using spdlog::info;
using spdlog::trace;
using spdlog::warn;

// Sets the level by name ("trace", "debug", "info", "warn", "error", "off").
// Returns false (and changes nothing) for an unknown name.
[[nodiscard]] bool setLevel(const std::string& name);

// Sends the log to standard error (the default) with a short pattern.
void init();

// Collects every line logged while it lives; the lines still go to the normal sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<std::string> lines() const;
    // True when some captured line contains `needle`.
    [[nodiscard]] bool contains(const std::string& needle) const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace eng::log
