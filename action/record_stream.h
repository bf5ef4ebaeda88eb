// Record streams opened and closed by a peer of the shared device set.
// Opening asks gnss for the current position (command 36); with a valid
// position the stream becomes a requester of the raw and ephemeris data, the
// recorder opens it (file command 40) and the panel's recording light goes
// on (ui command 34). Closing sends file command 41. The requester gets id 2
// with the result, 3 when gnss or the recorder stays silent.
#pragma once
#include <cstdint>

enum : uint32_t {
    RECORD_STREAM_GNSS_POSITION = 36,
    RECORD_STREAM_POSITION_LEN = 15,
    RECORD_STREAM_POSITION_WAIT = 90,
    RECORD_STREAM_FILE_OPEN = 40,
    RECORD_STREAM_FILE_CLOSE = 41,
    RECORD_STREAM_OPEN_WAIT = 50,
    RECORD_STREAM_RETRY_WAIT = 10,
    RECORD_STREAM_CLOSE_WAIT = 80,
    RECORD_STREAM_UI_LIGHT = 34,
};

#pragma pack(push, 1)
// gnss's position answer: a valid flag, then latitude, longitude (degrees), height (m).
struct record_stream_blh {
    uint32_t valid;
    double b;
    double l;
    double h;
};
#pragma pack(pop)
static_assert(sizeof(record_stream_blh) == 28, "position answer is 28 bytes");

// 0 when started (answered later), -1 when nothing was sent (caller answers 2).
// A requester of VT_MOD_ID_MNG (the manager's own start-up) is never answered.
int record_stream_open(uint32_t rec_id, uint32_t requester, uint32_t req_cmd_id, uint32_t req_act_id);
int record_stream_close(uint32_t rec_id, uint32_t requester, uint32_t req_cmd_id, uint32_t req_act_id);
int record_stream_register();
