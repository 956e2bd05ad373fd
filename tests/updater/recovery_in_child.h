#pragma once

// Runs RecoverInstall in a child process, bounded in time (a recovery that hangs, such as one reading a
// FIFO, is ended and reported as not ended), optionally as another user: a child of root takes the user's
// and group's ids before it starts.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <chrono>

#include "core/install_journal.h"

struct ChildRecovery {
    bool ended = false;  // the child answered within the time
    InstallRecovery result = RECOVERY_NONE;
    QString problem;
};

// asUser < 0: the child keeps this process's user.
inline ChildRecovery RecoverInChild(const QString& folder, int timeoutMs, int asUser = -1) {
    ChildRecovery outcome;
    int fds[2];
    if (pipe(fds) != 0)
        return outcome;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (asUser >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(asUser)) != 0 ||
                            setuid(static_cast<uid_t>(asUser)) != 0))
            _exit(2);
        QString problem;
        const char result = static_cast<char>(RecoverInstall(folder, &problem));
        const QByteArray answer = result + problem.toUtf8();
        _exit(write(fds[1], answer.constData(), size_t(answer.size())) == answer.size() ? 0 : 1);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return outcome;
    }
    QByteArray answer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable = {fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char chunk[512];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            outcome.ended = n == 0 && !answer.isEmpty();
            break;
        }
        answer.append(chunk, n);
    }
    close(fds[0]);
    if (!outcome.ended)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (outcome.ended) {
        outcome.result = static_cast<InstallRecovery>(answer[0]);
        outcome.problem = QString::fromUtf8(answer.mid(1));
    }
    return outcome;
}
