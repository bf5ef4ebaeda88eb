/*
 * Runs slow network jobs on detached threads so the caller never blocks: interface set and get, an
 * FTP upload, direct-link NAT setup and mail sending. Each job kind has one slot and one global
 * record. A start call copies its record into the global, claims the slot and starts the thread. A
 * later poll reports running, done or failed and consumes the result. Mail has its own table of
 * MW_MAIL_SLOTS slots, each going from free to sending, then sent or failed, and back to free when
 * polled.
 */
#include "sys/net_workers.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "sys/sys_cmd.h"
#include "sys/sys_cmd_bg.h"

namespace
{
// One slot per worker kind: busy while its thread runs (set by the starter
// before the thread exists, cleared by the thread as its last step), and the
// result flag (1 done, 0 failed) that a poll reads once the slot is idle.
struct worker_slot {
    std::atomic<bool> busy{false};
    std::atomic<int> result{0};
};

// Each record is read by its job thread and written only by the start calls, which refuse while
// the slot is busy.
worker_slot g_if_set_slot, g_if_get_slot, g_ftp_slot, g_nat_slot;
mw_if_set_record g_if_set_rec;
mw_if_get_record g_if_get_rec;
mw_if_get_result g_if_get_result;
ftp_push_record g_ftp_rec;
mw_direct_nat_record g_nat_rec;

struct mail_slot {
    mw_mail_record rec;
    // state goes FREE, SENDING, then SENT or FAILED, and a poll returns it to FREE; running is
    // true from just before the thread starts until its last step.
    std::atomic<int> state{MW_MAIL_STATE_FREE};
    std::atomic<bool> running{false};
};
mail_slot g_mail[MW_MAIL_SLOTS];
std::atomic<mw_mail_sender> g_mail_sender{nullptr};

template <size_t N> std::string field(const char (&f)[N])
{
    // strnlen stops at N, so a field filled to the end without a zero byte still gives at most N
    // characters.
    return std::string(f, strnlen(f, N));
}

// Claims the slot and runs `job` on a detached thread; -1 when busy.
template <typename Job> int start_worker(worker_slot &slot, Job job)
{
    bool idle = false;
    // The compare-exchange makes the claim atomic: only the caller that turns busy from false to
    // true goes on.
    if (!slot.busy.compare_exchange_strong(idle, true)) {
        return -1;
    }
    // Cleared before the thread starts, so a poll cannot see the previous job's success.
    slot.result.store(0);
    try {
        std::thread([&slot, job] {
            slot.result.store(job() ? 1 : 0);
            // The release store pairs with the acquire load in poll_worker, so once busy reads
            // false the result and any output the job wrote, such as g_if_get_result, are visible.
            slot.busy.store(false, std::memory_order_release);
        }).detach();
    } catch (const std::system_error &) {
        slot.busy.store(false);
        return -1;
    }
    return 0;
}

int poll_worker(worker_slot &slot, int running, int failed)
{
    if (slot.busy.load(std::memory_order_acquire)) {
        return running;
    }
    // exchange(0) consumes the result: after a success the first poll returns 0 and later polls
    // return failed, as does a poll before any start.
    if (slot.result.exchange(0) == 1) {
        return 0;
    }
    return failed;
}

using if_setter = int (*)(const char *, const char *);
using if_getter = int (*)(const char *, char *, size_t);
// Index i of both tables matches enable[i] and value[i]. dns1 comes before dns2 because dns1_set
// rewrites the resolver file and dns2_set appends to it.
const if_setter kIfSetters[MW_IF_FIELDS] = {ip_set, netmask_set, dns1_set, dns2_set, mac_set, gateway_set};
const if_getter kIfGetters[MW_IF_FIELDS] = {ip_get, netmask_get, dns1_get, dns2_get, mac_get, gateway_get};

bool if_set_job()
{
    std::string ifname = field(g_if_set_rec.ifname);
    for (int i = 0; i < MW_IF_FIELDS; ++i) {
        // The first failing setter ends the job; fields set before it stay changed.
        if (g_if_set_rec.enable[i] != 0 && kIfSetters[i](ifname.c_str(), field(g_if_set_rec.value[i]).c_str()) != 0) {
            return false;
        }
    }
    return true;
}

bool if_get_job()
{
    std::string ifname = field(g_if_get_rec.ifname);
    for (int i = 0; i < MW_IF_FIELDS; ++i) {
        if (g_if_get_rec.enable[i] != 0 &&
            kIfGetters[i](ifname.c_str(), g_if_get_result.value[i], sizeof(g_if_get_result.value[i])) != 0) {
            return false;
        }
    }
    return true;
}

// A value that goes into the one-key-per-line login file.
bool line_value_ok(const std::string &v)
{
    for (unsigned char c : v) {
        // A newline or other control character could start another line, and so another key, in
        // the login file: "x\nhost y" is refused.
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

// A positional argument that the upload program must not read as an option.
bool operand_ok(const std::string &v)
{
    return !v.empty() && v[0] != '-';
}

bool ftp_put_job()
{
    const ftp_push_record &r = g_ftp_rec;
    std::string host = field(r.host), user = field(r.user), pass = field(r.password);
    std::string dir = field(r.remote_dir), file = field(r.local_file);
    // The host must be a dotted IPv4 address, so a value such as "-h" fails before any program
    // runs.
    if (check_chr_legal(host.c_str()) != 0 || !operand_ok(dir) || !operand_ok(file)) {
        VT_LOG(VT_LOG_ERROR, "ftp put: invalid host, remote directory or local file\n");
        return false;
    }
    std::string port = std::to_string(r.port);
    std::string local = vt_path(file);
    // With a non-zero mode no user or password is passed, so no login file is written.
    if (r.mode != 0) {
        return sys_cmd_argv({"ncftpput", "-t", "5", "-m", "-P", port, host, dir, local}) == 0;
    }
    if (!line_value_ok(user) || !line_value_ok(pass)) {
        VT_LOG(VT_LOG_ERROR, "ftp put: user or password holds a control character\n");
        return false;
    }
    // Credentials reach the program through a private login file, never its command line.
    std::string login = vt_path("/tmp/ftp_login_XXXXXX");
    std::vector<char> name(login.begin(), login.end());
    name.push_back('\0');
    // mkostemp replaces XXXXXX with a unique name and creates the file exclusively; name then
    // holds the path used for the upload and the unlink.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        perror("mkostemp");
        return false;
    }
    fchmod(fd, 0600);
    std::string text = "host " + host + "\nuser " + user + "\npass " + pass + "\n";
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    int rc = -1;
    if (written) {
        rc = sys_cmd_argv({"ncftpput", "-t", "5", "-m", "-f", name.data(), "-P", port, dir, local});
    }
    // Removed whether or not the upload ran or succeeded.
    unlink(name.data());
    return rc == 0;
}

std::string join(const std::vector<std::string> &argv)
{
    std::string s;
    for (const std::string &a : argv) {
        s += (s.empty() ? "" : " ") + a;
    }
    return s;
}

// Restarts the direct link's DHCP server when the board does not answer.
void restart_board_dhcp()
{
    const std::string conf = vt_path("/etc/init.d/BD970udhcpd.conf");
    std::string out;
    sys_cmd_capture("ps", out);
    const std::string needle = "udhcpd " + conf;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t eol = out.find('\n', pos);
        std::string line = out.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? out.size() : eol + 1;
        // A process is matched by "udhcpd <conf>" in its ps line; lines that hold "grep" are
        // skipped.
        if (line.find(needle) == std::string::npos || line.find("grep") != std::string::npos) {
            continue;
        }
        int pid = 0;
        // The first matching line decides: its pid is killed if above 1, with 100 ms before the
        // new server starts; without a match the server is just started.
        if (sscanf(line.c_str(), "%d %*s", &pid) == 1 && pid > 1) {
            sys_cmd_argv({"kill", std::to_string(pid)});
            usleep(100 * 1000);
        }
        break;
    }
    sys_cmd_argv_background({"udhcpd", conf});
}

bool direct_nat_job()
{
    std::string wired = field(g_nat_rec.wired_ifname), second = field(g_nat_rec.second_ifname);
    std::string board = field(g_nat_rec.board_addr);
    char wired_ip[NET_TEXT_SIZE] = {}, second_ip[NET_TEXT_SIZE] = {};
    if (ip_get(wired.c_str(), wired_ip, sizeof(wired_ip)) != 0) {
        printf("ip_get get eth0 ip fail\n");
        return false;
    }
    if (ip_get(second.c_str(), second_ip, sizeof(second_ip)) != 0) {
        printf("ip_get get eth1 ip fail\n");
        return false;
    }
    if (check_chr_legal(board.c_str()) != 0) {
        VT_LOG(VT_LOG_ERROR, "direct nat: board address is not an IPv4 address\n");
        return false;
    }

    std::string ping;
    sys_cmd_capture("ping 192.168.254.100 -c 2 -W 5", ping);
    // Only total loss restarts the DHCP server; the job goes on either way.
    if (ping.find("100% packet loss") != std::string::npos) {
        restart_board_dhcp();
    }

    // TCP traffic to the board's port 80 leaves with the second interface's address as source.
    const std::vector<std::string> source_nat{"iptables", "-t",  "nat",  "-A",          "POSTROUTING",
                                              "-d",       board, "-p",   "tcp",         "--dport",
                                              "80",       "-j",  "SNAT", "--to-source", second_ip};
    // Builds a rule that sends TCP 8080 arriving for dest to port 80 of the board.
    auto dest_nat = [&board](const std::string &dest) {
        return std::vector<std::string>{
            "iptables", "-t",   "nat", "-A",   "PREROUTING",       "-d",         dest, "-p", "tcp",
            "--dport",  "8080", "-j",  "DNAT", "--to-destination", board + ":80"};
    };
    const std::vector<std::string> dest_wifi = dest_nat("192.168.200.1");
    const std::vector<std::string> dest_wired = dest_nat(wired_ip);
    printf("exec_iptables %s\n", join(dest_wired).c_str());
    printf("exec_iptables %s\n", join(source_nat).c_str());

    FILE *fp = fopen(vt_path("/proc/sys/net/ipv4/ip_forward").c_str(), "we");
    if (fp != nullptr) {
        fputs("1\n", fp);
        fclose(fp);
    } else {
        perror("ip_forward");
    }
    // Flushes and deletes chains of the filter, nat and mangle tables, so DROP rules the firewall
    // added are gone too, then accepts loopback and sets all three policies to ACCEPT; exit
    // statuses are not checked.
    static const char *const kReset[] = {
        "iptables -F",
        "iptables -t nat -F",
        "iptables -t mangle -F",
        "iptables -X",
        "iptables -t nat -X",
        "iptables -t mangle -X",
        "iptables -A INPUT -i lo -j ACCEPT",
        "iptables -A OUTPUT -o lo -j ACCEPT",
        "iptables -P INPUT ACCEPT",
        "iptables -P OUTPUT ACCEPT",
        "iptables -P FORWARD ACCEPT",
    };
    for (const char *cmd : kReset) {
        sys_cmd_shell(cmd);
    }

    struct step {
        const std::vector<std::string> *argv;
        const char *ok;
        const char *err;
    };
    const step steps[] = {
        {&dest_wifi, "cDestToNATWifi set ok \n", "cDestToNATWifi set err\n"},
        {&dest_wired, "cDestToNAT set ok \n", "cDestToNAT set err\n"},
        {&source_nat, "cSourceToNAT set ok \n", "cSourceToNAT set err\n"},
    };
    // The first failing rule ends the job; rules added before it stay.
    for (const step &s : steps) {
        if (sys_cmd_argv(*s.argv) != 0) {
            printf("%s", s.err);
            return false;
        }
        printf("%s", s.ok);
    }
    return true;
}

void mail_thread(int i)
{
    mail_slot &s = g_mail[i];
    mw_mail_sender sender = g_mail_sender.load(std::memory_order_acquire);
    bool sent = sender != nullptr && sender(s.rec) == 0;
    // The state is stored before running is cleared, so a poll that sees running false also sees
    // the final state.
    s.state.store(sent ? MW_MAIL_STATE_SENT : MW_MAIL_STATE_FAILED);
    s.running.store(false, std::memory_order_release);
}
} // namespace

