#pragma once

// Lower scheduling priority for busy worker threads, so that the window's thread comes first when the
// machine cannot keep up: the calling thread is made a batch thread (no preemption of others at its
// wake-ups) with a higher nice value. Only the calling thread changes; lowering needs no privilege.

// Nice values: the stream threads stay above the decode threads, so pictures are taken off the sockets (and
// stamped with their arrival) even while the decoders cannot keep up.
constexpr int STREAM_THREAD_NICE = 4;
constexpr int DECODE_THREAD_NICE = 10;
// A decode thread whose stream it could not keep up with (key frames only) yields to those that keep up,
// for the rest of its run (an unprivileged thread cannot raise its priority again; when the machine has
// room the nice value makes no difference).
constexpr int DECODE_BEHIND_NICE = 15;

// 0, or -1 when the system refused (the thread then runs as it was).
[[nodiscard]] int LowerThreadPriority(int nice);
