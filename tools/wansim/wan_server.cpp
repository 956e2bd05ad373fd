/*
 * Simulates a WAN relay server on loopback TCP. Each connection's byte stream is split into
 * requests at CRLFCRLF, every request is recorded, and login, device-list and delete requests are
 * answered. The WanFault setting switches in deliberate misbehaviour. Settings, users, devices and
 * recorded requests live under m_lock, which Serve, Send, Answer and the reply builders take
 * briefly, so a test thread can change them while a client is served.
 */
#include "tools/wansim/wan_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/base64.h"
#include "core/text_helpers.h"
#include "platform/system/codepage.h"

namespace {

// Limits how much unterminated data one connection may buffer before Serve drops it.
constexpr int kMaxRequestBytes = 65536;
constexpr char kTerminator[] = "\r\n\r\n";
constexpr int kReqLogin = 0x30002;
constexpr int kReqGetDevices = 0x30012;
constexpr int kReqDeleteDevice = 0x30013;
constexpr int kRspLogin = 0x40002;
constexpr int kRspParam = 0x40003;
constexpr int kRspLogout = 0x40004;
constexpr int kRspDevices = 0x40012;
// Second field of the device-list header and end messages.
constexpr int kListBegin = 240;
constexpr int kListEnd = 255;
// Size of the filler the NoTerminator fault sends before the login reply.
constexpr int kClientBufferSize = 8192;

QByteArray Message(const QByteArray& fields) {
    return fields + kTerminator;
}

// A credential field of the login: "(NULL)" or the Base64 of its code-page bytes with spaces sent as 0x08.
QString DecodeCredential(const QByteArray& field) {
    QString text;
    // A field that is missing, "(NULL)" or not valid Base64 yields an empty text, which LoginReply
    // treats as an unknown user.
    if (field == "(NULL)" || !Base64ToWide(QString::fromLatin1(field), &text))
        return QString();
    RestoreSpaces(&text);
    return text;
}

// Device names are sent as code-page bytes, hosts as UTF-8.
QByteArray Token(const QString& text, bool ansi) {
    return ansi ? WideToAnsi(text) : text.toUtf8();
}

}  // namespace

int WanServer::Start(uint16_t port) {
    return m_service.Start(SOCK_STREAM, INADDR_LOOPBACK, port, [this] { Run(); });
}

QByteArray WanServer::HostPort() const {
    return "127.0.0.1:" + QByteArray::number(Port());
}

void WanServer::AddUser(const QString& user, const QString& password) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_users.append(qMakePair(user, password));
}

void WanServer::SetDevices(const QList<WanDevice>& devices) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices = devices;
}

// Once set, the announced count stays, and it may differ from the number of entries actually sent.
void WanServer::SetAnnouncedCount(int count) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_countSet = true;
    m_announcedCount = count;
}

void WanServer::SetFault(WanFault fault) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fault = fault;
}

void WanServer::SetTrickleDelay(int milliseconds) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_trickleMs = milliseconds;
}

QList<QByteArray> WanServer::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void WanServer::Run() {
    m_service.ServeConnections([this](int client) { Serve(client); });
}

void WanServer::Serve(int client) {
    QByteArray pending;
    while (m_service.WaitReadable(client, -1) > 0) {
        char buf[4096];
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        pending.append(buf, n);
        qsizetype end;
        // Several requests in one read are handled in order, and a request split across reads
        // waits in pending.
        while ((end = pending.indexOf(kTerminator)) >= 0) {
            QByteArray request = pending.left(end);
            // Adding 4 skips the terminator itself.
            pending.remove(0, end + 4);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.append(request);
            }
            if (m_logging) {
                std::printf("wansim: %s\n", request.constData());
                std::fflush(stdout);
            }
            // Answer returning false ends the serving of this client.
            if (!Answer(client, request))
                return;
        }
        // This runs only after complete requests are removed, so it bounds the unterminated
        // remainder alone.
        if (pending.size() > kMaxRequestBytes)
            return;
    }
}

