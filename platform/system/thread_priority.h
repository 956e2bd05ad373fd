#pragma once

// Lower scheduling priority for busy worker threads, so that the window's thread comes first when the
// machine cannot keep up: the calling thread is made a batch thread (no preemption of others at its
// wake-ups) with a higher nice value. Only the calling thread changes; lowering needs no privilege.

// Nice values: the stream threads stay above the decode threads, so pictures are taken off the sockets (and
// stamped with their arrival) even while the decoders cannot keep up.
constexpr int STREAM_THREAD_NICE = 4;
constexpr int DECODE_THREAD_NICE = 10;

// 0, or -1 when the system refused (the thread then runs as it was).
[[nodiscard]] int LowerThreadPriority(int nice);
