// Runs test code in a forked child inside a private network namespace, so
// that real iptables rules, addresses and routes never reach this machine.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

enum { NETNS_NOT_PERMITTED = 77 };

struct netns_result {
    int status = -1; // the child's exit status; NETNS_NOT_PERMITTED when no namespace could be made
    std::string out; // what the body wrote
};

// `body` fills its text with what the parent checks. The child uses the real
// programs (no stubs on PATH) and the real root.
inline netns_result run_in_netns(const std::function<void(std::string &)> &body)
{
    netns_result res;
    int fds[2];
    if (pipe(fds) != 0) {
        return res;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (unshare(CLONE_NEWNET) != 0) {
            _exit(NETNS_NOT_PERMITTED);
        }
        unsetenv("MNG_ROOT");
        setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
        std::string out;
        body(out);
        const char *p = out.data();
        size_t left = out.size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) {
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        close(fds[1]);
        fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof(buf))) != 0) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        res.out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    res.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return res;
}

#define NETNS_SKIP_IF_NOT_PERMITTED(res)                                                                               \
    do {                                                                                                               \
        if ((res).status == NETNS_NOT_PERMITTED) {                                                                     \
            GTEST_SKIP() << "a private network namespace is not permitted here (needs root or user namespaces)";       \
        }                                                                                                              \
    } while (0)
