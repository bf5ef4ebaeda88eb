/*
 * Holds this process's mapping of the shared status segment and copies whole blocks in and out at
 * the offsets fixed by share_data_area. share_data_area_init maps the segment and sets g_area and
 * g_attached. Every setter and getter checks both first, so before init or after detach setters
 * return -1 and getters return nullptr. Getters return a pointer into the live segment, not a
 * copy.
 */
#include "framework/vt_share_data.h"

#include <cstring>
#include <sys/shm.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_shm.h"

namespace
{
// Both are cleared together by detach; g_attached becomes 1 only after g_area points at a mapped
// segment.
share_data_area *g_area = nullptr;
int g_attached = 0;

// Copies one whole block into the segment; `func`/`line` name the setter in
// the log line, `what` is the setter's name for its parameter.
int share_set(const char *func, int line, size_t offset, const void *src, size_t size, const char *what)
{
    // Without a mapping nothing is copied, and the caller's function and line go into the log.
    if (g_attached == 0 || g_area == nullptr) {
        vt_log(VT_LOG_ERROR, "%s %d : module init share data area failed or not initialized.\n", func, line);
        return -1;
    }
    if (src == nullptr) {
        vt_log(VT_LOG_ERROR, "%s %d : %s parameter is null.\n", func, line, what);
        return -1;
    }
    // Writes exactly size bytes at offset; for example, set_blh_share_data_area copies 32 bytes
    // starting at byte 784.
    std::memcpy(reinterpret_cast<uint8_t *>(g_area) + offset, src, size);
    return 0;
}

// Hands back the block's address in the segment, so a later setter from any process changes what
// the caller reads.
template <typename T> const T *share_get(size_t offset)
{
    if (g_attached == 0 || g_area == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const T *>(reinterpret_cast<const uint8_t *>(g_area) + offset);
}
} // namespace

// The offset and size come from the same member, so each setter writes only its own block, with
// the span the header's static_asserts fix.
#define SHARE_SET(member, ptr, what)                                                                                   \
    share_set(__func__, __LINE__, offsetof(share_data_area, member), (ptr), sizeof(share_data_area::member), (what))
#define SHARE_GET(member) share_get<decltype(share_data_area::member)>(offsetof(share_data_area, member))

int share_data_area_init()
{
    vt_shm_seg seg{};
    // On failure g_attached drops to 0, so setters and getters refuse even if an earlier mapping
    // is still held.
    if (vt_shm_attach(VT_SHARE_KEY_FILE, VT_SHARE_DATA_PROJ, SHARE_DATA_SIZE, &seg) != 0) {
        g_attached = 0;
        return -1;
    }
    if (g_area != nullptr) {
        shmdt(g_area); // a second init replaces the earlier mapping
    }
    g_area = static_cast<share_data_area *>(seg.addr);
    // nattch counts this attach too, so a value below 2 means no other process holds the segment
    // and it is cleared.
    if (seg.nattch < 2) {
        std::memset(g_area, 0, SHARE_DATA_SIZE);
    }
    g_attached = 1;
    return 0;
}

void share_data_area_detach()
{
    if (g_area != nullptr) {
        shmdt(g_area);
    }
    g_area = nullptr;
    g_attached = 0;
}

int share_data_area_attached()
{
    return g_attached;
}

int set_3g_status_share_data_area(const share_3g_status *status_3g_p)
{
    return SHARE_SET(status_3g, status_3g_p, "status_3g_p");
}

int set_3g_para_share_data_area(const share_3g_para *para_3g_p)
{
    return SHARE_SET(para_3g, para_3g_p, "para_3g_p");
}

int set_netlink_status_share_data_area(const share_netlink_status *status_netlink)
{
    return SHARE_SET(netlink_status, status_netlink, "status_netlink");
}

int set_netlink_para_share_data_area(const share_netlink_para *netlink)
{
    return SHARE_SET(netlink_para, netlink, "Netlink");
}

int set_work_mode_share_data_area(const share_work_mode *work_mode)
{
    return SHARE_SET(work_mode, work_mode, "para_3g_p");
}

int set_blh_share_data_area(const share_blh *blh)
{
    return SHARE_SET(blh, blh, "blh");
}

int set_base_posinfo_share_data_area(const share_base_posinfo *base_pos)
{
    return SHARE_SET(base_posinfo, base_pos, "base_pos");
}

int set_base_station_start_coordinates_share_data_area(const share_base_coordinates *base_pos)
{
    return SHARE_SET(base_start, base_pos, "base_pos");
}

int set_receiver_info_share_data_area(const share_receiver_info *rec_info)
{
    return SHARE_SET(receiver_info, rec_info, "rec_info");
}

int set_auto_diffdata_share_data_area(const share_auto_diffdata *auto_diffdata)
{
    return SHARE_SET(auto_diffdata, auto_diffdata, "auto_diffdata");
}

const share_3g_status *get_3g_status_share_data_area()
{
    return SHARE_GET(status_3g);
}
const share_3g_para *get_3g_para_share_data_area()
{
    return SHARE_GET(para_3g);
}
const share_netlink_status *get_netlink_status_share_data_area()
{
    return SHARE_GET(netlink_status);
}
const share_netlink_para *get_netlink_para_share_data_area()
{
    return SHARE_GET(netlink_para);
}
const share_work_mode *get_work_mode_share_data_area()
{
    return SHARE_GET(work_mode);
}
const share_blh *get_blh_share_data_area()
{
    return SHARE_GET(blh);
}
const share_base_posinfo *get_base_posinfo_share_data_area()
{
    return SHARE_GET(base_posinfo);
}
const share_base_coordinates *get_base_station_start_coordinates_share_data_area()
{
    return SHARE_GET(base_start);
}
const share_receiver_info *get_receiver_info_share_data_area()
{
    return SHARE_GET(receiver_info);
}
const share_auto_diffdata *get_auto_diffdata_share_data_area()
{
    return SHARE_GET(auto_diffdata);
}

int publish_receiver_info_share_data_area(const char *rec_type)
{
    // info starts zeroed and each copy takes at most one byte less than its field, so both texts
    // keep a NUL; a 70-character type keeps its first 63.
    share_receiver_info info = {};
    if (rec_type != nullptr) {
        std::memcpy(info.rec_type, rec_type, strnlen(rec_type, sizeof(info.rec_type) - 1));
    }
    std::memcpy(info.version, VT_FIRMWARE_VERSION, strnlen(VT_FIRMWARE_VERSION, sizeof(info.version) - 1));
    return set_receiver_info_share_data_area(&info);
}
