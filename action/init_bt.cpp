// Bluetooth: device name, visibility, then PIN, each confirmed by misc.
#include <cstdio>
#include <cstring>

#include "action/init_rows.h"
#include "action/init_steps.h"
#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_file.h"

namespace
{
constexpr uint32_t kNameLen = 20;
// Set by advance to the finished stage's index plus one (1, 2, then 3 after the PIN), and put back
// to 0 by mng_init__bt before each start.
uint32_t g_bt_state = 0;

// The name stays "GNSS-Q19-BT" when the hardware file cannot be read; otherwise it is "GNSS-" plus
// the serial, cut to 19 characters by snprintf. All 20 bytes of the buffer are sent either way.
int build_name(uint8_t *out, uint32_t *len, uint32_t *)
{
    uint8_t block[HW_FILE_SIZE];
    char name[kNameLen] = "GNSS-Q19-BT";
    if (sys_read_hw_file(block) == 0) {
        char serial[HW_FILE_SERIAL_LEN + 1];
        sys_hw_file_serial(block, serial);
        snprintf(name, sizeof(name), "GNSS-%s", serial);
    }
    std::memcpy(out, name, kNameLen);
    *len = kNameLen;
    return 0;
}

int build_visible(uint8_t *out, uint32_t *len, uint32_t *)
{
    uint32_t visible = 1;
    // The return value is ignored, so the 1 set above is sent unless the accessor writes another
    // value.
    conf_get_bluetooth_visible(&visible);
    std::memcpy(out, &visible, 4);
    *len = 4;
    return 0;
}

int build_pin(uint8_t *out, uint32_t *len, uint32_t *)
{
    // One byte longer than what is sent, so a 20-character PIN still ends in a NUL here; only the
    // first 20 bytes are copied out.
    char pin[kNameLen + 1] = {};
    conf_get_bluetooth_pin(pin, sizeof(pin));
    std::memcpy(out, pin, kNameLen);
    *len = kNameLen;
    return 0;
}

int advance(vt_action *, init_priv *p)
{
    // The stage index counts from 0, so the name stage (index 0) gives state 1 and the PIN stage
    // (index 2) gives 3.
    g_bt_state = p->stage + 1;
    return INIT_NEXT;
}

const init_stage kStages[] = {
    {VT_MOD_ID_MISC, 48, build_name, 80, INIT_FAIL_STOP, "mng init misc bluetooth name success\n",
     "mng init misc bluetooth name failure\n", advance, nullptr, nullptr},
    {VT_MOD_ID_MISC, 51, build_visible, 10, INIT_FAIL_STOP, nullptr, "mng init misc bluetooth visible failure\n",
     advance, nullptr, nullptr},
    {VT_MOD_ID_MISC, 52, build_pin, 10, INIT_FAIL_STOP, nullptr, "mng init misc bluetooth pin failure\n", advance,
     nullptr, nullptr},
};
} // namespace

// stage_count has to match the three entries of kStages.
const init_row kInitBt = {
    .type = MNG_ACTION_TYPE__INIT_BT,
    .first_ticks = 80,
    .on_deadline = INIT_DEADLINE_GIVE_UP,
    .stages = kStages,
    .stage_count = 3,
    .done_line = "mng init bluetooth success\n",
    .timeout_line = "mng initialize bluetooth  outtime ...\n",
    .failure_line = "mng initialize bluetooth failure\n",
    .stop_line = "stop init bluetooth\n",
};

uint32_t mng_init__bt_state()
{
    return g_bt_state;
}

int mng_init__bt()
{
    // Cleared before the start, so mng_init__bt_state reads 0 until the name stage has answered.
    g_bt_state = 0;
    return init_action_start(MNG_ACTION_TYPE__INIT_BT);
}
