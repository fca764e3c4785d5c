// The local clock's text form, in time zones with summer time, and the test clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/TempStore.h"

using eng::LocalClock;
using eng::LocalTime;
using namespace std::chrono;

namespace {

// Sets the process time zone (TZ) for the scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

LocalTime at(year_month_day date, hours h = hours{0}, minutes m = minutes{0}, seconds s = seconds{0}) {
    return sys_days{date} + h + m + s;
}

}  // namespace

TEST(LocalClock, TextReadsBackToTheSameSecond) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/Sao_Paulo", "Australia/Lord_Howe", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // Two years in uneven steps, so every hour of the day and both clock changes are crossed.
        const LocalTime start = at(2023y / January / 1);
        const LocalTime end = at(2025y / January / 1);
        for (LocalTime t = start; t < end; t += minutes{37} + seconds{13}) {
            const std::string text = LocalClock::format(t);
            const auto back = LocalClock::parse(text);
            ASSERT_TRUE(back) << text;
            // In the hour a clock change repeats, two instants read alike; either is a fair reading.
            if (*back != t) {
                ASSERT_EQ(LocalClock::format(*back), text);
            }
            ASSERT_LE(std::abs(LocalClock::secondsBetween(t, *back)), 3600) << text;
        }
    }
}

TEST(LocalClock, TextFormAndWhatParseRefuses) {
    ScopedTimeZone tz("Europe/Berlin");
    EXPECT_EQ(LocalClock::format(at(2026y / December / 23, hours{3}, minutes{54}, seconds{15})),
              "2026-12-23 04:54:15");  // UTC+1 in winter
    EXPECT_EQ(LocalClock::format(at(2024y / July / 1)), "2024-07-01 02:00:00");  // UTC+2 in summer
    // A bare date is midnight, local time: the default "AdsTime" is written from one.
    const auto newYear = LocalClock::parse("2019-01-01");
    ASSERT_TRUE(newYear);
    EXPECT_EQ(LocalClock::format(*newYear), "2019-01-01 00:00:00");
    EXPECT_EQ(*newYear, at(2018y / December / 31, hours{23}));
    EXPECT_EQ(LocalClock::parse("2024-02-29 23:59:59"), at(2024y / February / 29, hours{22}, minutes{59}, seconds{59}));

    for (const char* bad : {"", "2024", "2024-13-01 00:00:00", "2023-02-29 12:00:00", "2024-04-31", "2024-01-01 24:00:00",
                            "2024-01-01 12:60:00", "2024-01-01 12:00:60", "2024-01-01T12:00:00", "2024/01/01 12:00:00",
                            "2024-1-01 12:00:00", " 2024-01-01 12:00:00", "2024-01-01 12:00:00 ", "2024-01-01 12:00",
                            "+024-01-01 12:00:00", "2024-01-01 1a:00:00", "12/23/2026 4:54:15 AM"})
        EXPECT_EQ(LocalClock::parse(bad), std::nullopt) << '"' << bad << '"';
}

TEST(LocalClock, TestClockCanBeFixedAndSetBack) {
    const LocalTime fixed = at(2024y / May / 1, hours{12});
    {
        testsupport::ScopedClock clock(fixed);
        EXPECT_EQ(LocalClock::now(), fixed);
        LocalClock::advance(hours{-25});  // the player sets the device's clock back
        EXPECT_EQ(LocalClock::now(), fixed - hours{25});
        EXPECT_EQ(LocalClock::secondsBetween(fixed, LocalClock::now()), -25 * 3600);
        EXPECT_EQ(LocalClock::secondsBetween(LocalClock::now(), fixed), 25 * 3600);
    }
    // The system clock is back.
    const auto system = floor<seconds>(system_clock::now());
    EXPECT_LE(std::abs(LocalClock::secondsBetween(system, LocalClock::now())), 2);
}
