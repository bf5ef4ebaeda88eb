/*
 * Turns an escape from the sandbox into a failure of the test that caused it. The constructor
 * takes one snapshot per program of the real root's key files, MNG_ROOT, PATH and the working
 * directory. OnTestStart records the ids of the segments that already exist, and OnTestEnd
 * compares against both. Segments are checked before new key files are unlinked because the real
 * root's keys come from ftok on those files, and that needs the files to still exist.
 */
#include "tests/support/escape_guard.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/vt_ipc_keys.h"
#include "tests/support/module_state.h"
#include "tests/support/sandbox.h"

namespace
{
// One row of /proc/sysvipc/shm, keeping only the columns the checks use.
struct Segment {
    key_t key;
    int shmid;
    pid_t cpid;
    unsigned long nattch;
};

// The segments as the kernel lists them.
std::vector<Segment> segments()
{
    // An unreadable file gives an empty list. A row whose first seven columns (key shmid perms
    // size cpid lpid nattch) do not all parse is dropped.
    std::vector<Segment> out;
    std::ifstream f("/proc/sysvipc/shm");
    std::string line;
    std::getline(f, line); // column names
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        long long key = 0;
        std::string perms;
        size_t size = 0;
        pid_t lpid = 0;
        Segment s{};
        ls >> key >> s.shmid >> perms >> size >> s.cpid >> lpid >> s.nattch;
        if (ls) {
            s.key = static_cast<key_t>(key);
            out.push_back(s);
        }
    }
    return out;
}

bool is_regular(const std::string &path)
{
    struct stat st {
    };
    // Only regular files count, so a directory or a missing path at a key file's name is not taken
    // as a key file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The key files of the system at the real root that exist now.
std::set<std::string> real_key_files()
{
    std::set<std::string> out;
    for (const vt_ipc_key_set &set : kVtIpcKeySets) {
        if (is_regular(set.key_file)) {
            out.insert(set.key_file);
        }
    }
    return out;
}

// Every key the key files under `root` ("" = the real root) give.
void add_keys(const std::string &root, std::set<key_t> &keys)
{
    // Each set gives `count` keys from consecutive project ids. For example, first_proj 1 and
    // count 3 gives ftok(file, 1..3). A missing file contributes nothing, and a failed ftok (-1)
    // is skipped.
    for (const vt_ipc_key_set &set : kVtIpcKeySets) {
        std::string file = root + set.key_file;
        struct stat st {
        };
        if (stat(file.c_str(), &st) != 0) {
            continue;
        }
        for (int i = 0; i < set.count; ++i) {
            key_t key = ftok(file.c_str(), set.first_proj + i);
            if (key != -1) {
                keys.insert(key);
            }
        }
    }
}

// This process, or a live child of it.
bool ours(pid_t pid)
{
    // A pid matches when it is this process or its direct parent is this process. A grandchild, or
    // a pid that has ended (its stat file is gone, so no ')' is found), gives false.
    if (pid == getpid()) {
        return true;
    }
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(f, stat);
    // The fields after the command name are read from after the last ')', because the name itself
    // may hold spaces or parentheses.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    return ppid == getpid();
}

std::optional<std::string> env(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

void restore_env(const char *name, const std::optional<std::string> &value)
{
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

std::string cwd()
{
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    // An empty string stands for "unknown", so a failure to read the directory only compares
    // unequal to a real path.
    return ec ? "" : dir;
}

bool starts_with(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// The members are initialised in declaration order, which matches the order of this list.
EscapeGuard::EscapeGuard()
    : key_files_at_start_(real_key_files()), root_at_start_(env("MNG_ROOT")), path_at_start_(env("PATH")),
      cwd_at_start_(cwd())
{
}

void EscapeGuard::OnTestStart(const ::testing::TestInfo &)
{
    // Also resets the shared module state before each test.
    module_state_reset();
    shm_before_.clear();
    for (const Segment &s : segments()) {
        shm_before_.insert(s.shmid);
    }
}

void EscapeGuard::OnTestEnd(const ::testing::TestInfo &)
{
    // Roots of sandboxes that still exist at the end of the test; anything keyed or pointed at
    // under them is allowed.
    std::vector<std::string> live = sandbox_live_roots();

    // Segments first: the real root's keys need its key files.
    std::set<key_t> owned, real;
    for (const std::string &root : live) {
        add_keys(root, owned);
    }
    add_keys("", real);
    for (const Segment &s : segments()) {
        // Skipped: segments that existed at the start of the test, IPC_PRIVATE ones (no key file
        // can give them) and those keyed by a live sandbox.
        if (shm_before_.count(s.shmid) != 0 || s.key == IPC_PRIVATE || owned.count(s.key) != 0) {
            continue;
        }
        bool at_real_root = real.count(s.key) != 0;
        // A segment not keyed at the real root is blamed on the test only if this process or a
        // live child created it.
        if (!at_real_root && !ours(s.cpid)) {
            continue; // another program's segment
        }
        ADD_FAILURE() << "escape from the sandbox: the test left System V segment " << s.shmid << " (key 0x" << std::hex
                      << s.key << std::dec << ", created by pid " << s.cpid << ")"
                      << (at_real_root ? " keyed by a key file at the real root" : " that no sandbox owns");
        // Attached segments are left in place because a process still maps them; only unattached
        // ones are removed.
        if (s.nattch == 0) {
            shmctl(s.shmid, IPC_RMID, nullptr);
        }
    }

    for (const std::string &file : real_key_files()) {
        if (key_files_at_start_.count(file) == 0) {
            ADD_FAILURE() << "escape from the sandbox: the test created " << file << " at the real root";
            unlink(file.c_str());
        }
    }

    // For MNG_ROOT, the value must equal a live root. For PATH, it must start with that root's
    // "/.stubs/bin:". Both fail on an unset value.
    auto in_live_root = [&live](const std::optional<std::string> &v, bool stubs) {
        for (const std::string &root : live) {
            if (v && (stubs ? starts_with(*v, root + "/.stubs/bin:") : *v == root)) {
                return true;
            }
        }
        return false;
    };
    std::optional<std::string> root = env("MNG_ROOT");
    // The comparison of optionals treats unset against unset as equal, so a variable that stays
    // unset passes.
    if (root != root_at_start_ && !in_live_root(root, false)) {
        ADD_FAILURE() << "the test left MNG_ROOT " << (root ? "= " + *root : "unset") << " (it was "
                      << (root_at_start_ ? "= " + *root_at_start_ : "unset") << ")";
        restore_env("MNG_ROOT", root_at_start_);
    }
    std::optional<std::string> path = env("PATH");
    if (path != path_at_start_ && !in_live_root(path, true)) {
        ADD_FAILURE() << "the test left PATH changed: " << path.value_or("unset");
        restore_env("PATH", path_at_start_);
    }
    if (std::string dir = cwd(); dir != cwd_at_start_) {
        ADD_FAILURE() << "the test left the working directory at " << dir << " (it was " << cwd_at_start_ << ")";
        std::error_code ec;
        // Errors are ignored; a directory that can no longer be entered stays unrestored, with
        // only the failure recorded.
        std::filesystem::current_path(cwd_at_start_, ec);
    }
}
