/*
 * Builds and tears down a throw-away root that mirrors the system paths the manager uses. Every
 * program that would change the machine becomes a bash stub that appends its argument vector to a
 * call log and then sources an optional body. A Sandbox object owns one root: the constructor
 * populates it, activate() points this process's environment at it, and calls() reads the log
 * back. The destructor removes the System V segments keyed under the root, restores the
 * environment and deletes the tree. A mutex-guarded multiset records which roots are alive in this
 * process.
 */
#include "tests/support/sandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include "framework/vt_ipc_keys.h"

namespace fs = std::filesystem;

// Everything that changes the machine, or reads a state a test must control.
const char *const kSandboxStubPrograms[] = {
    "reboot",   "poweroff", "halt",     "shutdown", "iptables",       "hwclock",  "killall", "adduser",  "deluser",
    "chpasswd", "passwd",   "sendmail", "ncftpput", "udhcpd",         "udhcpc",   "ping",    "vsftpd",   "ifconfig",
    "route",    "ip",       "brctl",    "hostapd",  "wpa_supplicant", "wpa_cli",  "pppd",    "iwconfig", "iwpriv",
    "insmod",   "rmmod",    "modprobe", "mount",    "umount",         "lighttpd", "ntpdate", "kill",     nullptr,
};

namespace
{
// Directories created under the root, ending at the nullptr sentinel the populate loop stops on.
const char *const kTree[] = {
    "/data/app/conf", "/data/app/log", "/data/web/config",    "/data/config", "/update/hw", "/usr/share",
    "/etc/init.d",    "/tmp",          "/mnt/repo/push_log",  "/proc",        "/var",       "/sys/class/leds",
    "/home",          "/etc/network",  "/sys/class/net/eth0", nullptr,
};

// Scripts of the system that the manager runs by absolute path: recording
// stubs in their place under the root.
const char *const kStubScripts[] = {"/etc/network/netconfig.sh", "/usr/sbin/vsftpd", nullptr};

// The stub records its argument vector (tab-separated, backslash-escaped) and
// then runs an optional body from <stubs>/body/<name>.
std::string stub_script(const std::string &root)
{
    return "#!/bin/bash\n"
           "# Recording stub: appends its argument vector to the sandbox call log.\n"
           "line=\"${0##*/}\"\n"
           "for a in \"$@\"; do\n"
           "  a=\"${a//\\\\/\\\\\\\\}\"; a=\"${a//$'\\t'/\\\\t}\"; a=\"${a//$'\\n'/\\\\n}\"\n"
           "  line+=$'\\t'\"$a\"\n"
           "done\n"
           "printf '%s\\n' \"$line\" >> '" +
           root +
           "/.stubs/calls.log'\n"
           "body='" +
           root +
           "/.stubs/body/'\"${0##*/}\"\n"
           "[ -f \"$body\" ] && . \"$body\"\n"
           "exit 0\n";
}

// Creates missing parent directories and truncates any existing file. The mode is set after
// writing, so stub programs come out executable (0755) and bodies readable only (0644). Throws
// when the file cannot be opened.
void write_text(const std::string &path, const std::string &content, int mode)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
    f << content;
    f.close();
    chmod(path.c_str(), static_cast<mode_t>(mode));
}

// Guards g_live_roots, because Sandbox objects may be built and destroyed on different threads.
std::mutex g_live_mutex;
// A multiset, so two live objects on the same root are both counted, and destroying one removes a
// single entry.
std::multiset<std::string> g_live_roots;

void note_live(const std::string &root, bool alive)
{
    std::lock_guard<std::mutex> lock(g_live_mutex);
    if (alive) {
        g_live_roots.insert(root);
    } else if (auto it = g_live_roots.find(root); it != g_live_roots.end()) {
        g_live_roots.erase(it);
    }
}

// Reverses the stub's escaping: "\t" gives a tab, "\n" a newline, and any other escaped character
// gives itself, so "\\" gives one backslash. A lone backslash at the end is kept as it is.
std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

void sandbox_populate(const std::string &root)
{
    // create_directories succeeds when a directory already exists, so populating an existing root
    // again does not fail.
    for (const char *const *d = kTree; *d != nullptr; ++d) {
        fs::create_directories(root + *d);
    }
    // The home of every program run in the sandbox (some write under $HOME).
    fs::create_directories(root + "/.home");
    fs::create_directories(root + "/.stubs/bin");
    fs::create_directories(root + "/.stubs/body");
    // One script text serves every stub, because each one finds its own name and body through $0.
    std::string script = stub_script(root);
    for (const char *const *p = kSandboxStubPrograms; *p != nullptr; ++p) {
        write_text(root + "/.stubs/bin/" + *p, script, 0755);
    }
    for (const char *const *p = kStubScripts; *p != nullptr; ++p) {
        write_text(root + *p, script, 0755);
    }
    // `date` only reads the clock unless asked to set it.
    write_text(root + "/.stubs/bin/date", script, 0755);
    write_text(root + "/.stubs/body/date",
               "for a in \"$@\"; do case \"$a\" in -s|--set*) exit 0;; esac; done\n"
               "exec /bin/date \"$@\"\n",
               0644);
    // Creates an empty call log, or leaves an existing one untouched, so calls() finds the file
    // before any stub has run.
    std::ofstream(root + "/.stubs/calls.log", std::ios::app).close();
}

