#pragma once

// A TCP socket on a free port of 127.0.0.1 for tests and benchmarks that need a peer which refuses or
// never answers: bound only (connects to it are refused), or listening with a backlog and never accepting.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// The socket, bound to a free port of 127.0.0.1 (*port), listening with the given backlog unless it is
// negative; -1 when it cannot be made.
inline int LoopbackTcpSocket(int backlog, uint16_t* port) {
    int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog >= 0 && listen(sock, backlog) != 0) ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (sock >= 0)
            close(sock);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return sock;
}
