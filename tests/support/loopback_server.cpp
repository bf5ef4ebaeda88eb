/*
 * Runs a helper server as a child process connected by two pipes. The child's stdout is read until
 * its first line, which is parsed as the port, and the parent keeps the write end of the child's
 * stdin. stop() closes that write end and reaps the child, killing it if it outlives the grace
 * period, and start() first calls stop() so one object runs at most one child.
 */
#include "tests/support/loopback_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string test_support_script(const std::string &name)
{
    return std::string(MNG_SOURCE_DIR) + "/tests/support/" + name;
}

bool LoopbackServer::start(const std::vector<std::string> &argv)
{
    stop();
    int in[2], out[2];
    // O_CLOEXEC keeps stray pipe ends out of the exec'd program; dup2 gives stdin and stdout
    // copies without the flag. Without it, the child would hold its own stdin's write end and
    // never see EOF.
    if (pipe2(in, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    std::vector<char *> args;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(args[0], args.data());
        // Reached only if execv fails; 127 is the exit status for a command that could not be run.
        _exit(127);
    }
    // The parent closes the child's ends so that a read on out[0] returns 0 once the child exits.
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    pid_ = pid;
    in_fd_ = in[1];

    // The first line is the port.
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // A poll timeout or an interrupted poll loops back to the deadline check instead of ending
        // the wait.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buf[64];
        ssize_t n = read(out[0], buf, sizeof(buf));
        if (n <= 0) {
            break;
        }
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // atoi stops at the newline, so "40123\n" gives 40123. Empty or non-numeric text gives 0,
    // which counts as a failure.
    port_ = atoi(line.c_str());
    if (port_ <= 0) {
        stop();
        return false;
    }
    return true;
}

void LoopbackServer::stop()
{
    if (in_fd_ >= 0) {
        close(in_fd_);
        in_fd_ = -1;
    }
    if (pid_ <= 0) {
        return;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Checks every 10 ms whether the child has exited after its stdin closed, and after 5 s sends
    // SIGKILL and reaps it.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    port_ = 0;
}
