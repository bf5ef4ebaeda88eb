/*
 * Runs a test body in a forked child that has its own user and mount namespaces, with a tmpfs of a
 * given size mounted over a directory. The parent waits and turns the child's exit or signal into
 * a status. fill_disk() writes zero blocks until the file system reports ENOSPC.
 */
#include "tests/support/small_disk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Succeeds only if the whole text was written in one call and the close also succeeded.
bool write_proc(const char *path, const std::string &text)
{
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

// In the child: a user namespace mapping our own ids (so files keep their
// owner), then a private mount namespace with the tmpfs over `dir`.
bool enter_small_disk(const std::string &dir, size_t kib)
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    // After unshare, /proc/self/setgroups must hold "deny" before an unprivileged process may
    // write gid_map. Each map sends the one id to itself, as in "1000 1000 1".
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    if (!write_proc("/proc/self/setgroups", "deny") ||
        !write_proc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_proc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
        return false;
    }
    // Making every mount recursively private keeps the tmpfs mount from propagating back to the
    // parent's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const std::string opts = "size=" + std::to_string(kib) + "k,mode=0755";
    return mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) == 0;
}
} // namespace

int run_on_small_disk(const std::string &dir, size_t kib, const std::function<bool()> &body)
{
    // Buffered output is flushed before fork, so the child does not print the parent's pending
    // output a second time.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        return kSmallDiskUnavailable;
    }
    if (pid == 0) {
        if (!enter_small_disk(dir, kib)) {
            perror("small disk");
            // _exit skips atexit handlers and static destructors of the copied test process in the
            // child.
            _exit(kSmallDiskUnavailable);
        }
        bool ok = body();
        fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    // waitpid is retried while a signal interrupts it. A child killed by a signal reports 128 plus
    // the signal number, so SIGSEGV (11) gives 139.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
}

bool fill_disk(const std::string &dir, const std::string &name)
{
    int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    static const char block[4096] = {};
    bool full = false;
    // The run is capped at 1 << 20 blocks of 4096 bytes (4 GiB). Any error other than ENOSPC stops
    // the loop and returns false.
    for (int i = 0; i < 1 << 20 && !full; ++i) {
        ssize_t n = write(fd, block, sizeof(block));
        full = n < 0 && errno == ENOSPC;
        if (n >= 0 && n < static_cast<ssize_t>(sizeof(block))) {
            // A short write: the next one reports ENOSPC.
            continue;
        }
        if (n < 0 && !full) {
            break;
        }
    }
    close(fd);
    return full;
}
