/*
 * Gives the current second, from the system or a fixed override, and converts instants to and from
 * local text. format() and parse() use the C library's zone rules in opposite directions. The
 * override is shared by the whole process, so fixing it affects every later now() until it is
 * cleared.
 */
#include "engine/platform/LocalClock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace eng {

namespace {

// Empty means the system clock is read; a set value stands still between calls to advance().
std::optional<LocalTime> fixedNow;

// Reads `count` decimal digits at `pos`; nullopt if any is not a digit.
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    // The caller must have checked that the range lies inside the text.
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Leading zeros drop out: "05" gives 0, then 0 * 10 + 5 = 5.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

LocalTime LocalClock::now() {
    if (fixedNow) return *fixedNow;
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::string LocalClock::format(LocalTime t) {
    const std::time_t seconds = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::optional<LocalTime> LocalClock::parse(std::string_view text) {
    constexpr std::size_t dateLength = 10;  // YYYY-MM-DD
    constexpr std::size_t fullLength = 19;  // YYYY-MM-DD HH:MM:SS
    // Checked first, since the fixed positions read below rely on these lengths.
    if (text.size() != dateLength && text.size() != fullLength) return std::nullopt;
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    // The zeros remain for a bare date, so it passes the time checks below as midnight.
    std::optional<int> hour = 0, minute = 0, second = 0;
    if (text.size() == fullLength) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
        hour = digits(text, 11, 2);
        minute = digits(text, 14, 2);
        second = digits(text, 17, 2);
    }
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{unsigned(*month)},
                              std::chrono::day{unsigned(*day)}};
    // mktime would quietly turn 2023-02-29 into 1 March, so impossible dates must be refused
    // before it runs.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    std::tm local{};
    // tm counts years from 1900 and months from 0: 2024-05 becomes 124 and 4.
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = *second;
    local.tm_isdst = -1;  // let the zone rules say whether summer time applies
    // Library calls do not clear errno on success; a stale value would make a genuine -1 look like
    // a failure.
    errno = 0;
    const std::time_t seconds = std::mktime(&local);
    // -1 is also a real instant (one second before the epoch); errno tells a failure.
    if (seconds == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
    return LocalTime{std::chrono::seconds{seconds}};
}

std::int64_t LocalClock::secondsBetween(LocalTime from, LocalTime to) {
    return (to - from).count();
}

void LocalClock::setNow(LocalTime t) { fixedNow = t; }

// Starting from now() makes steps add up: fixed at 12:00:00, two advances of 90 seconds give
// 12:03:00.
void LocalClock::advance(std::chrono::seconds delta) { fixedNow = now() + delta; }

void LocalClock::useSystemClock() { fixedNow.reset(); }

}  // namespace eng
