/*
 * Carries out the web requests that need more than a field copy. Each parser reads its request
 * words from req_ctx, hands the work to action/, conf/ or sys/ functions, and answers with a
 * result, a payload, nothing, a drop or a deferred reply. Four hooks receive a result after the
 * answer and do the disruptive step: save and sync, web server restart, or finishing an import or
 * a factory reset. get_ptu_status and get_config_file answer from static buffers that each call
 * overwrites.
 */
#include "cmd_parsers/cgi/cgi_members.h"

#include <cstring>

#include "action/cgi_config_file.h"
#include "action/cgi_eth.h"
#include "action/cgi_port_sub.h"
#include "action/datalink_mode.h"
#include "action/mng_action__atmospherium.h"
#include "cmd_parsers/cgi/cgi_payloads.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"

namespace
{
// Sent by reboot under misc command kMiscPowerOff; power-off sends the requester's own code under
// the same command.
constexpr uint32_t kRebootPowerCode = 8191;
constexpr uint32_t kMiscPowerOff = 74;

// Word i of the request (zero beyond the row's request size).
uint32_t word(const req_ctx &ctx, size_t i = 0)
{
    uint32_t v = 0;
    // A word is read only when the request holds all four of its bytes: with param_len 6, word 0
    // is read but word 1 stays 0 because 6 < 8. memcpy also avoids an unaligned load.
    if (ctx.param_len >= 4 * (i + 1)) {
        std::memcpy(&v, ctx.param + (4 * i), 4);
    }
    return v;
}

const char *path_of(const req_ctx &ctx)
{
    return reinterpret_cast<const char *>(ctx.param);
}
} // namespace

// Reboot: the configuration is saved at once, then misc powers the board down.
req_reply cgi_to_mng_cmd__set_reboot_system__parser(const req_ctx &)
{
    VT_LOG(VT_LOG_INFO, "system going down...\n");
    save_configure_to_disk();
    req_notify(VT_MOD_ID_MISC, kMiscPowerOff, &kRebootPowerCode, sizeof(kRebootPowerCode));
    return reply_none();
}

// Power off with the requester's code, after saving.
req_reply cgi_to_mng_cmd__set_power_off__parser(const req_ctx &ctx)
{
    save_configure_to_disk();
    // A request shorter than four bytes sends code 0.
    uint32_t code = word(ctx);
    req_notify(VT_MOD_ID_MISC, kMiscPowerOff, &code, sizeof(code));
    return reply_none();
}

req_reply cgi_to_mng_cmd__change_20_50_set__parser(const req_ctx &ctx)
{
    return reply_result(change_20_50_set(word(ctx)));
}

void cgi_after_change_20_50_set(const req_ctx &, uint32_t result)
{
    // Only result 1 saves and flushes with sync; any other result leaves the disk as it is.
    if (result == 1) {
        save_configure_to_disk();
        sys_cmd_argv({"sync"});
    }
}

// A failed forward answers zeros at once.
req_reply cgi_to_mng_cmd__send_ptu_echo_command__parser(const req_ctx &ctx)
{
    static const uint8_t kZeros[SENSOR_ECHO_ANSWER_LEN] = {};
    if (send_ptu_echo_command(ctx.act_id, ctx.param, ctx.param_len) != 0) {
        return reply_payload(kZeros, sizeof(kZeros));
    }
    return reply_deferred();
}

// Kind 0 asks the sensor, 1 answers the stored record, 2 the stored command.
req_reply cgi_to_mng_cmd__get_ptu_status__parser(const req_ctx &ctx)
{
    static uint8_t rec[sizeof(conf_ptu_info_domestic)];
    uint32_t kind = word(ctx);
    if (kind == 0) {
        return confirm_atmospherium_dev_exist(ctx.act_id) == 0 ? reply_deferred() : reply_drop();
    }
    if (kind == 1 || kind == 2) {
        // Cleared on each call because the buffer is shared, and a shorter record would otherwise
        // leave earlier bytes behind.
        std::memset(rec, 0, sizeof(rec));
        uint32_t len = atmospherium_read_record(rec);
        // When the read yields 0 bytes, the length falls back to atmospherium_record_len, so kind
        // 1 still answers a full-length record of zeros.
        if (len == 0) {
            len = atmospherium_record_len();
        }
        if (kind == 1) {
            return reply_payload(rec, len);
        }
        // The command offset follows the length: exactly sizeof(conf_ptu_info_domestic) bytes
        // means the domestic layout, and any other length means conf_ptu_info's.
        size_t cmd_off = len == sizeof(conf_ptu_info_domestic) ? offsetof(conf_ptu_info_domestic, command)
                                                               : offsetof(conf_ptu_info, command);
        return reply_payload(rec + cmd_off, CONF_PTU_COMMAND_SIZE);
    }
    VT_LOG(VT_LOG_ERROR, "unexpected atmos_query !\n");
    return reply_none();
}