// Returns false on a send error or when the service is stopping. With Trickle, bytes go one at a
// time with trickleMs before each but the first; a 10-byte message at 5 ms makes 10 sends and 9
// pauses.
bool WanServer::Send(int client, const QByteArray& bytes) {
    int trickleMs;
    WanFault fault;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        trickleMs = m_trickleMs;
        fault = m_fault;
    }
    const int step = fault == WanFault::Trickle ? 1 : static_cast<int>(bytes.size());
    for (qsizetype sent = 0; sent < bytes.size();) {
        if (fault == WanFault::Trickle && sent > 0 && !m_service.Pause(trickleMs))
            return false;
        qsizetype chunk = qMin<qsizetype>(step, bytes.size() - sent);
        ssize_t n = send(client, bytes.constData() + sent, static_cast<size_t>(chunk), MSG_NOSIGNAL);
        // An interrupted or would-block send is retried after a 1 ms pause.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (!m_service.Pause(1))
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray WanServer::LoginReply(const QByteArray& request) {
    // Fields 1 and 2 hold user and password. Every login takes a new relay id, known or not, and
    // the reply carries 0 for a known user and -1 otherwise.
    QList<QByteArray> fields = request.simplified().split(' ');
    const QString user = DecodeCredential(fields.value(1));
    const QString password = DecodeCredential(fields.value(2));
    std::lock_guard<std::mutex> guard(m_lock);
    bool known = !user.isEmpty() && m_users.contains(qMakePair(user, password));
    int relayId = m_nextRelayId++;
    return Message(QByteArray::number(kRspLogin) + ' ' + QByteArray::number(relayId) + ' ' +
                   QByteArray::number(known ? 0 : -1));
}

QByteArray WanServer::DeviceList() {
    std::lock_guard<std::mutex> guard(m_lock);
    const QByteArray id = QByteArray::number(kRspDevices);
    // The header announces the count, followed by one entry per device with its index, then the
    // end message.
    const int count = m_countSet ? m_announcedCount : static_cast<int>(m_devices.size());
    QByteArray list = Message(id + ' ' + QByteArray::number(kListBegin) + ' ' + QByteArray::number(count));
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        const WanDevice& d = m_devices[i];
        // The alternative host falls back to the main host.
        const QString alt = d.altHost.isEmpty() ? d.host : d.altHost;
        list += Message(id + ' ' + QByteArray::number(i) + " 0 " + Token(d.name, true) + " 0 0 " +
                        Token(d.host, false) + ' ' + QByteArray::number(d.port) + ' ' + Token(alt, false) +
                        ' ' + QByteArray::number(d.altValue) + ' ' + QByteArray::number(d.useAltHost));
        // With ListNeverEnds the list stops after the first entry, without the end message.
        if (m_fault == WanFault::ListNeverEnds)
            return list;
    }
    return list + Message(id + ' ' + QByteArray::number(kListEnd));
}

// Returns false to end the connection. Silent sends nothing but keeps the connection open, and
// Close ends it.
bool WanServer::Answer(int client, const QByteArray& request) {
    const int id = request.simplified().split(' ').value(0).toInt();
    WanFault fault;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        fault = m_fault;
    }
    // Used by the ParamOnly and ParamFirst faults, and as the repeated message when nothing
    // follows the header.
    const QByteArray param = Message(QByteArray::number(kRspParam) + " 1");
    if (id == kReqLogin) {
        switch (fault) {
            case WanFault::Silent:
                return true;
            case WanFault::Close:
                return false;
            case WanFault::ParamOnly:
                return Send(client, param);
            case WanFault::ParamFirst:
                return Send(client, param) && m_service.Pause(50) && Send(client, LoginReply(request));
            case WanFault::LogoutWithReply:
                // The logout message and the login reply go out in one send.
                return Send(client, Message(QByteArray::number(kRspLogout)) + LoginReply(request));
            case WanFault::NoTerminator:
                return Send(client, QByteArray(kClientBufferSize, 'x')) && m_service.Pause(50) &&
                       Send(client, LoginReply(request));
            default:
                return Send(client, LoginReply(request));
        }
    }
    if (id == kReqGetDevices) {
        if (fault == WanFault::Silent)
            return true;
        const QByteArray list = DeviceList();
        if (!Send(client, list))
            return false;
        if (fault != WanFault::ListNeverEnds)
            return true;
        // The list goes on without end: its last entry again every few milliseconds until the stop.
        QByteArray last = list.mid(list.indexOf(kTerminator) + 4);
        if (last.isEmpty())
            last = param;
        // The repeats continue until Pause reports a stop, and the connection then ends.
        while (m_service.Pause(20)) {
            if (!Send(client, last))
                return false;
        }
        return false;
    }
    // The name is taken from the third field on, so names with spaces survive. Only the first
    // device with that name is removed, and no reply is sent.
    if (id == kReqDeleteDevice) {
        QList<QByteArray> fields = request.split(' ');
        const QString name = QString::fromUtf8(fields.mid(2).join(' ').trimmed());
        std::lock_guard<std::mutex> guard(m_lock);
        for (qsizetype i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i].name == name) {
                m_devices.removeAt(i);
                break;
            }
        }
    }
    // Unknown request ids get no reply and keep the connection open.
    return true;
}
