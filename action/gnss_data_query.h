// One current sample of a GNSS data type for the web pages, the device stream
// or the front panel: forwarded to gnss as a one-time data request (command
// 36) and relayed as status, data id and the 6148-byte sample. The three
// requesters differ in their answer id, first wait and how a sample that gnss
// could not give is answered.
#pragma once
#include <cstdint>

#include "action/dat_src_types.h"
#include "framework/vt_action.h"

enum gnss_query_twin : uint32_t {
    GNSS_QUERY_CGI, // position height less the antenna's phase centre; precision figures logged
    GNSS_QUERY_DSM, // no sample: status 2, data id 0
    GNSS_QUERY_UI,  // no sample: gnss's status with the asked data id
};

enum : uint32_t {
    GNSS_CMD_GET_DAT = 36,
    GNSS_QUERY_OK = 1,
};

#pragma pack(push, 1)
struct gnss_data_answer {
    uint32_t status;
    uint32_t dat_id;
    uint8_t sample[DAT_BODY_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(gnss_data_answer) == DAT_SAMPLE_SIZE);

struct gnss_query_requester {
    gnss_query_twin twin;
    uint32_t mod;
    uint32_t answer_id;
    uint32_t act_id;
    uint32_t cmd_id;
    uint16_t wait_ticks;
};

// 0 when forwarded (answered later); -1 when no action or timer could be had
// (not answered); -2 when the forward was not sent (answer with an empty sample).
int gnss_data_query_start(const gnss_query_requester &req, uint32_t dat_id);
// The sample as relayed to the requester (status 1 answers from gnss).
void gnss_data_query_adjust(gnss_query_twin twin, gnss_data_answer *ans);
int mng_action__get_gnss_data__answer(const uint8_t *pkg, vt_action *act);
int mng_action__get_gnss_data__outtime(vt_action *act, uint32_t entry);
