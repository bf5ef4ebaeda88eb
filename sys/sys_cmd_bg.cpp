#include "sys/sys_cmd_bg.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

int sys_cmd_argv_background(const std::vector<std::string> &argv)
{
    if (argv.empty()) {
        return -1;
    }
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);

    // A pipe tells whether the exec succeeded: it closes on exec (CLOEXEC)
    // and carries one byte when exec failed.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        // Intermediate child: fork the program and leave, so init adopts it.
        close(fds[0]);
        pid_t grand = fork();
        if (grand == 0) {
            execvp(args[0], args.data());
            char c = 1;
            (void)!write(fds[1], &c, 1);
            _exit(127);
        }
        _exit(grand < 0 ? 1 : 0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    char c = 0;
    ssize_t n = 0;
    while ((n = read(fds[0], &c, 1)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || n > 0) {
        return -1;
    }
    return 0;
}
