/*
 * Runs one built command-line tool as a child process through `launched`, with its stdout and
 * stderr redirected to files in `dir`. After it exits, the exit status and both files' contents
 * are returned in a ToolRun.
 */
#include "tests/tools/tools_fixture.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "sys/sys_cmd.h"
#include "tests/support/child_process.h"

namespace
{
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
} // namespace

ToolRun run_tool(const std::string &tool, const std::vector<std::string> &args, const std::string &dir)
{
    // The counter is shared by every call and is atomic, so each run gets its own pair of files
    // even when runs share a directory. For example, two runs of mngctl write ".mngctl.0.out" and
    // then ".mngctl.1.out", and neither overwrites the other.
    static std::atomic<int> seq{0};
    std::string base = dir + "/." + tool + "." + std::to_string(seq++);
    std::string out = base + ".out", err = base + ".err";
    std::vector<std::string> argv = {std::string(MNG_BIN_DIR) + "/" + tool};
    argv.insert(argv.end(), args.begin(), args.end());
    sys_cmd_redirect r;
    r.out = out.c_str();
    r.err = err.c_str();
    ToolRun run;
    // `r` only points into `out` and `err`, so both strings must outlive this call. A file the
    // tool never wrote reads back as empty.
    run.status = sys_cmd_argv(launched(argv), r);
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}
