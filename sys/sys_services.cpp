/*
 * Answers the request handlers' system queries from command output and "/proc". The date comes
 * from running date, and uptime from running cat on "/proc/uptime". Storage sums the statfs
 * figures of matching mounts. Process lookups scan the numeric "/proc" entries and read the
 * command name from each stat file. Command output is cut before parsing and echoed to standard
 * error.
 */
#include "sys/sys_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mntent.h>
#include <string>
#include <sys/vfs.h>

#include "framework/vt_path.h"
#include "sys/sys_cmd.h"

namespace
{
constexpr size_t kCmdOutMax = 128; // bytes of command output that are read
constexpr double kMB = 1048576.0;

constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps the first 127 characters (kCmdOutMax - 1); shorter output is unchanged.
std::string capped(const std::string &out)
{
    return out.substr(0, kCmdOutMax - 1);
}

void add(sys_storage_info *into, const sys_storage_info &part)
{
    into->total_mb += part.total_mb;
    into->avail_mb += part.avail_mb;
    into->used_mb += part.used_mb;
}

bool all_digits(const char *s)
{
    if (*s == '\0') {
        return false;
    }
    for (; *s != '\0'; ++s) {
        if (*s < '0' || *s > '9') {
            return false;
        }
    }
    return true;
}

// The command name of a "/proc/<pid>/stat" file, or false.
bool read_comm(const char *pid, char *comm, size_t size)
{
    std::string path = vt_path(std::string("/proc/") + pid + "/stat");
    FILE *fp = fopen(path.c_str(), "re");
    if (fp == nullptr) {
        return false;
    }
    char line[256] = {};
    bool ok = fgets(line, sizeof(line), fp) != nullptr;
    fclose(fp);
    char name[64] = {};
    // The name is the text after the first '(' up to the next ')', so a name holding ')' is cut
    // there, and at most 63 characters are taken.
    if (!ok || sscanf(line, "%*d (%63[^)])", name) != 1) {
        return false;
    }
    snprintf(comm, size, "%s", name);
    return true;
}
} // namespace