void mw_net__init()
{
    for (worker_slot *s : {&g_if_set_slot, &g_if_get_slot, &g_ftp_slot, &g_nat_slot}) {
        s->busy.store(false);
        s->result.store(0);
    }
    g_if_set_rec = {};
    g_if_get_rec = {};
    g_if_get_result = {};
    g_ftp_rec = {};
    g_nat_rec = {};
    for (mail_slot &m : g_mail) {
        m.rec = {};
        m.state.store(MW_MAIL_STATE_FREE);
        m.running.store(false);
    }
}

int mw_net__start_if_set(mw_if_set_record rec)
{
    // This check keeps a running job's record from being overwritten; start_worker still makes the
    // claim itself.
    if (g_if_set_slot.busy.load(std::memory_order_acquire)) {
        return -1;
    }
    g_if_set_rec = rec;
    return start_worker(g_if_set_slot, if_set_job);
}

int mw_net__poll_if_set()
{
    return poll_worker(g_if_set_slot, MW_IF_SET_RUNNING, MW_IF_SET_FAILED);
}

int mw_net__start_if_get(mw_if_get_record rec)
{
    if (g_if_get_slot.busy.load(std::memory_order_acquire)) {
        return -1;
    }
    g_if_get_rec = rec;
    // Cleared so a field not enabled reads as empty text.
    g_if_get_result = {};
    return start_worker(g_if_get_slot, if_get_job);
}

