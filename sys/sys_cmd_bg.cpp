#include "sys/sys_cmd_bg.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
// The program file execvp would run: argv[0] itself when it holds a slash,
// else the first executable regular file of that name on PATH. "" if none.
// Looked up here so that a missing program is reported the same way whether
// or not the C library's spawn reports exec failures (qemu-user does not).
std::string find_program(const std::string &name)
{
    auto runnable = [](const std::string &p) {
        struct stat st {
        };
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        return runnable(name) ? name : "";
    }
    const char *env = getenv("PATH");
    std::string path = env != nullptr ? env : "/bin:/usr/bin";
    size_t from = 0;
    while (from <= path.size()) {
        size_t to = path.find(':', from);
        if (to == std::string::npos) {
            to = path.size();
        }
        std::string dir = to > from ? path.substr(from, to - from) : ".";
        std::string candidate = dir + "/" + name;
        if (runnable(candidate)) {
            return candidate;
        }
        from = to + 1;
    }
    return "";
}

// Waits for one background program so that it leaves no zombie; the thread
// sleeps in waitpid for as long as the program runs.
void *reap(void *arg)
{
    pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(arg));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

bool start_reaper(pid_t pid)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t t;
    bool ok = pthread_create(&t, &attr, reap, reinterpret_cast<void *>(static_cast<intptr_t>(pid))) == 0;
    pthread_attr_destroy(&attr);
    return ok;
}
} // namespace

int sys_cmd_argv_background(const std::vector<std::string> &argv)
{
    if (argv.empty()) {
        return -1;
    }
    std::string program = find_program(argv[0]);
    if (program.empty()) {
        return -1;
    }
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);

    // A session of its own (no terminal, out of the caller's process group)
    // and no blocked signals, whatever the calling thread blocks.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        return -1;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    fflush(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        return -1;
    }
    if (!start_reaper(pid)) {
        // No thread to wait for it: better a stopped server than a zombie.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return 0;
}
