// Arbitrary JSON as the recording node (ModuleList.file): the start-up load
// with its upgrade, the saves back into the node and the accessors neither
// crash nor leave the node unprintable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conf/conf_file.h"
#include "conf/conf_record.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_desc.h"
#include "tests/support/fuzz_env.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (fuzz_env_init() != 0 || conf_get_module_config(VT_MOD_ID_FILE) == nullptr) {
        abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    json_t *in = json_loadb(reinterpret_cast<const char *>(data), size, JSON_DECODE_ANY, nullptr);
    if (in == nullptr) {
        return 0;
    }
    // The node stays the store's object; its members are the input's (or,
    // for a value that is not an object, the input as both lists).
    json_t *node = conf_get_module_config(VT_MOD_ID_FILE);
    json_object_clear(node);
    if (json_is_object(in)) {
        json_object_update(node, in);
    } else {
        json_object_set(node, "RecordStreamList", in);
        json_object_set(node, "FtpPushServers", in);
    }
    json_decref(in);

    mng_config_file_init();
    mng_config_file_save();
    conf_record_stream s{};
    conf_ftp_server f{};
    for (uint32_t id = 1; id <= CONF_RECORD_STREAM_MAX; ++id) {
        if (conf_get_record_para(id, &s) == 0) {
            conf_set_record_para(id, &s);
        }
    }
    for (uint32_t i = 1; i <= CONF_RECORD_FTP_MAX; ++i) {
        if (conf_get_record_ftp_push_server(i, &f) == 0) {
            conf_set_record_ftp_push_server(i, &f);
        }
    }
    char name[CONF_RECORD_TEXT_LEN], num[CONF_RECORD_TEXT_LEN];
    conf_get_file_base_info(name, num);
    conf_set_file_base_info(name, num);
    char *text = json_dumps(node, CONF_DUMP_FLAGS);
    if (text == nullptr) {
        abort();
    }
    free(text);
    return 0;
}
