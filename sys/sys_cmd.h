// Command runner seam. Three forms, all returning the exit status (127 when
// the program could not be run, as a shell reports it; -1 when no process
// could be made or it was killed by a signal). Programs are started with
// posix_spawn, never fork:
//  - sys_cmd_shell: a fixed command text of the system, run by /bin/sh -c;
//  - sys_cmd_argv: an argument vector, no shell, for every command that carries
//    outside input; redirections are done here, not by a shell;
//  - sys_cmd_capture / sys_cmd_capture_argv: the same, collecting stdout.
#pragma once
#include <string>
#include <vector>

struct sys_cmd_redirect {
    const char *in = nullptr;           // file for stdin (nullptr: inherit)
    const char *out = nullptr;          // file for stdout (nullptr: inherit)
    const char *err = nullptr;          // file for stderr (nullptr: inherit)
    bool append = false;                // open out/err for appending instead of truncating
    const std::string *input = nullptr; // bytes fed to stdin through a pipe
    // Bytes the child reads from descriptor `extra_fd` (> 2), e.g. a login
    // kept off the command line. Written into a pipe before the child starts,
    // so at most one pipe buffer (64 KiB).
    int extra_fd = -1;
    const std::string *extra_input = nullptr;
};

int sys_cmd_shell(const char *text);
int sys_cmd_argv(const std::vector<std::string> &argv, const sys_cmd_redirect &redir = {});
int sys_cmd_capture(const char *text, std::string &out);
int sys_cmd_capture_argv(const std::vector<std::string> &argv, std::string &out);
