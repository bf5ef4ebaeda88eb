// Arbitrary bytes as the configuration file: through load_config_file, as an
// update file, and through the whole start-up (rollback with the same bytes as the backup and
// no default file), then the calls that walk and serialise a loaded tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "conf/conf_file.h"
#include "tests/support/sandbox.h"

namespace
{
constexpr const char *kCfg = "/data/app/conf/q19.cfg";
constexpr const char *kBackup = "/data/app/conf/backup.cfg";
constexpr const char *kUpdate = "/data/app/conf/update.cfg";

Sandbox &sandbox()
{
    static Sandbox sb;
    return sb;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    sandbox().activate();
    conf_set_config_path(nullptr);
    // Log lines echo to stdout; keep the fuzzer's output readable.
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    Sandbox &sb = sandbox();
    sb.write_file(kCfg, bytes);
    load_config_file(kCfg);
    conf_free_config();

    // Once as an update (checked for control characters before it is taken),
    // once as the file itself with the same bytes as its backup.
    sb.write_file(kCfg, bytes);
    sb.write_file(kUpdate, bytes);
    init_config();
    conf_free_config();
    sb.write_file(kCfg, bytes);
    sb.write_file(kBackup, bytes);
    if (init_config() == 0) {
        std::string where;
        conf_text_has_control(conf_get_root_config(), where);
        conf_get_log_file();
        char ver[16];
        conf_get_configure_version(ver, sizeof(ver));
        for (uint32_t id = 0; id < 7; ++id) {
            dump_module_config(id);
        }
        dump_config();
    }
    conf_free_config();
    return 0;
}