Sandbox::Sandbox(const std::string &dir)
{
    // mkdtemp replaces the XXXXXX in place, so the template is copied into a writable,
    // NUL-terminated buffer. An unset or empty TMPDIR falls back to /tmp.
    if (dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/mng-sandbox-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = buf.data();
    } else {
        // Trailing slashes are dropped so that path("/x") gives root + "/x" without a doubled
        // slash. For example, "sb/" in /work becomes "/work/sb". A root of "/" is kept as "/".
        root_ = fs::absolute(dir).lexically_normal().string();
        while (root_.size() > 1 && root_.back() == '/') {
            root_.pop_back();
        }
        fs::create_directories(root_);
    }
    sandbox_populate(root_);
    note_live(root_, true);
}

Sandbox::~Sandbox()
{
    // Segments are removed while the tree still exists, because their keys are computed with ftok
    // from key files under the root.
    note_live(root_, false);
    remove_segments();
    // The environment is restored only when activate() saved it. MNG_ROOT is unset again if it was
    // unset before.
    if (activated_) {
        if (had_root_) {
            setenv("MNG_ROOT", old_root_.c_str(), 1);
        } else {
            unsetenv("MNG_ROOT");
        }
        setenv("PATH", old_path_.c_str(), 1);
        setenv("HOME", old_home_.c_str(), 1);
    }
    if (!keep_) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

// Builds the value from the process's current PATH, and falls back to /usr/bin:/bin when PATH is
// unset.
std::string Sandbox::env_path() const
{
    const char *p = std::getenv("PATH");
    return stub_dir() + ":" + (p != nullptr ? p : "/usr/bin:/bin");
}

void Sandbox::write_file(const std::string &abs, const std::string &content, int mode) const
{
    write_text(path(abs), content, mode);
}

std::string Sandbox::read_file(const std::string &abs) const
{
    // A file that cannot be opened yields an empty string.
    std::ifstream f(path(abs), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Sandbox::exists(const std::string &abs) const
{
    return fs::exists(path(abs));
}

// Writes the recording stub first when no stub of that name exists, so any program name can be
// stubbed, not only those in kSandboxStubPrograms.
void Sandbox::set_stub(const std::string &name, const std::string &body) const
{
    std::string bin = stub_dir() + "/" + name;
    if (!fs::exists(bin)) {
        write_text(bin, stub_script(root_), 0755);
    }
    write_text(root_ + "/.stubs/body/" + name, body, 0644);
}

// The body is stored by base name only, so it is shared with any stub or root script of the same
// base name. An empty body leaves any existing body in place.
void Sandbox::add_root_script(const std::string &abs, const std::string &body) const
{
    write_text(path(abs), stub_script(root_), 0755);
    std::string name = fs::path(abs).filename().string();
    if (!body.empty()) {
        write_text(root_ + "/.stubs/body/" + name, body, 0644);
    }
}

// Each log line is split at tabs and each field is unescaped. A name filter compares only argv[0].
// For example, the line "ip<TAB>link<TAB>a\tb" gives {"ip", "link", "a<TAB>b"}.
std::vector<std::vector<std::string>> Sandbox::calls(const std::string &name) const
{
    std::vector<std::vector<std::string>> out;
    std::ifstream f(calls_log());
    std::string line;
    while (std::getline(f, line)) {
        std::vector<std::string> argv;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            argv.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        if (name.empty() || argv[0] == name) {
            out.push_back(std::move(argv));
        }
    }
    return out;
}

// Truncates the log so that later calls() see only what ran afterwards. Stub bodies are kept.
void Sandbox::clear_calls() const
{
    std::ofstream(calls_log(), std::ios::trunc).close();
}

void Sandbox::activate()
{
    // The previous values are saved on the first call only, so a repeated activate() neither
    // captures the sandbox's own values nor stacks the stub directory on PATH again.
    if (!activated_) {
        const char *r = std::getenv("MNG_ROOT");
        had_root_ = r != nullptr;
        old_root_ = r != nullptr ? r : "";
        const char *p = std::getenv("PATH");
        old_path_ = p != nullptr ? p : "/usr/bin:/bin";
        const char *h = std::getenv("HOME");
        old_home_ = h != nullptr ? h : "/";
        activated_ = true;
    }
    setenv("PATH", (stub_dir() + ":" + old_path_).c_str(), 1);
    setenv("MNG_ROOT", root_.c_str(), 1);
    setenv("HOME", home().c_str(), 1);
}

std::vector<std::string> sandbox_live_roots()
{
    std::lock_guard<std::mutex> lock(g_live_mutex);
    return {g_live_roots.begin(), g_live_roots.end()};
}

int Sandbox::remove_segments() const
{
    return sandbox_remove_segments(root_);
}

// Each key set names a key file under the root and a run of project ids, first_proj to first_proj
// + count - 1. A missing key file skips its set, because ftok needs an existing file. shmget with
// size 0 only looks up an existing segment, and IPC_RMID marks it for removal. The return value
// counts only successful removals.
int sandbox_remove_segments(const std::string &root)
{
    int removed = 0;
    for (const vt_ipc_key_set &set : kVtIpcKeySets) {
        std::string file = root + set.key_file;
        struct stat st {
        };
        if (stat(file.c_str(), &st) != 0) {
            continue;
        }
        for (int i = 0; i < set.count; ++i) {
            key_t key = ftok(file.c_str(), set.first_proj + i);
            if (key == -1) {
                continue;
            }
            int id = shmget(key, 0, 0);
            if (id >= 0 && shmctl(id, IPC_RMID, nullptr) == 0) {
                ++removed;
            }
        }
    }
    return removed;
}
