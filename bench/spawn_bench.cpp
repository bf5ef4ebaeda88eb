// Cost of starting one command the way the command runner does (posix_spawn)
// beside the alternative it replaced (fork + execv), each followed by waitpid
// on a program that exits at once. fork copies the caller's page tables, so
// its cost grows with the caller's resident memory; posix_spawn's does not.
// Measured with a small caller and with 64 and 256 MiB touched.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{
using clk = std::chrono::steady_clock;
const char *const kProgram = "/bin/true";

int run_fork()
{
    char *argv[] = {const_cast<char *>(kProgram), nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        execv(kProgram, argv);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return st;
}

int run_spawn()
{
    char *argv[] = {const_cast<char *>(kProgram), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, kProgram, nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return st;
}

// Median microseconds per command over `n` commands.
double median_us(int (*run)(), int n)
{
    std::vector<double> us;
    for (int i = 0; i < n; ++i) {
        auto t0 = clk::now();
        if (run() != 0) {
            fprintf(stderr, "%s did not run\n", kProgram);
            return -1;
        }
        us.push_back(std::chrono::duration<double, std::micro>(clk::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}
} // namespace

int main()
{
    const int n = 300;
    std::vector<char> ballast;
    printf("%-12s %14s %14s %8s\n", "caller RSS", "fork+execv us", "posix_spawn us", "ratio");
    for (size_t mib : {0, 64, 256}) {
        ballast.resize(mib << 20);
        memset(ballast.data(), 1, ballast.size()); // resident, not just reserved
        median_us(run_spawn, 20);                  // warm the program's pages
        double f = median_us(run_fork, n);
        double s = median_us(run_spawn, n);
        if (f < 0 || s < 0) {
            return 1;
        }
        printf("%6zu MiB   %14.1f %14.1f %7.2fx\n", mib, f, s, f / s);
    }
    printf("(median of %d commands each; ratio = fork+execv time / posix_spawn time)\n", n);
    return 0;
}
