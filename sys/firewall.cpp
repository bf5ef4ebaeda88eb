/*
 * Keeps the iptables filter rules in line with the firewall settings. firewall_apply_all takes a
 * whole configuration and only adds rules, so it follows a flush. Each setter then compares a new
 * block with g_applied, the last applied copy, and adds or deletes only the rules that differ
 * before storing the block. Port and MAC rules run as argument lists, while service and ICMP rules
 * run as shell text filled with the operation. The functions are reached through g_firewall_ops,
 * and firewall_get_para returns g_applied.
 */
#include "sys/firewall.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "sys/net_utils.h"
#include "sys/sys_cmd.h"

namespace
{
// Settings last applied; they start as the configuration read at start-up.
fw_para g_applied{};

// Reads a fixed-size char field that may fill its whole size without a terminator; strnlen stops
// at size. For example, size 4 holding "abcd" gives "abcd".
std::string field_text(const char *p, size_t size)
{
    return std::string(p, strnlen(p, size));
}

bool mac_text_valid(const std::string &t)
{
    return is_valid_mac_string_format(t.c_str());
}

// A source address iptables reads as one: dotted IPv4, optionally "/0".."/32".
bool source_text_valid(const std::string &t)
{
    // Splits at the first '/'; when there is none, substr takes the whole text as the address.
    size_t slash = t.find('/');
    std::string addr = t.substr(0, slash);
    // Any non-zero result from check_chr_legal rejects the text.
    if (check_chr_legal(addr.c_str()) != 0) {
        return false;
    }
    if (slash == std::string::npos) {
        return true;
    }
    std::string bits = t.substr(slash + 1);
    if (bits.empty() || bits.size() > 2) {
        return false;
    }
    for (char c : bits) {
        if (!isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return std::stoi(bits) <= 32;
}

bool op_valid(const char *op)
{
    // Only append and delete pass, so the build functions never insert. apply_all's "-I" for MAC
    // rules does not pass through them.
    return strcmp(op, "-A") == 0 || strcmp(op, "-D") == 0;
}

bool mac_entry_set(const fw_mac_entry &e)
{
    // An entry counts as a rule only when it is enabled and its MAC text is valid, so an invalid
    // stored MAC causes neither a delete nor an add.
    return e.enable != 0 && mac_text_valid(field_text(e.mac, sizeof(e.mac)));
}

bool port_entry_set(const fw_port_entry &e)
{
    // Enabled with at least one port or an address; an enabled entry with no ports and no address
    // counts as unset.
    return e.enable != 0 && (e.start_port != 0 || e.end_port != 0 || strnlen(e.ip, sizeof(e.ip)) > 0);
}

// Service rules in block order; each text takes the operation.
struct service_rule {
    // Byte offset of the service's uint32 switch. A switch of 0 means the service is blocked:
    // apply_all appends a DROP rule for it, and a setter deletes that rule when the switch becomes
    // non-zero.
    size_t offset; // of the switch in fw_service_port
    const char *text;
};
// Indexed by the SVC_ values, so the rows must stay in enum order.
const service_rule kServices[] = {
    {offsetof(fw_service_port, telnet_enable), "iptables %s INPUT -p tcp  --dport 23 -j DROP"},
    {offsetof(fw_service_port, ssh_enable), "iptables %s INPUT -p tcp  --dport 22 -j DROP"},
    {offsetof(fw_service_port, ftp_enable), "iptables %s INPUT -p tcp -m multiport --dport 20,21 -j DROP "},
    {offsetof(fw_service_port, http_enable), "iptables %s INPUT -p tcp  --dport 80 -j DROP"},
    {offsetof(fw_service_port, https_enable), "iptables %s INPUT -p tcp  --dport 443 -j DROP"},
};
enum { SVC_TELNET, SVC_SSH, SVC_FTP, SVC_HTTP, SVC_HTTPS };
// A change walks the services in this order.
const int kServiceChangeOrder[] = {SVC_TELNET, SVC_SSH, SVC_HTTP, SVC_HTTPS, SVC_FTP};

uint32_t service_switch(const fw_service_port &b, int svc)
{
    uint32_t v = 0;
    // memcpy reads four bytes at the offset, so the field needs no particular alignment.
    memcpy(&v, reinterpret_cast<const char *>(&b) + kServices[svc].offset, sizeof(v));
    return v;
}

void run_service_rule(int svc, const char *op)
{
    // 128 bytes holds each template once the two-character operation is put in.
    char cmd[128];
    snprintf(cmd, sizeof(cmd), kServices[svc].text, op);
    sys_cmd_shell(cmd);
}

void run_icmp_rule(const char *op)
{
    char cmd[128];
    snprintf(cmd, sizeof(cmd), "iptables %s INPUT -p icmp --icmp-type 8 -s 0/0 -j DROP", op);
    sys_cmd_shell(cmd);
}
} // namespace

// Runs one iptables command per protocol. It returns 0 when nothing runs (no ports and no address,
// or an unknown protocol), and -1 for null or bad arguments or an invalid address.
int build_port_filter_blist_entry(const fw_port_entry *entry, const char *op)
{
    if (entry == nullptr || op == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    if (!op_valid(op)) {
        VT_LOG(VT_LOG_ERROR, "Firewall type is \"-D\" or \"-A\" \n");
        return -1;
    }
    std::string ip = field_text(entry->ip, sizeof(entry->ip));
    unsigned start = entry->start_port;
    unsigned end = entry->end_port;
    std::string ports;
    // With both ports set, the text is a range, e.g. 1000 and 2000 give "1000:2000". With only one
    // set, the text is that port alone, e.g. start 0 and end 443 give "443".
    if (start > 0 && end > 0) {
        ports = std::to_string(start) + ":" + std::to_string(end);
    } else if (start > 0 || end > 0) {
        ports = std::to_string(start > 0 ? start : end);
    } else if (ip.empty()) {
        return 0; // no row matches: nothing to run
    }
    // A bad address skips the whole entry, even when ports are set.
    if (!ip.empty() && !source_text_valid(ip)) {
        VT_LOG(VT_LOG_ERROR, "Firewall: source address is not an IPv4 address, rule skipped\n");
        return -1;
    }
    VT_LOG(VT_LOG_DEBUG, "Firewall: ip_len:%d, ip:%s, start_port:%d, end_port:%d\n", static_cast<int>(ip.size()),
           ip.c_str(), static_cast<int>(start), static_cast<int>(end));

    // FW_PROTO_BOTH fills both slots, so two commands run, one for tcp and one for udp.
    const char *protos[2] = {nullptr, nullptr};
    switch (entry->protocol) {
    case FW_PROTO_TCP:
        protos[0] = "tcp";
        break;
    case FW_PROTO_UDP:
        protos[0] = "udp";
        break;
    case FW_PROTO_BOTH:
        protos[0] = "tcp";
        protos[1] = "udp";
        break;
    default:
        return 0;
    }
    for (const char *proto : protos) {
        if (proto == nullptr) {
            continue;
        }
        std::vector<std::string> argv{"iptables", op, "INPUT", "-p", proto};
        if (!ports.empty()) {
            argv.insert(argv.end(), {"--dport", ports});
        }
        if (!ip.empty()) {
            argv.insert(argv.end(), {"-s", ip});
        }
        argv.insert(argv.end(), {"-j", "DROP"});
        sys_cmd_argv(argv);
    }
    return 0;
}

// An empty MAC returns 0 with no command, and invalid text returns -1; otherwise one DROP rule by
// source MAC is appended or deleted.
int build_mac_filter_blist_entry(const fw_mac_entry *entry, const char *op)
{
    if (entry == nullptr || op == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    if (!op_valid(op)) {
        VT_LOG(VT_LOG_ERROR, "Firewall type is \"-D\" or \"-A\" \n");
        return -1;
    }
    std::string mac = field_text(entry->mac, sizeof(entry->mac));
    if (mac.empty()) {
        return 0;
    }
    if (!mac_text_valid(mac)) {
        VT_LOG(VT_LOG_ERROR, "Firewall: MAC address text is invalid, rule skipped\n");
        return -1;
    }
    sys_cmd_argv({"iptables", op, "INPUT", "-m", "mac", "--mac-source", mac, "-j", "DROP"});
    return 0;
}

// Returns 1 only when every field matches and a's address is non-empty. Entries without an address
// always compare unequal, so the port setter deletes and adds them again even when nothing
// changed. A null argument gives 0.
int compare_port_filter_entry(const fw_port_entry *a, const fw_port_entry *b)
{
    if (a == nullptr || b == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: Wrong function parameter\n");
        return 0;
    }
    std::string ip = field_text(a->ip, sizeof(a->ip));
    return a->enable == b->enable && a->protocol == b->protocol && a->start_port == b->start_port &&
                   a->end_port == b->end_port && !ip.empty() && ip == field_text(b->ip, sizeof(b->ip))
               ? 1
               : 0;
}

// An empty MAC in a compares unequal to anything, including another empty entry. A null argument
// gives 0.
int compare_mac_filter_entry(const fw_mac_entry *a, const fw_mac_entry *b)
{
    if (a == nullptr || b == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: Wrong function parameter\n");
        return 0;
    }
    std::string mac = field_text(a->mac, sizeof(a->mac));
    return a->enable == b->enable && !mac.empty() && mac == field_text(b->mac, sizeof(b->mac)) ? 1 : 0;
}

// Walks kServiceChangeOrder and acts only on services whose switch changed: becoming open deletes
// the DROP rule, and becoming blocked appends it. For example, telnet going from 1 to 0 appends
// the port 23 rule. The whole block then becomes the applied copy.
int firewall_service_port(const fw_service_port *block)
{
    if (block == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    for (int svc : kServiceChangeOrder) {
        bool was_open = service_switch(g_applied.service_port, svc) != 0;
        bool now_open = service_switch(*block, svc) != 0;
        if (was_open != now_open) {
            run_service_rule(svc, now_open ? "-D" : "-A");
        }
    }
    g_applied.service_port = *block;
    return 0;
}

int firewall_anti_attack(const fw_anti_attack *block)
{
    if (block == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    // The level is stored without any rule behind it. Only attack_protect changes iptables:
    // turning it on appends the ICMP echo-request drop, and turning it off deletes it.
    g_applied.anti_attack.firewall_level = block->firewall_level;
    bool was_on = g_applied.anti_attack.attack_protect != 0;
    bool now_on = block->attack_protect != 0;
    if (was_on != now_on) {
        run_icmp_rule(now_on ? "-A" : "-D");
    }
    g_applied.anti_attack.attack_protect = block->attack_protect;
    return 0;
}

int firewall_mac_filter(const fw_mac_filter *block)
{
    if (block == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: mac_filter function parameter is null\n");
        return -1;
    }
    fw_mac_filter &old = g_applied.mac_filter;
    bool was_on = old.mode == FW_MODE_ON;
    bool now_on = block->mode == FW_MODE_ON;
    // Compares the slots pairwise up to FW_APPLIED_ENTRIES; which branch applies depends on the
    // filter mode before and after.
    for (uint32_t i = 0; i < FW_APPLIED_ENTRIES; ++i) {
        fw_mac_entry &o = old.entries[i];
        const fw_mac_entry &n = block->entries[i];
        if (was_on && now_on) {
            if (compare_mac_filter_entry(&o, &n) == 0) {
                if (mac_entry_set(o)) {
                    build_mac_filter_blist_entry(&o, "-D");
                }
                if (mac_entry_set(n)) {
                    build_mac_filter_blist_entry(&n, "-A");
                }
                // A slot is stored only when it compared unequal; equal slots are left untouched.
                o = n;
            }
        } else if (was_on) {
            if (mac_entry_set(o)) {
                build_mac_filter_blist_entry(&o, "-D");
            }
        } else if (now_on) {
            if (mac_entry_set(n)) {
                build_mac_filter_blist_entry(&n, "-A");
            }
            o = n;
        }
    }
    old.mode = block->mode;
    return 0;
}

int firewall_port_filter(const fw_port_filter *block)
{
    if (block == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    fw_port_filter &old = g_applied.port_filter;
    bool was_on = old.mode == FW_MODE_ON;
    bool now_on = block->mode == FW_MODE_ON;
    // With the filter off before and after, no branch in the loop runs and only the mode is
    // stored.
    if (!was_on && !now_on) {
        VT_LOG(VT_LOG_DEBUG, "Firewall: Unexpected operation\n");
    }
    for (uint32_t i = 0; i < FW_APPLIED_ENTRIES; ++i) {
        fw_port_entry &o = old.entries[i];
        const fw_port_entry &n = block->entries[i];
        if (was_on && now_on) {
            if (compare_port_filter_entry(&o, &n) == 0) {
                if (port_entry_set(o)) {
                    build_port_filter_blist_entry(&o, "-D");
                }
                if (port_entry_set(n)) {
                    build_port_filter_blist_entry(&n, "-A");
                }
                o = n;
            }
        } else if (was_on) {
            // Any enabled old entry is deleted here, including one without ports or address, for
            // which the build runs no command.
            if (o.enable != 0) {
                build_port_filter_blist_entry(&o, "-D");
            }
        } else if (now_on) {
            if (n.enable != 0) {
                build_port_filter_blist_entry(&n, "-A");
            }
            o = n;
        }
    }
    old.mode = block->mode;
    return 0;
}

// Returns the last applied settings, which may differ from the stored configuration.
int firewall_get_para(fw_para *out)
{
    if (out == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    *out = g_applied;
    return 0;
}

// Records para as applied, then only adds rules and never deletes, so it expects chains with no
// earlier firewall rules, as left by firewall_flush. Services are walked in SVC_ order, not the
// change order.
int firewall_apply_all(const fw_para *para)
{
    if (para == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Firewall: wrong function parameter\n");
        return -1;
    }
    g_applied = *para;
    for (int svc = SVC_TELNET; svc <= SVC_HTTPS; ++svc) {
        if (service_switch(g_applied.service_port, svc) == 0) {
            run_service_rule(svc, "-A");
        }
    }
    if (g_applied.anti_attack.attack_protect != 0) {
        run_icmp_rule("-A");
    }
    if (g_applied.mac_filter.mode == FW_MODE_ON) {
        for (uint32_t i = 0; i < FW_APPLIED_ENTRIES; ++i) {
            const fw_mac_entry &e = g_applied.mac_filter.entries[i];
            if (mac_entry_set(e)) {
                // At start-up MAC rules go to the head of the chain.
                sys_cmd_argv({"iptables", "-I", "INPUT", "-m", "mac", "--mac-source", field_text(e.mac, sizeof(e.mac)),
                              "-j", "DROP"});
            }
        }
    }
    if (g_applied.port_filter.mode == FW_MODE_ON) {
        for (uint32_t i = 0; i < FW_APPLIED_ENTRIES; ++i) {
            const fw_port_entry &e = g_applied.port_filter.entries[i];
            // Every enabled entry goes to the build, which skips entries with neither ports nor
            // address.
            if (e.enable != 0) {
                build_port_filter_blist_entry(&e, "-A");
            }
        }
    }
    return 0;
}

int firewall_flush()
{
    // With no chain named, this flushes every chain of the filter table. g_applied is not reset.
    sys_cmd_shell("iptables -F");
    return 0;
}

const firewall_ops g_firewall_ops = {
    .set_service_port = firewall_service_port,
    .set_anti_attack = firewall_anti_attack,
    .set_mac_filter = firewall_mac_filter,
    .set_port_filter = firewall_port_filter,
    .get_para = firewall_get_para,
    .apply_all = firewall_apply_all,
    .flush = firewall_flush,
};
