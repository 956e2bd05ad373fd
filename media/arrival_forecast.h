#pragma once

// When a live decode thread expects its next picture. A steady stream's pictures come one picture interval
// apart, on the sender's clock; their arrival here is late by a varying few milliseconds when the machine
// is busy. The forecast follows the stream's interval (the gaps between arrivals, smoothed) and its phase
// (each arrival pulls the expected moment a quarter of the way towards it), so one late picture moves it
// little. The thread then sleeps until kLateMs past the expected moment at the latest, and its doorbell
// leaves a picture that comes in the last FrameDoorbell::kTimerSpan of the sleep to the thread's own timer.
//
// A picture that comes after the sleep ended costs a wake-up by the timer for nothing besides the
// producer's; one that comes in the span saves the producer's. The forecast is used while, of the last
// few pictures, those in the span are not fewer than those after it.

#include <cstdint>

class ArrivalForecast {
public:
    // How long past the expected moment the sleep lasts, so that a picture a little late is still in the
    // span.
    static constexpr uint64_t kLateMs = 2;
    // A longer gap is a pause of the stream, not its picture interval.
    static constexpr uint64_t kLongestGapMs = 1000;

    // The picture taken next came at arrivalMs (MonotonicMs; 0: not known, which forgets what was seen).
    void Saw(uint64_t arrivalMs);
    // True with *dueMs (MonotonicMs) when the thread sleeps until then at the latest.
    bool Due(uint64_t* dueMs) const;

private:
    void Forget();

    static constexpr int kScoreLimit = 3;
    uint64_t m_lastMs = 0;
    int64_t m_intervalUs = 0;  // the smoothed gap; 0: none yet
    int64_t m_expectedUs = 0;  // when the next picture is expected
    int m_score = -1;          // +1 for a picture in the span, -1 for one after it, within +-kScoreLimit
};
