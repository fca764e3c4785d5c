/*
 * Sets up the program's spdlog logger on stderr and lets a LogCapture listen in on it for as long
 * as it lives. The capture lowers the logger's level to debug and raises the other sinks to make
 * up for it, then puts both back. Nested captures must end in reverse order, since each restores
 * the levels it found.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>

namespace eng::log {

namespace {
std::shared_ptr<spdlog::logger> makeDefault() {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("bowhold", sink);
    logger->set_pattern("[%l] %v");
    return logger;
}
}  // namespace

void init() {
    static bool done = false;
    if (done) return;
    done = true;
    auto logger = makeDefault();
    // Keeps a level chosen before the logger was replaced.
    logger->set_level(spdlog::default_logger()->level());
    spdlog::set_default_logger(logger);
}

bool setLevel(const std::string& name) {
    auto level = spdlog::level::from_str(name);
    // from_str answers "off" for any name it does not know.
    if (level == spdlog::level::off && name != "off") return false;
    init();
    spdlog::set_level(level);
    return true;
}

struct LogCapture::Impl {
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    spdlog::level::level_enum loggerLevel;
    std::vector<spdlog::level::level_enum> sinkLevels;
};

LogCapture::LogCapture() : impl_(new Impl) {
    init();
    auto logger = spdlog::default_logger();
    impl_->loggerLevel = logger->level();
    // The capture hears everything from debug up; the other sinks keep hearing
    // only what the chosen level lets through (tests run with the log off).
    for (auto& s : logger->sinks()) {
        impl_->sinkLevels.push_back(s->level());
        // With the logger at warn and a sink at trace, the sink is raised to warn; one already at
        // error stays there.
        s->set_level(std::max(impl_->loggerLevel, s->level()));
    }
    // Holds the newest 4096 messages; older ones are dropped.
    impl_->sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
    impl_->sink->set_pattern("[%l] %v");
    impl_->sink->set_level(spdlog::level::debug);
    logger->sinks().push_back(impl_->sink);
    logger->set_level(spdlog::level::debug);
}

LogCapture::~LogCapture() {
    auto logger = spdlog::default_logger();
    auto& sinks = logger->sinks();
    // Removed first, so that the remaining sinks line up with the saved levels by index.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), impl_->sink), sinks.end());
    for (std::size_t i = 0; i < sinks.size() && i < impl_->sinkLevels.size(); ++i)
        sinks[i]->set_level(impl_->sinkLevels[i]);
    logger->set_level(impl_->loggerLevel);
    delete impl_;
}

std::vector<std::string> LogCapture::lines() const { return impl_->sink->last_formatted(); }

// Searches the formatted line, so the level in brackets can be part of `needle`.
bool LogCapture::contains(const std::string& needle) const {
    for (const auto& line : lines())
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace eng::log
