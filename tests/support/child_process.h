// A program started by a test: spawned with its own environment, working
// directory and output file, stopped with SIGTERM and then SIGKILL.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess
{
  public:
    ChildProcess() = default;
    ~ChildProcess() { stop(std::chrono::milliseconds(2000)); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts argv[0] with `env` ("NAME=value" each) in `cwd`, standard output
    // and error to `out_path` and standard input from /dev/null. "" when it
    // started, else the reason.
    std::string start(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd,
                      const std::string &out_path);
    // SIGTERM, then SIGKILL when it has not ended within `grace`; waits for it.
    void stop(std::chrono::milliseconds grace);

    bool running() { return pid_ > 0 && !wait_exit(std::chrono::milliseconds(0)).has_value(); }
    // Exit status (128 + signal when killed) once it ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// `argv` of one of the project's own programs (mng, mngctl, mng-peers, the
// test managers) behind the launcher named by MNG_LAUNCHER, words split at
// blanks, e.g. "qemu-arm -L /usr/arm-linux-gnueabihf" when the programs are
// built for the board; unset or empty runs them directly. A launcher without
// a slash is looked up on PATH. Stubs, scripts and other programs never go
// through it.
std::vector<std::string> launched(std::vector<std::string> argv);
// True when MNG_LAUNCHER names a launcher: the project's programs then run
// emulated, later than natively but never earlier.
bool launcher_set();

// This process's environment with MNG_ROOT set to `root` and `stub_dir` first
// on PATH.
std::vector<std::string> sandbox_env(const std::string &root, const std::string &stub_dir);
