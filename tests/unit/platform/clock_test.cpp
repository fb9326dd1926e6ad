#include "platform/clock.h"
#include "process_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace lectorn {
namespace {

// TZ as the test found it, put back at the end.
class TimeZoneTest : public testing::Test {
protected:
    void TearDown() override {
        FSaved.Restore();
        tzset();
    }
    // A summer and a winter date, so that a zone with daylight saving shows both offsets.
    static std::pair<std::time_t, std::time_t> LocalDates() {
        std::tm summer{};
        summer.tm_year = 126;
        summer.tm_mon = 6;
        summer.tm_mday = 15;
        summer.tm_hour = 12;
        summer.tm_isdst = -1;
        std::tm winter = summer;
        winter.tm_mon = 0;
        return {std::mktime(&summer), std::mktime(&winter)};
    }

private:
    const test::TSavedEnvironmentVariable FSaved{"TZ"};
};

TEST_F(TimeZoneTest, AnUnsetZoneBecomesTheSystemsOwnWithTheSameLocalTimes) {
    unsetenv("TZ");
    tzset();
    const auto before = LocalDates();
    ReadTimeZoneOnce();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(LocalDates(), before);
}

TEST_F(TimeZoneTest, AZoneTheUserSetIsKept) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    const auto before = LocalDates();
    ReadTimeZoneOnce();
    EXPECT_STREQ(std::getenv("TZ"), "America/New_York");
    EXPECT_EQ(LocalDates(), before);
}

} // namespace
} // namespace lectorn
