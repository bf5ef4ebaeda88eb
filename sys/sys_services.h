// System services for the request handlers: system date and time, uptime,
// storage figures, process lookup by name. Diagnostics go to standard error.
// Every "/proc" file and mount point is read under the root.
#pragma once
#include <cstdint>

struct sys_date {
    uint32_t year;
    uint32_t month; // 1..12
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};
static_assert(sizeof(sys_date) == 24);

// Whole MB (1048576 bytes), each rounded to the nearest MB.
struct sys_storage_info {
    uint32_t total_mb;
    uint32_t avail_mb;
    uint32_t used_mb;
};
static_assert(sizeof(sys_storage_info) == 12);

// System date from the output of `date` (expected in UTC). The record is
// zeroed first; an unknown month name leaves the month 0. Returns 0, or -1 when
// the command cannot be run or its output does not parse.
int sys_get_date(sys_date *date);

// Whole seconds since boot from "/proc/uptime". Returns 0 when the figure is
// followed by '.', -1 otherwise.
int sys_get_uptime(uint32_t *seconds);

// Zeroes `si`, then adds the figures of every mount in "/proc/mounts" whose
// device name begins with `prefix` (a device mounted twice counts twice).
int sys_get_storage(sys_storage_info *si, const char *prefix);
// "/dev/root", "/dev/mmcblk0p6" and "/dev/mmcblk0p7", summed field by field.
int sys_get_internal_storage(sys_storage_info *si);
// "/dev/sda1".
int sys_get_usb_storage(sys_storage_info *si);

// Ids of processes whose command name begins with `name` (only the length of
// `name` is compared), at most `max` of them. Returns how many were stored, or
// a negative count when "/proc" cannot be read.
int sys_find_pids_by_name(const char *name, int *pids, int max);

// True when a process whose command name is exactly `name` runs.
bool sys_process_running(const char *name);
