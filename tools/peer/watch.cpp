/*
 * Copies five shared data areas into a snapshot and renders it as five text lines, with numeric
 * codes turned into words through small tables. watch_read leaves any part whose accessor returns
 * null unchanged. watch_text renders the current snapshot and, when a previous one is given, marks
 * with "* " each line whose text changed.
 */
#include "tools/peer/watch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "action/work_mode_record.h"
#include "action/work_mode_tables.h"

namespace
{
// One code-to-word entry; a table may hold several entries per word.
struct Name {
    uint32_t value;
    const char *name;
};

// Hardware datalinks, software datalinks, base modes, record states and the
// link states the port module writes (6: the manager asked for the open).
constexpr Name kHardware[] = {{0, "none"},
                              {WM_H_RADIO, "radio"},
                              {WM_H_MOBILE, "mobile"},
                              {WM_H_GSM, "gsm"},
                              {WM_H_EXT_RADIO, "external-radio"},
                              {WM_H_PDA, "pda"},
                              {WM_H_WIFI_STA, "wifi-station"},
                              {WM_H_ETHERNET, "ethernet"},
                              {10, "external-radio+mobile"},
                              {40, "external-radio+wifi-station"},
                              {72, "external-radio+ethernet"}};
constexpr Name kSoftware[] = {{0, "none"}, {WM_S_CORS, "cors"}, {WM_S_APIS, "apis"},
                              {4, "4"},    {WM_S_NONE, "none"}, {WM_S_COMBINATION, "combination"}};
constexpr Name kBaseMode[] = {{0, "-"}, {1, "rover"}, {2, "auto-base"}, {3, "fixed-base"}};
constexpr Name kState[] = {{WM_STATE_UNKNOWN, "not-known"},
                           {WM_STATE_SWITCHING, "switching"},
                           {WM_STATE_RUNNING, "running"},
                           {WM_STATE_FAILED, "failed"}};
// Codes 2 and 4 both print as connected.
constexpr Name kLink[] = {{0, "closed"}, {1, "connecting"}, {2, "connected"}, {4, "connected"}, {6, "opening"}};

// Linear scan where the first matching entry wins. An unknown code prints as "?" plus its decimal
// value, so 9 in kBaseMode gives "?9".
template <size_t N> std::string name_of(const Name (&table)[N], uint32_t v)
{
    for (const Name &n : table) {
        if (n.value == v) {
            return n.name;
        }
    }
    return "?" + std::to_string(v);
}

// Fixed-width fields may fill their width with no terminator; strnlen stops at the width, so a
// full 8-byte field yields 8 characters.
std::string text(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

// Always yields five lines in the same order, which watch_text depends on when it compares by
// index.
std::vector<std::string> lines(const WatchSnapshot &s)
{
    char buf[256];
    std::vector<std::string> out;
    out.push_back("receiver  " + text(s.receiver.rec_type, sizeof(s.receiver.rec_type)) + "  version " +
                  text(s.receiver.version, sizeof(s.receiver.version)));
    wm_record wm{};
    // Copied byte for byte into a wm_record so its fields can be read by name. Mode 0 prints none
    // without calling wm_mode_name.
    std::memcpy(&wm, &s.work_mode, sizeof(wm));
    const std::string mode = wm.mode == 0 ? "none" : wm_mode_name(wm.mode);
    out.push_back("work mode " + mode + "  h_datalink " + name_of(kHardware, wm.h_datalink) + "  s_datalink " +
                  name_of(kSoftware, wm.s_datalink) + "  " + name_of(kBaseMode, wm.base_mode) + "  record " +
                  name_of(kState, wm.state));
    std::string links = "links    ";
    for (size_t i = 0; i < 4; ++i) {
        links += " link" + std::to_string(i) + " " + name_of(kLink, s.links.status[i]);
    }
    out.push_back(links);
    // Lines longer than 255 characters are cut by snprintf.
    snprintf(buf, sizeof(buf), "mobile    apn %s  base mode %u  csd %u",
             text(s.mobile.apn, sizeof(s.mobile.apn)).c_str(), s.mobile.base_mode, s.mobile.csd);
    out.push_back(buf);
    snprintf(buf, sizeof(buf), "base      lat %.9f  lon %.9f  height %.4f", s.base.lat, s.base.lon, s.base.height);
    out.push_back(buf);
    return out;
}
} // namespace

WatchSnapshot watch_read()
{
    WatchSnapshot s;
    // A null area leaves that part of the snapshot as it was constructed.
    auto copy = [](auto *dst, const auto *src) {
        if (src != nullptr) {
            std::memcpy(dst, src, sizeof(*dst));
        }
    };
    copy(&s.receiver, get_receiver_info_share_data_area());
    copy(&s.work_mode, get_work_mode_share_data_area());
    copy(&s.links, get_netlink_status_share_data_area());
    copy(&s.mobile, get_3g_para_share_data_area());
    copy(&s.base, get_base_station_start_coordinates_share_data_area());
    return s;
}

// Lines are compared by position. Without a previous snapshot every line gets two spaces and
// nothing is starred. The output ends with a blank line.
std::string watch_text(const WatchSnapshot &now, const WatchSnapshot *prev)
{
    std::vector<std::string> cur = lines(now);
    std::vector<std::string> old = prev != nullptr ? lines(*prev) : std::vector<std::string>();
    std::string out;
    for (size_t i = 0; i < cur.size(); ++i) {
        out += (prev != nullptr && cur[i] != old[i] ? "* " : "  ") + cur[i] + "\n";
    }
    return out + "\n";
}