req_reply cgi_to_mng_cmd__set_eth_auto_ip__parser(const req_ctx &ctx)
{
    return reply_result(cgi_set_eth_auto_ip(word(ctx)));
}

req_reply cgi_to_mng_cmd__set_eth_ip__parser(const req_ctx &ctx)
{
    cgi_eth_ip e{};
    // At most 20 bytes are copied, so a shorter request leaves the later fields 0; auto_ip is not
    // passed on.
    std::memcpy(&e, ctx.param, std::min<uint32_t>(ctx.param_len, sizeof(e)));
    return reply_result(cgi_set_eth_ip(e.ip, e.gateway, e.mask, e.dns));
}

req_reply cgi_to_mng_cmd__sub_gnss_data_for_dsm__parser(const req_ctx &ctx)
{
    return reply_result(sub_gnss_data_for_dsm(word(ctx, 0), word(ctx, 1), word(ctx, 2), word(ctx, 3)));
}

// The port goes into the web server's file, then into the store.
req_reply cgi_to_mng_cmd__set_http_port__parser(const req_ctx &ctx)
{
    uint32_t port = word(ctx);
    // Port 0, or any value above 65535 such as 70000, answers 2 without touching anything.
    if (port == 0 || port > 0xffff) {
        VT_LOG(VT_LOG_ERROR, "http port( %d ) not valid\n", static_cast<int>(port));
        return reply_result(2);
    }
    // The web server's file is written before the store, so a failure here leaves the store
    // unchanged.
    if (web_server_set_http_port(static_cast<uint16_t>(port)) != 0) {
        return reply_result(2);
    }
    return reply_result(conf_set_http_port(static_cast<uint16_t>(port)) == 0 ? 1 : 2);
}

// The web server restarts after the answer, whenever a port was given.
void cgi_after_set_http_port(const req_ctx &ctx, uint32_t)
{
    // The result is ignored, so the restart follows even when the parser answered 2 for a failing
    // store write.
    uint32_t port = word(ctx);
    if (port != 0 && port <= 0xffff) {
        common_msleep(500);
        web_server_restart();
    }
}

// No answer when the copy fails.
req_reply cgi_to_mng_cmd__get_config_file__parser(const req_ctx &)
{
    static cgi_path answer;
    const char *path = cgi_export_config();
    if (path == nullptr) {
        return reply_drop();
    }
    std::memset(&answer, 0, sizeof(answer));
    // The copy keeps the last byte 0, so a path of 100 or more characters is cut to 99.
    std::strncpy(answer.path, path, sizeof(answer.path) - 1);
    return reply_payload(&answer, sizeof(answer));
}

req_reply cgi_to_mng_cmd__set_config_file__parser(const req_ctx &ctx)
{
    return reply_result(cgi_import_config(path_of(ctx), ctx.param_len));
}

void cgi_after_set_config_file(const req_ctx &, uint32_t result)
{
    // As in the factory reset hook below, the finishing step runs only when the parser's call
    // answered 1.
    if (result == 1) {
        cgi_import_finish();
    }
}

req_reply cgi_to_mng_cmd__set_resume_factory__parser(const req_ctx &)
{
    return reply_result(cgi_factory_reset_prepare());
}

void cgi_after_set_resume_factory(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        cgi_factory_reset_finish();
    }
}

req_reply cgi_to_mng_cmd__set_firmware_update__parser(const req_ctx &ctx)
{
    return reply_result(cgi_firmware_update(path_of(ctx), ctx.param_len));
}

// Data-link mode: stored, then the radio (1) or the network link (3) started.
req_reply cgi_to_mng_cmd__set_datalink_mode__parser(const req_ctx &ctx)
{
    // Whatever mng_set_datalink_mode returns, the requester gets no answer.
    mng_set_datalink_mode(word(ctx));
    return reply_none();
}
