// Packet filter driven by iptables DROP rules on the INPUT chain. The settings
// last applied are kept in memory; a change applies only the difference.
// All calls run on the manager's main task.
#pragma once
#include "sys/firewall_types.h"

// Run the rule of one entry; `op` is "-A" (add) or "-D" (delete).
// 0 when the rule ran (its exit status is ignored) or there was nothing to run.
int build_port_filter_blist_entry(const fw_port_entry *entry, const char *op);
int build_mac_filter_blist_entry(const fw_mac_entry *entry, const char *op);

// 1 when equal, else 0. An entry with an empty text never equals anything, so
// it is re-applied on every change of its list.
int compare_port_filter_entry(const fw_port_entry *a, const fw_port_entry *b);
int compare_mac_filter_entry(const fw_mac_entry *a, const fw_mac_entry *b);

// Apply a changed block (the difference to the applied one) and keep it.
int firewall_service_port(const fw_service_port *block);
int firewall_anti_attack(const fw_anti_attack *block);
int firewall_mac_filter(const fw_mac_filter *block);
int firewall_port_filter(const fw_port_filter *block);

// Copy of the applied settings.
int firewall_get_para(fw_para *out);

// Start-up, right after the flush: keep all four blocks and add their rules.
int firewall_apply_all(const fw_para *para);

// "iptables -F": removes every rule, leaves the applied blocks as they are.
int firewall_flush();

// The operations the request handlers call.
struct firewall_ops {
    int (*set_service_port)(const fw_service_port *);
    int (*set_anti_attack)(const fw_anti_attack *);
    int (*set_mac_filter)(const fw_mac_filter *);
    int (*set_port_filter)(const fw_port_filter *);
    int (*get_para)(fw_para *);
    int (*apply_all)(const fw_para *);
    int (*flush)();
};
extern const firewall_ops g_firewall_ops;
