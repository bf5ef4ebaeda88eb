#include "sys/sys_cmd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/vt_log.h"

extern char **environ;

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

// posix_spawnp with the redirections as file actions; `in_pipe` (if >= 0)
// becomes stdin, `out_pipe` (if >= 0) stdout, `extra_pipe` (if >= 0)
// descriptor r.extra_fd. Unlike fork, no copy of the caller's page tables is
// made, so the cost does not grow with the manager's memory (bench/
// spawn_bench). Returns the pid, or -1 with the reason in `err`.
pid_t spawn(const std::vector<std::string> &argv, const sys_cmd_redirect &r, int in_pipe, int out_pipe, int &err,
            int extra_pipe = -1)
{
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    if ((err = posix_spawn_file_actions_init(&fa)) != 0) {
        return -1;
    }
    int wflags = O_WRONLY | O_CREAT | (r.append ? O_APPEND : O_TRUNC);
    if (in_pipe >= 0) {
        err = posix_spawn_file_actions_adddup2(&fa, in_pipe, STDIN_FILENO);
    } else if (r.in != nullptr) {
        err = posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, r.in, O_RDONLY, 0);
    }
    if (err == 0 && out_pipe >= 0) {
        err = posix_spawn_file_actions_adddup2(&fa, out_pipe, STDOUT_FILENO);
    } else if (err == 0 && r.out != nullptr) {
        err = posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, r.out, wflags, 0644);
    }
    if (err == 0 && r.err != nullptr) {
        err = posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, r.err, wflags, 0644);
    }
    // The pipes are close-on-exec; dup2 onto the target clears that flag,
    // also when the pipe already sits on the target descriptor.
    if (err == 0 && extra_pipe >= 0) {
        err = posix_spawn_file_actions_adddup2(&fa, extra_pipe, r.extra_fd);
    }
    pid_t pid = -1;
    if (err == 0) {
        err = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    }
    posix_spawn_file_actions_destroy(&fa);
    return err == 0 ? pid : -1;
}

// What a caller sees when spawn failed: 127 when the program could not be
// run (missing, not executable, a redirection that cannot be opened), as a
// shell reports it and as a child that fails after it started does; -1 when
// no process could be made at all.
int spawn_failure(int err)
{
    return err == EAGAIN || err == ENOMEM ? -1 : 127;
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
    int err = 0;
    pid_t pid = spawn(argv, redir, fds[0], -1, err, extra);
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
        return spawn_failure(err);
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
    int err = 0;
    pid_t pid = spawn(argv, {}, -1, fds[1], err);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return spawn_failure(err);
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
