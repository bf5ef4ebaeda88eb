// Starts a program in the background without a shell (the argument-vector
// form of "program args &"): the program runs in a session of its own, the
// caller never waits for it, and a thread of the caller reaps it when it ends,
// so it leaves no zombie behind.
#pragma once
#include <string>
#include <vector>

// 0 when the program was started (not that it runs well), -1 otherwise.
int sys_cmd_argv_background(const std::vector<std::string> &argv);