int mw_net__poll_if_get(mw_if_get_result *out)
{
    int rc = poll_worker(g_if_get_slot, MW_IF_GET_RUNNING, MW_IF_GET_FAILED);
    // Values are copied only on success; out may be null to learn just the outcome.
    if (rc == 0 && out != nullptr) {
        *out = g_if_get_result;
    }
    return rc;
}

int mw_net__start_ftp_put(ftp_push_record rec)
{
    if (g_ftp_slot.busy.load(std::memory_order_acquire)) {
        return -1;
    }
    g_ftp_rec = rec;
    return start_worker(g_ftp_slot, ftp_put_job);
}

int mw_net__poll_ftp_put()
{
    return poll_worker(g_ftp_slot, MW_FTP_PUT_RUNNING, MW_FTP_PUT_FAILED);
}

int mw_net__start_direct_nat(mw_direct_nat_record rec)
{
    if (g_nat_slot.busy.load(std::memory_order_acquire)) {
        return -1;
    }
    g_nat_rec = rec;
    return start_worker(g_nat_slot, direct_nat_job);
}

int mw_net__poll_direct_nat()
{
    return poll_worker(g_nat_slot, MW_DIRECT_NAT_RUNNING, MW_DIRECT_NAT_FAILED);
}

void mw_net__set_mail_sender(mw_mail_sender fn)
{
    // Pairs with mail_thread's acquire load; with no sender set, each mail ends FAILED.
    g_mail_sender.store(fn, std::memory_order_release);
}

