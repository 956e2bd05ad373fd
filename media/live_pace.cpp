#include "media/live_pace.h"

#include <algorithm>

int LivePacer::Skip(const ReadyView& view, int nodeCount, uint64_t nowMs) {
    if (view.count == 0)
        return 0;
    const bool late = view.oldestArrivalMs != 0 && nowMs > view.oldestArrivalMs &&
                      nowMs - view.oldestArrivalMs > LIVE_BEHIND_MS;
    const bool full = nodeCount > 0 && view.count * 4 >= nodeCount * 3;
    if (!late && !full)
        return 0;
    if (view.beforeNewestKey == 0)
        return 0;  // the oldest is the newest key frame: decoding it is the way forward
    // Not even one group decoded in time since the last skip (or a try of whole groups failed): key frames
    // only, for a while.
    if (m_skipped && m_keysSinceSkip < 2 && !m_keyOnly) {
        m_keyOnly = true;
        if (m_trying)
            m_keyOnlyMs = std::min(m_keyOnlyMs * 2, LIVE_KEY_ONLY_MAX_MS);
        m_trying = false;
        m_retryAtMs = nowMs + m_keyOnlyMs;
    }
    m_skipped = true;
    m_keysSinceSkip = 0;
    if (view.beforeNewestKey < 0) {
        AwaitKeyFrame(nowMs);
        return view.count;
    }
    return view.beforeNewestKey;
}

bool LivePacer::Decode(bool keyFrame, uint64_t nowMs) {
    if (m_keyOnly && nowMs >= m_retryAtMs) {
        m_keyOnly = false;
        m_trying = true;
        // Whole groups are tried from the next key frame on.
        AwaitKeyFrame(nowMs);
        m_skipped = true;
        m_keysSinceSkip = 0;
    }
    if (keyFrame) {
        m_awaitKey = false;
        ++m_keysSinceSkip;
        // Three key frames in a row without falling behind: whole groups hold.
        if (m_keysSinceSkip >= 3 && !m_keyOnly) {
            m_skipped = false;
            m_trying = false;
            m_keyOnlyMs = LIVE_KEY_ONLY_FIRST_MS;
        }
        return true;
    }
    if (m_awaitKey && nowMs - m_awaitSinceMs >= KEY_FRAME_WAIT_MS) {
        // No key frame recognised in all that time: the stream is decoded as it comes.
        m_awaitKey = false;
        m_keyOnly = false;
    }
    return !m_keyOnly && !m_awaitKey;
}
