#pragma once

// When a live decode thread expects its next picture. A steady stream's pictures come one picture interval
// apart, so the next is expected one interval (the gap between the last two arrivals) after the last. The
// thread then sleeps until a little past that moment at the latest, and its doorbell leaves a picture that
// comes in the last FrameDoorbell::kTimerSpan of the sleep to the thread's own timer. The forecast is used
// only while it holds: when the last picture came inside the span the forecast before it gave.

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
    // The end of the sleep after the last picture, held or not.
    bool Forecast(uint64_t* dueMs) const;

    uint64_t m_lastMs = 0;
    uint64_t m_gapMs = 0;
    bool m_held = false;  // the last picture came inside the span of the forecast before it
};
