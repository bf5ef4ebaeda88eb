/*
 * Checks the command runners: a shell form for fixed command texts, an argv form with redirection
 * and input options, capture forms that return output, and a background form. Each fixture test
 * switches the working directory to the sandbox root and restores it in TearDown. The relative
 * files the commands write therefore land there and are read back with ifstream.
 */
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "sys/sys_cmd.h"
#include "sys/sys_cmd_bg.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

class SysCmdTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        old_cwd = fs::current_path();
        fs::current_path(sb.root());
    }
    void TearDown() override { fs::current_path(old_cwd); }
    Sandbox sb;
    fs::path old_cwd;
};

TEST_F(SysCmdTest, ShellFormRunsFixedTextsAndReturnsStatus)
{
    EXPECT_EQ(sys_cmd_shell("exit 3"), 3);
    EXPECT_EQ(sys_cmd_shell("echo hi > shell.txt"), 0);
    std::ifstream f("shell.txt");
    std::string s;
    std::getline(f, s);
    EXPECT_EQ(s, "hi");
}

TEST_F(SysCmdTest, ArgvFormPassesShellSyntaxUnchanged)
{
    // Each text is printed with printf %s through the argv form and must come back unchanged, both
    // captured and redirected to a file; no shell interprets it, so no INJECTED file may appear.
    const char *hostile[] = {"; touch INJECTED", "$(touch INJECTED)", "`touch INJECTED`", "a\nb", "|| touch INJECTED"};
    for (const char *arg : hostile) {
        std::string out;
        EXPECT_EQ(sys_cmd_capture_argv({"printf", "%s", arg}, out), 0);
        EXPECT_EQ(out, arg);
        EXPECT_EQ(sys_cmd_argv({"printf", "%s", arg}, {.out = "out.txt"}), 0);
        std::ifstream f("out.txt");
        std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, arg);
    }
    EXPECT_FALSE(fs::exists("INJECTED"));
}

TEST_F(SysCmdTest, ArgvFormRedirectsAndFeedsInput)
{
    std::string input = "line one\nsecret\n";
    EXPECT_EQ(sys_cmd_argv({"cat"}, {.out = "cat.txt", .input = &input}), 0);
    std::ifstream f("cat.txt");
    std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, input);

    // .err alone truncates the file and .append adds to it, so the two runs leave "err\nmore\n";
    // the status of sh, 4, is returned.
    EXPECT_EQ(sys_cmd_argv({"sh", "-c", "echo err >&2; exit 4"}, {.err = "err.txt"}), 4);
    EXPECT_EQ(sys_cmd_argv({"sh", "-c", "echo more >&2"}, {.err = "err.txt", .append = true}), 0);
    std::ifstream e("err.txt");
    std::string errs((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    EXPECT_EQ(errs, "err\nmore\n");

    // A program that cannot be executed gives 127, and an empty argv gives -1.
    EXPECT_EQ(sys_cmd_argv({"/nonexistent/program"}), 127);
    EXPECT_EQ(sys_cmd_argv({}), -1);
}

// A login handed on descriptor 4 reaches the child next to a file on stdin,
// and a child that never reads it (or exits at once) still ends normally.
TEST_F(SysCmdTest, ArgvFormFeedsAnExtraDescriptor)
{
    std::ofstream("body.txt") << "mail body\n";
    std::string login = "user@example.com\npass word\n";
    EXPECT_EQ(sys_cmd_argv({"sh", "-c", "cat <&4 > fd4.txt; cat > in.txt"},
                           {.in = "body.txt", .extra_fd = 4, .extra_input = &login}),
              0);
    std::ifstream a("fd4.txt"), b("in.txt");
    std::string fd4((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    std::string in((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fd4, login);
    EXPECT_EQ(in, "mail body\n");
    // The child exits without reading descriptor 4, and its own status 5 is still returned.
    EXPECT_EQ(sys_cmd_argv({"sh", "-c", "exit 5"}, {.extra_fd = 4, .extra_input = &login}), 5);
    EXPECT_EQ(sys_cmd_argv({"true"}, {.extra_fd = 1, .extra_input = &login}), -1); // never a standard stream
}

TEST_F(SysCmdTest, CaptureFormReadsOutput)
{
    std::string out;
    // The status 2 is returned and the output is captured exactly, with no trailing newline added.
    EXPECT_EQ(sys_cmd_capture("printf 'a\\nb'; exit 2", out), 2);
    EXPECT_EQ(out, "a\nb");
}

TEST_F(SysCmdTest, ChildClosingItsInputEarlyNeitherKillsNorChangesSignalHandling)
{
    // Several threads at once, as the mail workers do: a handler swapped
    // process-wide would let one thread's restore expose another's write.
    std::string big(1 << 20, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&big] {
            for (int i = 0; i < 15; ++i) {
                EXPECT_EQ(sys_cmd_argv({"true"}, {.input = &big}), 0);
            }
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_FALSE(sigismember(&mask, SIGPIPE));
}

// A background program runs in a session of its own and, once it ends, is
// reaped without the caller waiting: no zombie stays in the process table.
TEST_F(SysCmdTest, BackgroundFormStartsADetachedProgramAndLeavesNoZombie)
{
    // The shell writes its own stat to a temporary name and renames it, so the poll below never
    // reads a half-written file.
    ASSERT_EQ(sys_cmd_argv_background({"sh", "-c", "cat /proc/$$/stat > bg.tmp && mv bg.tmp bg.txt"}), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists("bg.txt") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream f("bg.txt");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(stat.empty());
    // Fields after the command name: state, parent, process group, session.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    char state = 0;
    pid_t ppid = 0, pgrp = 0, sid = 0;
    rest >> state >> ppid >> pgrp >> sid;
    pid_t pid = std::stoi(stat);
    // A session id equal to the program's pid means it leads a new session, and it differs from
    // the test's own session.
    EXPECT_EQ(sid, pid);
    EXPECT_NE(sid, getsid(0));
    std::string proc = "/proc/" + std::to_string(pid);
    // The /proc entry disappears only once the ended program has been reaped; the loop shares the
    // ten-second deadline above.
    while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(proc)) << "the ended program is still in the process table";

    // A missing path, a name not found on PATH and an empty argv are all expected to fail with -1
    // at start.
    EXPECT_EQ(sys_cmd_argv_background({"/nonexistent/program"}), -1);
    EXPECT_EQ(sys_cmd_argv_background({"no-such-program-on-path"}), -1);
    EXPECT_EQ(sys_cmd_argv_background({}), -1);
}
