/*
 * Prepares one process-wide fuzz environment. It activates a sandbox that lasts for the whole run,
 * writes a zero-filled hardware file with a serial and a code at their offsets, and loads the
 * description. It then writes the source tree's default configuration, after the optional `edit`,
 * to the sandbox's default config path and loads it. Any failure before the load returns -1.
 */
#include "tests/support/fuzz_env.h"

#include <cstdio>
#include <string>

#include "conf/conf_file.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

Sandbox &fuzz_env_sandbox()
{
    static Sandbox sb; // lives for the whole run
    return sb;
}

int fuzz_env_init(const std::function<void(json_t *root)> &edit)
{
    Sandbox &sb = fuzz_env_sandbox();
    sb.activate();
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        return -1;
    }
    // HW_FILE_SIZE zero bytes; each replace overwrites its field's bytes starting at that field's
    // offset.
    std::string hw(HW_FILE_SIZE, '\0');
    hw.replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, "SN00001");
    hw.replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, "1001180300000");
    sb.write_file("/update/hw/sys", hw);
    hw_desc_load();
    FILE *in = fopen((std::string(MNG_SOURCE_DIR) + "/etc/default.cfg").c_str(), "r");
    if (in == nullptr) {
        return -1;
    }
    json_t *root = json_loadf(in, 0, nullptr);
    fclose(in);
    if (root == nullptr) {
        return -1;
    }
    if (edit) {
        edit(root);
    }
    // The result of writing the file is not checked; a failed write shows up through init_config's
    // result.
    json_dump_file(root, sb.path(CONF_DEFAULT_CONFIG_PATH).c_str(), CONF_DUMP_FLAGS);
    json_decref(root);
    conf_set_config_path(nullptr);
    return init_config();
}
