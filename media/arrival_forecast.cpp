#include "media/arrival_forecast.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "dvr/frame_doorbell.h"

namespace {
constexpr int64_t kSpanUs =
    std::chrono::duration_cast<std::chrono::microseconds>(FrameDoorbell::kTimerSpan).count();
constexpr int64_t kLateUs = static_cast<int64_t>(ArrivalForecast::kLateMs) * 1000;
}  // namespace

void ArrivalForecast::Forget() {
    m_intervalUs = 0;
    m_expectedUs = 0;
    m_score = -1;
}

void ArrivalForecast::Saw(uint64_t arrivalMs) {
    const uint64_t last = m_lastMs;
    if (arrivalMs == 0 || last == 0 || arrivalMs < last || arrivalMs - last > kLongestGapMs) {
        Forget();
        m_lastMs = arrivalMs;
        return;
    }
    // Pictures that came together (a backlog sent at once) say nothing of the interval.
    if (arrivalMs == last)
        return;
    m_lastMs = arrivalMs;
    const int64_t at = static_cast<int64_t>(arrivalMs) * 1000;
    const int64_t gap = static_cast<int64_t>(arrivalMs - last) * 1000;
    if (m_intervalUs == 0) {
        m_intervalUs = gap;
        m_expectedUs = at + gap;
        return;
    }
    // How the forecast for this picture did: in the span, after it, or before it (the producer's ring woke
    // the thread; no wake-up was spent).
    const int64_t due = m_expectedUs + kLateUs;
    if (at <= due && at + kSpanUs >= due)
        m_score = std::min(m_score + 1, kScoreLimit);
    else if (at > due)
        m_score = std::max(m_score - 1, -kScoreLimit);
    m_intervalUs += (gap - m_intervalUs) / 8;
    const int64_t error = at - m_expectedUs;
    // An arrival further off than half an interval is a new phase (a picture lost, a stream restarted).
    const int64_t phase = 2 * std::abs(error) > m_intervalUs ? at : m_expectedUs + error / 4;
    m_expectedUs = phase + m_intervalUs;
}

bool ArrivalForecast::Due(uint64_t* dueMs) const {
    if (m_intervalUs == 0 || m_score < 0)
        return false;
    *dueMs = static_cast<uint64_t>((m_expectedUs + kLateUs) / 1000);
    return true;
}
