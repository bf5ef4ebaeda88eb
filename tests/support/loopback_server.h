// A test server process on 127.0.0.1 (the mail and FTP servers of
// tests/support): started with its arguments, it prints its ephemeral port on
// the first line; closing its standard input stops it. Every wait is bounded.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

class LoopbackServer
{
  public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    // Runs argv and waits up to 20 s for the port line; false on failure.
    bool start(const std::vector<std::string> &argv);
    int port() const { return port_; }
    // Closes its stdin and waits up to 5 s, then kills the process.
    void stop();

  private:
    pid_t pid_ = -1;
    int in_fd_ = -1;
    int port_ = 0;
};

// The Debian interpreter that has the server packages.
inline const char *kTestPython = "/usr/bin/python3";

// A script of tests/support by name.
std::string test_support_script(const std::string &name);
