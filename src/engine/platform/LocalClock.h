#pragma once
// LocalClock: the one place the game reads the wall clock, and the text form in
// which local dates and times are stored ("YYYY-MM-DD HH:MM:SS", local time).
//
// A moment is an instant to the whole second (seconds since the Unix epoch), so
// differences are real elapsed seconds. Text is the local wall-clock reading of
// that instant under the process's time zone (TZ). Tests fix "now" with setNow
// and step it with advance; nothing else in the game may read the system clock.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// An instant, whole seconds.
using LocalTime = std::chrono::sys_seconds;

class LocalClock {
public:
    // The current moment: the fixed test moment when one is set, else the system clock.
    [[nodiscard]] static LocalTime now();
    // `t` as local wall-clock text "YYYY-MM-DD HH:MM:SS" (24-hour clock, zero padded).
    [[nodiscard]] static std::string format(LocalTime t);
    // Text as format() writes it, or a bare date "YYYY-MM-DD" (midnight local time);
    // nullopt for anything else (other layouts, out-of-range fields, trailing text).
    // parse(format(t)) gives back t, except in the hour a clock change repeats,
    // where it gives one of the two instants that read alike (the same text).
    [[nodiscard]] static std::optional<LocalTime> parse(std::string_view text);
    // Seconds from `from` to `to` (negative when `to` is earlier).
    [[nodiscard]] static std::int64_t secondsBetween(LocalTime from, LocalTime to);

    // Tests: fixes now() at `t` until useSystemClock().
    static void setNow(LocalTime t);
    // Tests: moves the fixed moment on by `delta` (fixing it at the system time first
    // when none is set).
    static void advance(std::chrono::seconds delta);
    // Back to the system clock.
    static void useSystemClock();
};

}  // namespace eng