int sys_get_date(sys_date *date)
{
    if (date == nullptr) {
        return -1;
    }
    *date = {};
    std::string out;
    if (sys_cmd_capture("date", out) < 0) {
        return -1;
    }
    out = capped(out);
    fprintf(stderr, "Output was:-\n%s\n", out.c_str());

    char weekday[32] = {};
    char month[32] = {};
    sys_date d = {};
    // Whitespace in the format matches any run of spaces, so one- or two-space day fields both
    // parse; all seven fields, with the literal UTC between them, must match or the call fails.
    int n = sscanf(out.c_str(), "%31s %31s  %u %u:%u:%u UTC %u", weekday, month, &d.day, &d.hour, &d.minute, &d.second,
                   &d.year);
    if (n != 7) {
        fprintf(stderr, "can not parse date:%s\n", out.c_str());
        return -1;
    }
    // Names are compared case-sensitively with the three-letter table; no match leaves month 0,
    // yet the call still returns 0.
    for (uint32_t i = 0; i < 12; ++i) {
        if (strcmp(month, kMonths[i]) == 0) {
            d.month = i + 1;
        }
    }
    if (d.month == 0) {
        fprintf(stderr, "can not parse mouth:%s\n", month);
    }
    *date = d;
    printf("Got date:%u.%u.%u-%u:%u:%u", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return 0;
}

int sys_get_uptime(uint32_t *seconds)
{
    if (seconds == nullptr) {
        return -1;
    }
    std::string out;
    if (sys_cmd_capture_argv({"cat", vt_path("/proc/uptime")}, out) < 0) {
        return -1;
    }
    out = capped(out);
    fprintf(stderr, "Output was:-\n%s\n", out.c_str());
    const char *p = out.c_str();
    char *end = nullptr;
    unsigned long v = strtoul(p, &end, 10);
    // The file starts with seconds and a fraction, as in "350735.47 ..."; only the integer part is
    // kept (350735), with the fraction dropped rather than rounded.
    if (end == p || *end != '.') {
        return -1;
    }
    *seconds = static_cast<uint32_t>(v);
    return 0;
}

int sys_get_storage(sys_storage_info *si, const char *prefix)
{
    if (si == nullptr) {
        fprintf(stderr, "parameter si is invalid\n");
        return -1;
    }
    *si = {};
    if (prefix == nullptr) {
        return -1;
    }
    FILE *fp = setmntent(vt_path("/proc/mounts").c_str(), "r");
    if (fp == nullptr) {
        fprintf(stderr, "cannot open /proc/mounts %d\n", errno);
        return -1;
    }
    size_t plen = strlen(prefix);
    double total = 0;
    double avail = 0;
    struct mntent ent {
    };
    char buf[1024];
    while (getmntent_r(fp, &ent, buf, sizeof(buf)) != nullptr) {
        // The device name is matched as a prefix, so "/dev/sda1" also matches "/dev/sda10".
        if (strncmp(ent.mnt_fsname, prefix, plen) != 0) {
            continue;
        }
        struct statfs st {
        };
        if (statfs(vt_path(ent.mnt_dir).c_str(), &st) != 0) {
            fprintf(stderr, "statfs %s failed %d\n", ent.mnt_dir, errno);
            continue;
        }
        // Sizes accumulate in doubles over all mounts and are rounded once at the end: two mounts
        // of 1.4 MB give 3, not 2.
        total += static_cast<double>(st.f_blocks) * static_cast<double>(st.f_bsize) / kMB;
        avail += static_cast<double>(st.f_bavail) * static_cast<double>(st.f_bsize) / kMB;
    }
    endmntent(fp);
    // si was zeroed above, so these adds act as assignments; used is total minus available, which
    // counts blocks reserved from ordinary users as used.
    si->total_mb += static_cast<uint32_t>(total + 0.5);
    si->avail_mb += static_cast<uint32_t>(avail + 0.5);
    si->used_mb = si->total_mb - si->avail_mb;
    return 0;
}

int sys_get_internal_storage(sys_storage_info *si)
{
    if (si == nullptr) {
        fprintf(stderr, "parameter si is invalid\n");
        return -1;
    }
    *si = {};
    int rc = 0;
    // Every prefix is queried even after a failure; a failed part adds zeros and makes the result
    // -1 while the other parts still count.
    for (const char *prefix : {"/dev/root", "/dev/mmcblk0p6", "/dev/mmcblk0p7"}) {
        sys_storage_info part{};
        if (sys_get_storage(&part, prefix) != 0) {
            rc = -1;
        }
        add(si, part);
    }
    return rc;
}

int sys_get_usb_storage(sys_storage_info *si)
{
    return sys_get_storage(si, "/dev/sda1");
}

namespace
{
// Ids of processes whose command name matches `name`: its first strlen(name)
// characters, or the whole name when `exact`.
int find_pids(const char *name, bool exact, int *pids, int max)
{
    // An empty name is refused because a zero-length prefix would match every process.
    if (name == nullptr || name[0] == '\0' || pids == nullptr || max <= 0) {
        return -1;
    }
    DIR *dir = opendir(vt_path("/proc").c_str());
    if (dir == nullptr) {
        fprintf(stderr, "cannot open /proc %d\n", errno);
        return -1;
    }
    size_t len = strlen(name);
    int count = 0;
    struct dirent *de = nullptr;
    // The scan stops once max ids are stored, so readdir order decides which matches are kept.
    while (count < max && (de = readdir(dir)) != nullptr) {
        if (!all_digits(de->d_name)) {
            continue;
        }
        char comm[64];
        // A process that exits between readdir and the open is skipped because read_comm fails.
        if (read_comm(de->d_name, comm, sizeof(comm)) &&
            (exact ? strcmp(comm, name) == 0 : strncmp(comm, name, len) == 0)) {
            pids[count++] = atoi(de->d_name);
        }
    }
    closedir(dir);
    return count;
}
} // namespace

int sys_find_pids_by_name(const char *name, int *pids, int max)
{
    return find_pids(name, false, pids, max);
}

bool sys_process_running(const char *name)
{
    int pid = 0;
    // An exact match needs only one hit, so the search stops at the first.
    return find_pids(name, true, &pid, 1) > 0;
}
