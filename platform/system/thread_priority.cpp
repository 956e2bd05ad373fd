#include "platform/system/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

int LowerThreadPriority(int nice) {
    sched_param param{};
    param.sched_priority = 0;
    const int batch = pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    // On Linux the nice value of PRIO_PROCESS with a thread id is that thread's alone.
    const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    const int niced = current < nice ? setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) : 0;
    return batch == 0 && niced == 0 ? 0 : -1;
}
