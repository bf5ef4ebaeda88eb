#include "sys/sys_cmd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/vt_log.h"

namespace
{
int exit_status(int status)
{
    if (status == -1) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

bool redirect_fd(const char *path, int flags, int target)
{
    if (path == nullptr) {
        return true;
    }
    int fd = open(path, flags, 0644);
    if (fd < 0) {
        return false;
    }
    if (fd != target) {
        dup2(fd, target);
        close(fd);
    }
    return true;
}

int wait_child(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return exit_status(status);
}

// A close-on-exec pipe already holding `data` with its writing end closed:
// the reader gets the bytes, then end of file. Returns the reading end or -1.
int filled_pipe(const std::string &data)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    bool ok = static_cast<long>(data.size()) <= fcntl(fds[1], F_GETPIPE_SZ);
    const char *p = data.data();
    size_t left = data.size();
    while (ok && left > 0) {
        ssize_t n = write(fds[1], p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    close(fds[1]);
    if (!ok) {
        close(fds[0]);
        return -1;
    }
    return fds[0];
}

// fork + execvp with the redirections; `out_pipe` (if >= 0) becomes stdout,
// `extra_pipe` (if >= 0) becomes descriptor r.extra_fd.
pid_t spawn(const std::vector<std::string> &argv, const sys_cmd_redirect &r, int in_pipe, int out_pipe,
            int extra_pipe = -1)
{
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // Child: only async-signal-safe calls from here on.
    int wflags = O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
    if (in_pipe >= 0) {
        dup2(in_pipe, STDIN_FILENO);
        close(in_pipe);
    } else if (!redirect_fd(r.in, O_RDONLY, STDIN_FILENO)) {
        _exit(127);
    }
    if (out_pipe >= 0) {
        dup2(out_pipe, STDOUT_FILENO);
        close(out_pipe);
    } else if (!redirect_fd(r.out, wflags, STDOUT_FILENO)) {
        _exit(127);
    }
    if (!redirect_fd(r.err, wflags, STDERR_FILENO)) {
        _exit(127);
    }
    if (extra_pipe >= 0) {
        if (extra_pipe == r.extra_fd) {
            fcntl(extra_pipe, F_SETFD, 0);
        } else if (dup2(extra_pipe, r.extra_fd) < 0) {
            _exit(127);
        }
    }
    execvp(args[0], args.data());
    _exit(127);
}
} // namespace

int sys_cmd_shell(const char *text)
{
    if (text == nullptr) {
        return -1;
    }
    fflush(nullptr);
    return exit_status(system(text));
}

int sys_cmd_argv(const std::vector<std::string> &argv, const sys_cmd_redirect &redir)
{
    if (argv.empty()) {
        return -1;
    }
    fflush(nullptr);
    int extra = -1;
    if (redir.extra_input != nullptr) {
        if (redir.extra_fd <= STDERR_FILENO || (extra = filled_pipe(*redir.extra_input)) < 0) {
            return -1;
        }
    }
    int fds[2] = {-1, -1};
    if (redir.input != nullptr && pipe2(fds, O_CLOEXEC) != 0) {
        if (extra >= 0) {
            close(extra);
        }
        return -1;
    }
    pid_t pid = spawn(argv, redir, fds[0], -1, extra);
    if (extra >= 0) {
        close(extra);
    }
    if (fds[0] >= 0) {
        close(fds[0]);
    }
    if (pid < 0) {
        if (fds[1] >= 0) {
            close(fds[1]);
        }
        return -1;
    }
    if (fds[1] >= 0) {
        // A child that exits early must not kill us with SIGPIPE. The signal
        // is blocked for this thread only (worker threads run commands too)
        // and a pending one is consumed before the mask is restored.
        sigset_t pipe_set, old_mask;
        sigemptyset(&pipe_set);
        sigaddset(&pipe_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
        const char *p = redir.input->data();
        size_t left = redir.input->size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        close(fds[1]);
        struct timespec no_wait {
        };
        while (sigtimedwait(&pipe_set, nullptr, &no_wait) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    }
    return wait_child(pid);
}

int sys_cmd_capture(const char *text, std::string &out)
{
    out.clear();
    if (text == nullptr) {
        return -1;
    }
    fflush(nullptr);
    FILE *fp = popen(text, "re");
    if (fp == nullptr) {
        return -1;
    }
    char buf[512];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) {
        out.append(buf, n);
    }
    return exit_status(pclose(fp));
}

int sys_cmd_capture_argv(const std::vector<std::string> &argv, std::string &out)
{
    out.clear();
    if (argv.empty()) {
        return -1;
    }
    fflush(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    pid_t pid = spawn(argv, {}, -1, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    char buf[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof(buf))) != 0) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    return wait_child(pid);
}