int mw_net__start_send_mail(const mw_mail_record &rec, int *slot)
{
    int i = 0;
    for (; i < static_cast<int>(MW_MAIL_SLOTS); ++i) {
        // A slot is taken only when no thread runs on it and a poll has collected its last
        // outcome; a SENT or FAILED slot stays unusable until then.
        if (!g_mail[i].running.load(std::memory_order_acquire) && g_mail[i].state.load() == MW_MAIL_STATE_FREE) {
            VT_LOG(VT_LOG_DEBUG, "MAIL_TEST: free i = %d\n", i);
            break;
        }
    }
    if (i == static_cast<int>(MW_MAIL_SLOTS)) {
        VT_LOG(VT_LOG_ERROR, "up to max mail alarm thread number!\n");
        return -1;
    }
    mail_slot &s = g_mail[i];
    s.state.store(MW_MAIL_STATE_SENDING);
    VT_LOG(VT_LOG_DEBUG, "MAIL_TEST: i = %d\n", i);
    s.rec = rec;
    // Marked running before the thread exists, so no poll can take the slot
    // for finished in between.
    s.running.store(true, std::memory_order_release);
    try {
        std::thread(mail_thread, i).detach();
    } catch (const std::system_error &) {
        s.running.store(false);
        s.state.store(MW_MAIL_STATE_FREE);
        return -1;
    }
    if (slot != nullptr) {
        *slot = i;
    }
    return 0;
}

int mw_net__poll_send_mail()
{
    // Slots are visited in order, and the first running one returns at once. Example: slot 0 SENT,
    // slot 1 FAILED, slot 2 running gives MW_MAIL_FAILED with slots 0 and 1 freed and slot 2 not
    // reached.
    for (mail_slot &s : g_mail) {
        if (s.running.load(std::memory_order_acquire)) {
            return MW_MAIL_RUNNING;
        }
        int state = s.state.load();
        if (state == MW_MAIL_STATE_FAILED) {
            s.state.store(MW_MAIL_STATE_FREE);
            return MW_MAIL_FAILED;
        }
        if (state == MW_MAIL_STATE_SENT) {
            s.state.store(MW_MAIL_STATE_FREE);
        }
    }
    return 0;
}

int mw_net__poll_send_mail_slot(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(MW_MAIL_SLOTS)) {
        return -1;
    }
    mail_slot &s = g_mail[slot];
    if (s.running.load(std::memory_order_acquire)) {
        return MW_MAIL_RUNNING;
    }
    switch (s.state.load()) {
    case MW_MAIL_STATE_FAILED:
        s.state.store(MW_MAIL_STATE_FREE);
        return MW_MAIL_FAILED;
    case MW_MAIL_STATE_SENT:
        s.state.store(MW_MAIL_STATE_FREE);
        return 0;
    // A free slot, or one SENDING without a running thread, gives -1.
    default:
        return -1;
    }
}
