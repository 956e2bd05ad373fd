#pragma once

// What each run of a DVR session holds in the descriptor account, and how the runs take turns when the
// descriptor limit is too small for every DVR of the list at once.
//
// A run reserves SESSION_CONNECT_DESCRIPTORS (the command thread's queue and the command connection) when
// it starts, and SESSION_STREAM_DESCRIPTORS more (the two stream threads' queues and connections) before
// its login request goes out, since the accepted login opens them at once. A run is started only when the
// account could also give it its stream descriptors, and a run waiting for them comes before any new start,
// so a DVR that answers is not starved by those that do not.
//
// A run that has not logged in ends its turn when sessions wait for one and its attempt failed (a refused
// or timed-out connect, a failed name lookup, a connection closed before the login, a hello or login that
// went unanswered or was refused): the supervisor stops it and starts it again after every session that
// waited before it. Sessions that all fit never wait, and their runs never end their turns.

#include <cstdint>

#include "dvr/dvr_device.h"

// How long a run may wait for its stream descriptors before it ends its turn (other runs end theirs at
// their next failed attempt, which comes within a connect time-out or a request retry).
constexpr int STREAM_DESCRIPTORS_WAIT_MS = 2 * REQUEST_RETRY_SECONDS * 1000;

// Reserves a starting run's connect descriptors (leaving room for its stream descriptors and those of the
// runs waiting for theirs). False when the account is short.
[[nodiscard]] bool ReserveConnectDescriptors(DVRDevice* device);

enum StreamReservation { STREAMS_RESERVED, STREAMS_WAITING, STREAMS_GIVEN_UP };
// Reserves the run's stream descriptors (command thread, before the login goes out). STREAMS_WAITING:
// not yet, ask again next round; STREAMS_GIVEN_UP: waited STREAM_DESCRIPTORS_WAIT_MS, or no other run can
// give any back, so the run ends its turn.
[[nodiscard]] StreamReservation ReserveStreamDescriptors(DVRDevice* device, int64_t now);
// True while the run waits for its stream descriptors.
[[nodiscard]] bool WaitingForStreamDescriptors(const DVRDevice* device);

// Gives back everything the run reserved (its threads have ended and its connections are closed).
void ReleaseRunDescriptors(DVRDevice* device);

// The run's attempt failed: when a session waits for a turn, the run's turn ends (it claims that waiter)
// and true is returned; the command thread then leaves.
[[nodiscard]] bool EndTurnIfWanted(DVRDevice* device);
// Ends the run's turn whether or not a session waits (the run cannot go on).
void EndTurn(DVRDevice* device);

// The supervisor: sessions left waiting for a run after its round because descriptors were short.
void SetSessionsWaitingForTurn(long count);
// The place in line of a session whose turn has just ended: after every session waiting now.
[[nodiscard]] uint64_t NextTurnTicket();
