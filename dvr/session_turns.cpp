#include "dvr/session_turns.h"

#include <atomic>

#include "dvr/dvr_session.h"
#include "platform/system/descriptor_account.h"

namespace {

// Runs that would give descriptors back by ending their turns: those waiting for a run, as the supervisor
// last counted them, plus two per run waiting for its stream descriptors. Each ended turn claims one.
std::atomic<long> g_turnsWanted{0};
// Runs waiting for their stream descriptors.
std::atomic<long> g_streamWaiters{0};
// Runs that hold only their connect descriptors.
std::atomic<long> g_connectOnlyRuns{0};
std::atomic<uint64_t> g_lastTicket{0};

constexpr long kTurnsPerStreamWait = SESSION_STREAM_DESCRIPTORS / SESSION_CONNECT_DESCRIPTORS;

void StopWaitingForStreams(DVRDevice* device) {
    if (device->streamsWaitingSince.exchange(0) != 0)
        g_streamWaiters.fetch_sub(1);
}

}  // namespace

bool ReserveConnectDescriptors(DVRDevice* device) {
    // Room is left for this run's stream descriptors and for those of every run waiting for them.
    const long keepFree =
        SESSION_DESCRIPTOR_RESERVE + SESSION_STREAM_DESCRIPTORS * (1 + g_streamWaiters.load());
    if (!ReserveDescriptors(SESSION_CONNECT_DESCRIPTORS, keepFree))
        return false;
    device->reservedDescriptors.store(SESSION_CONNECT_DESCRIPTORS);
    g_connectOnlyRuns.fetch_add(1);
    return true;
}

StreamReservation ReserveStreamDescriptors(DVRDevice* device, int64_t now) {
    if (device->reservedDescriptors.load() >= SESSION_DESCRIPTORS)
        return STREAMS_RESERVED;
    if (ReserveDescriptors(SESSION_STREAM_DESCRIPTORS, SESSION_DESCRIPTOR_RESERVE)) {
        if (device->reservedDescriptors.fetch_add(SESSION_STREAM_DESCRIPTORS) == SESSION_CONNECT_DESCRIPTORS)
            g_connectOnlyRuns.fetch_sub(1);
        StopWaitingForStreams(device);
        return STREAMS_RESERVED;
    }
    const int64_t since = device->streamsWaitingSince.load();
    // Runs that could give descriptors back by ending their turns: those holding only their connect
    // descriptors and not waiting themselves (this run among the waiters).
    const long others = g_connectOnlyRuns.load() - g_streamWaiters.load() - (since == 0 ? 1 : 0);
    if (others <= 0 || (since != 0 && now - since >= STREAM_DESCRIPTORS_WAIT_MS)) {
        StopWaitingForStreams(device);
        return STREAMS_GIVEN_UP;
    }
    if (since == 0) {
        device->streamsWaitingSince.store(now != 0 ? now : 1);
        g_streamWaiters.fetch_add(1);
        g_turnsWanted.fetch_add(kTurnsPerStreamWait);
        WakeSupervisor();
    }
    return STREAMS_WAITING;
}

bool WaitingForStreamDescriptors(const DVRDevice* device) {
    return device->streamsWaitingSince.load() != 0;
}

void ReleaseRunDescriptors(DVRDevice* device) {
    StopWaitingForStreams(device);
    const long held = device->reservedDescriptors.exchange(0);
    if (held == SESSION_CONNECT_DESCRIPTORS)
        g_connectOnlyRuns.fetch_sub(1);
    if (held > 0)
        ReleaseDescriptors(held);
}

bool EndTurnIfWanted(DVRDevice* device) {
    long wanted = g_turnsWanted.load();
    do {
        if (wanted <= 0)
            return false;
    } while (!g_turnsWanted.compare_exchange_weak(wanted, wanted - 1));
    EndTurn(device);
    return true;
}

void EndTurn(DVRDevice* device) {
    device->turnOver.store(true);
    WakeSupervisor();
}

void SetSessionsWaitingForTurn(long count) {
    g_turnsWanted.store(count + kTurnsPerStreamWait * g_streamWaiters.load());
}

uint64_t NextTurnTicket() {
    return g_lastTicket.fetch_add(1) + 1;
}
