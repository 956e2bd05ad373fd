// When a live decode thread expects its next picture: a table of arrival sequences and the end of the sleep
// that follows the last of them (the doorbell's timer span is 5 ms: a picture is in it from 5 ms before the
// end of the sleep to its end).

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
        {"two pictures: a gap, no forecast judged yet", {1000, 1040}, false, 0},
        {"steady 25 a second", {1000, 1040, 1080}, true, 1122},
        {"steady after a longer run", {1000, 1040, 1080, 1120, 1160}, true, 1202},
        {"a picture 2 ms early is in the span and pulls the phase", {1000, 1040, 1078}, true, 1121},
        {"a picture 2 ms late is in the span and pulls the phase", {1000, 1040, 1082}, true, 1122},
        {"a picture after the span at the start: no forecast", {1000, 1040, 1084}, false, 0},
        {"a picture before the span at the start: none yet", {1000, 1040, 1076}, false, 0},
        {"one late picture after steady ones moves the phase a quarter",
         {1000, 1040, 1080, 1120, 1160, 1206},
         true,
         1244},
        {"pictures after the span again and again: no forecast", {1000, 1040, 1084, 1128, 1172}, false, 0},
        {"pictures 3 ms late every other time keep the forecast",
         {1000, 1040, 1080, 1123, 1160, 1203, 1240, 1283, 1320},
         true,
         1363},
        {"a pause of the stream forgets the forecast", {1000, 1040, 1080, 3080}, false, 0},
        {"pictures that came together change nothing", {1000, 1040, 1080, 1080}, true, 1122},
        {"after the backlog the pictures come on time again",
         {1000, 1040, 1080, 1080, 1120, 1160},
         true,
         1202},
        {"an unknown arrival forgets everything", {1000, 1040, 1080, 0}, false, 0},
        {"a clock that went back forgets everything", {1000, 1040, 1080, 900}, false, 0},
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
