// When a live decode thread expects its next picture: a table of arrival sequences and the end of the sleep
// that follows the last of them.

#include <gtest/gtest.h>

#include <vector>

#include "media/arrival_forecast.h"

namespace {

struct Case {
    const char* name;
    std::vector<uint64_t> arrivals;
    bool due;
    uint64_t dueMs;
};

TEST(ArrivalForecast, TheSleepEndsALittleAfterTheNextPictureIsExpected) {
    const Case cases[] = {
        {"nothing seen", {}, false, 0},
        {"one picture: no gap yet", {1000}, false, 0},
        {"two pictures: a gap, not yet held", {1000, 1040}, false, 0},
        {"steady 25 a second", {1000, 1040, 1080}, true, 1122},
        {"steady after a longer run", {1000, 1040, 1080, 1120, 1160}, true, 1202},
        {"a picture 2 ms early is inside the span", {1000, 1040, 1078}, true, 1118},
        {"a picture 2 ms late is inside the span", {1000, 1040, 1082}, true, 1126},
        {"a picture 4 ms late is not", {1000, 1040, 1084}, false, 0},
        {"a picture 4 ms early is not", {1000, 1040, 1076}, false, 0},
        {"held again when a picture comes as the new gap says", {1000, 1040, 1084, 1128}, true, 1174},
        {"a pause of the stream forgets the gap", {1000, 1040, 1080, 3080}, false, 0},
        {"pictures that came together keep the gap", {1000, 1040, 1080, 1080}, false, 0},
        {"after the backlog the pictures come on time again",
         {1000, 1040, 1080, 1080, 1120, 1160},
         true,
         1202},
        {"an unknown arrival forgets everything", {1000, 1040, 1080, 0}, false, 0},
        {"a clock that went back forgets the gap", {1000, 1040, 1080, 900}, false, 0},
        {"one picture a second", {1000, 2000, 3000}, true, 4002},
    };
    for (const Case& c : cases) {
        ArrivalForecast forecast;
        for (uint64_t at : c.arrivals)
            forecast.Saw(at);
        uint64_t due = 0;
        EXPECT_EQ(forecast.Due(&due), c.due) << c.name;
        if (c.due)
            EXPECT_EQ(due, c.dueMs) << c.name;
    }
}

}  // namespace
