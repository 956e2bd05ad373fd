/*
 * Runs the updater's worker thread. It waits for thread messages in 100 ms slices and answers
 * check and start requests with CheckVersion or DoUpdate. Results and progress are posted back to
 * the dialog, and the loop stops at WM_QUIT.
 */
#include "updater/update_worker.h"

#include "platform/system/thread_name.h"
#include "platform/system/thread_queue.h"
#include "updater/updater_messages.h"

namespace {

constexpr int kWaitMs = 100;

void Handle(const UpdateWorkerContext& ctx, const ThreadMessage& msg) {
    if (msg.message == WM_UPDATE_CHECK) {
        int result = CheckVersion(ctx.files);
        ctx.postToDialog(WM_UPDATE_CHECKED, WPARAM(result));
    } else if (msg.message == WM_UPDATE_START) {
        int result = DoUpdate(
            ctx.files, [&ctx](int position) { ctx.postToDialog(WM_UPDATE_PROGRESS, WPARAM(position)); });
        ctx.postToDialog(WM_UPDATE_DONE, WPARAM(result));
    }
}

}  // namespace

unsigned UpdateWorkerProc(void* context) {
    NameCurrentThread("update");
    const auto& ctx = *static_cast<const UpdateWorkerContext*>(context);
    bool stop = false;
    while (!stop) {
        ThreadMessage msg;
        if (!GetThreadMessage(&msg, kWaitMs))
            continue;
        // All queued messages are drained before the next wait. Messages already queued behind
        // WM_QUIT in the same batch are still handled.
        do {
            if (msg.message == WM_QUIT)
                stop = true;
            else
                Handle(ctx, msg);
        } while (PeekThreadMessage(&msg));
    }
    return 0;
}
