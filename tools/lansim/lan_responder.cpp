/*
 * Runs LanResponder's receive-and-answer loop and builds discovery reply datagrams. The setters
 * store settings under m_lock, and Run copies them once per request, so a change applies from the
 * next request on.
 */
#include "tools/lansim/lan_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/system/codepage.h"

namespace {

constexpr int kReplyId = 0x20033;

// An empty text becomes "(NULL)". Spaces become 0x08 so that a name or host stays a single
// space-separated field.
QByteArray ReplyText(const QString& text) {
    if (text.isEmpty())
        return "(NULL)";
    QByteArray bytes = WideToAnsi(text);
    bytes.replace(' ', '\x08');
    return bytes;
}

bool IsLoopback(const sockaddr_in& address) {
    return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

}  // namespace

int LanResponder::Start(uint16_t port) {
    return m_service.Start(SOCK_DGRAM, INADDR_ANY, port, [this] { Run(); });
}

void LanResponder::SetReplyPort(uint16_t port) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_replyPort = port;
}

void LanResponder::SetReplies(const QList<QByteArray>& datagrams) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_replies = datagrams;
}

void LanResponder::SetDelay(int milliseconds) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_delayMs = milliseconds;
}

void LanResponder::AnswerAfter(const LanResponder* before) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_before = before;
}

QByteArray LanResponder::LastRequest() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastRequest;
}

void LanResponder::Run() {
    // The loop ends as soon as the wait reports no readable socket.
    while (m_service.WaitReadable(m_service.Socket(), -1) > 0) {
        char request[2048];
        sockaddr_in from = {};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(m_service.Socket(), request, sizeof request, 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Failed receives and non-loopback senders are dropped without being counted.
        if (n < 0 || !IsLoopback(from))
            continue;
        QList<QByteArray> replies;
        int delayMs;
        const LanResponder* before;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lastRequest = QByteArray(request, n);
            replies = m_replies;
            delayMs = m_delayMs;
            before = m_before;
            // The reply goes to the sender's address but at the configured reply port, not at the
            // sender's source port.
            from.sin_port = htons(m_replyPort);
        }
        // The nth request waits until before has answered n requests, or until 5 s have passed,
        // whichever comes first.
        const int number = ++m_requests;
        if (m_logging) {
            std::printf("lansim: request of %d bytes, %d replies\n", static_cast<int>(n),
                        static_cast<int>(replies.size()));
            std::fflush(stdout);
        }
        const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (before != nullptr && before->AnsweredCount() < number &&
               std::chrono::steady_clock::now() < waitEnd) {
            // A false Pause means the service is stopping, so the thread ends without answering.
            if (!m_service.Pause(1))
                return;
        }
        if (delayMs > 0 && !m_service.Pause(delayMs))
            return;
        for (const QByteArray& reply : replies) {
            sendto(m_service.Socket(), reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL,
                   reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
        // This counts only after every sendto has been made; send errors are ignored.
        ++m_answered;
    }
}

QByteArray MakeDiscoveryReply(const QString& name, const QString& host, int port, int status, int error) {
    return QByteArray::number(kReplyId) + ' ' + QByteArray::number(status) + ' ' + QByteArray::number(error) +
           " 0 " + ReplyText(name) + ' ' + ReplyText(host) + " 0 " + QByteArray::number(port) + "\r\n\r\n";
}
