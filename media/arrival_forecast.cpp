#include "media/arrival_forecast.h"

#include <chrono>

#include "dvr/frame_doorbell.h"

namespace {
constexpr uint64_t kSpanMs = static_cast<uint64_t>(
    std::chrono::duration_cast<std::chrono::milliseconds>(FrameDoorbell::kTimerSpan).count());
}

void ArrivalForecast::Saw(uint64_t arrivalMs) {
    uint64_t due = 0;
    m_held = Forecast(&due) && arrivalMs <= due && arrivalMs + kSpanMs >= due;
    if (arrivalMs == 0 || m_lastMs == 0 || arrivalMs < m_lastMs || arrivalMs - m_lastMs > kLongestGapMs) {
        m_gapMs = 0;
    } else if (arrivalMs > m_lastMs) {
        m_gapMs = arrivalMs - m_lastMs;
    }
    // Pictures that came together (a backlog sent at once) keep the gap seen before them.
    m_lastMs = arrivalMs;
}

bool ArrivalForecast::Due(uint64_t* dueMs) const {
    return m_held && Forecast(dueMs);
}

bool ArrivalForecast::Forecast(uint64_t* dueMs) const {
    if (m_gapMs == 0)
        return false;
    *dueMs = m_lastMs + m_gapMs + kLateMs;
    return true;
}
