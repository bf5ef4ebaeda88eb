/*
 * Starts, waits for and stops one test child process. start copies argv and env into writable
 * buffers, spawns with output redirected, and waits on a close-on-exec pipe so it returns only
 * after exec. wait_exit polls waitpid without blocking and caches the decoded status once the
 * child is reaped. stop and the destructor use wait_exit. sandbox_env builds the child's
 * environment, and launched and launcher_set wrap the project's programs in an optional
 * MNG_LAUNCHER command.
 */
#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

std::string ChildProcess::start(const std::vector<std::string> &argv_s, const std::vector<std::string> &env_s,
                                const std::string &cwd, const std::string &out_path)
{
    if (pid_ > 0 && !reaped_) {
        return "already running";
    }
    // posix_spawn takes non-const char pointers, so the strings are copied and stay alive in these
    // vectors until the spawn is done.
    std::vector<std::string> args = argv_s, env = env_s;
    std::vector<char *> argv, envp;
    for (std::string &s : args) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    for (std::string &s : env) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    // posix_spawn returns once the child has run exec, except where the C
    // library's vfork is emulated as a fork (qemu-user): there the child, a
    // copy of this process holding its descriptors and shared-memory
    // attachments, may still run after the return. The write end of this
    // close-on-exec pipe lives only in the child: end of file means exec ran.
    int gate[2];
    if (pipe2(gate, O_CLOEXEC) != 0) {
        return std::string("cannot start ") + argv[0] + ": " + strerror(errno);
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // File actions run in order, so a relative out_path is opened against this process's
    // directory, before the chdir to cwd.
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent closes its write end, so read sees end of file once the child's copy is closed by
    // exec.
    close(gate[1]);
    char c = 0;
    // The read is retried only when EINTR interrupts it. End of file or any other result ends the
    // wait.
    while (rc == 0 && (read(gate[0], &c, 1) < 0 && errno == EINTR)) {
    }
    close(gate[0]);
    if (rc != 0) {
        return std::string("cannot start ") + argv[0] + ": " + strerror(rc);
    }
    // The state changes only on success, so a failed start leaves an earlier child's record as it
    // was.
    pid_ = pid;
    reaped_ = false;
    status_ = 0;
    return "";
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout)
{
    if (pid_ <= 0) {
        return std::nullopt;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reaped_) {
        int st = 0;
        pid_t r = waitpid(pid_, &st, WNOHANG);
        // ECHILD means there is nothing left to reap. st then stays 0, which decodes as exit
        // status 0.
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            reaped_ = true;
            // For example, a child killed by SIGKILL (9) gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status_;
}

void ChildProcess::stop(std::chrono::milliseconds grace)
{
    if (pid_ <= 0 || reaped_) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!wait_exit(grace)) {
        kill(pid_, SIGKILL);
        wait_exit(std::chrono::milliseconds(10000));
    }
}

std::vector<std::string> sandbox_env(const std::string &root, const std::string &stub_dir)
{
    std::vector<std::string> env;
    std::string path = "/usr/bin:/bin";
    for (char **e = environ; *e != nullptr; ++e) {
        std::string kv = *e;
        // The parent's MNG_ROOT and HOME are dropped because they are replaced below. PATH is kept
        // so stub_dir can be put in front of it.
        if (kv.rfind("MNG_ROOT=", 0) == 0 || kv.rfind("HOME=", 0) == 0) {
            continue;
        }
        if (kv.rfind("PATH=", 0) == 0) {
            path = kv.substr(5);
            continue;
        }
        env.push_back(kv);
    }
    // stub_dir is not added a second time when it is already the first PATH entry.
    if (path.rfind(stub_dir + ":", 0) != 0) {
        path = stub_dir + ":" + path;
    }
    env.push_back("PATH=" + path);
    env.push_back("MNG_ROOT=" + root);
    env.push_back("HOME=" + root + "/.home");
    return env;
}

std::vector<std::string> launched(std::vector<std::string> argv)
{
    const char *env = getenv("MNG_LAUNCHER");
    std::istringstream words(env != nullptr ? env : "");
    std::vector<std::string> out;
    for (std::string w; words >> w;) {
        out.push_back(w);
    }
    if (out.empty()) {
        return argv;
    }
    // An empty PATH entry means the current directory. If no executable is found, the bare name is
    // left as it was.
    if (out[0].find('/') == std::string::npos) {
        const char *path = getenv("PATH");
        std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            std::string candidate = (dir.empty() ? "." : dir) + "/" + out[0];
            if (access(candidate.c_str(), X_OK) == 0) {
                out[0] = candidate;
                break;
            }
        }
    }
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

bool launcher_set()
{
    const char *env = getenv("MNG_LAUNCHER");
    // strspn skips leading spaces and tabs, so a value made only of blanks counts as unset, as it
    // does in launched.
    return env != nullptr && env[strspn(env, " \t")] != '\0';
}
