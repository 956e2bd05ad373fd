#include "platform/system/thread_name.h"

#include <pthread.h>

#include <cstdio>

void NameCurrentThread(const char* kind, int index) {
    if (kind == nullptr)
        return;
    // 15 characters and the terminating NUL: pthread_setname_np refuses a longer name (ERANGE) outright.
    char name[16];
    if (index >= 0)
        std::snprintf(name, sizeof name, "%s-%d", kind, index);
    else
        std::snprintf(name, sizeof name, "%s", kind);
    (void)pthread_setname_np(pthread_self(), name);
}
