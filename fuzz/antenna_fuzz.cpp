// Arbitrary bytes as the antenna table: the search by maker and antenna name,
// and the phase-centre height on a platform whose hardware description sends
// it to the table file. Neither crashes, leaks or reads outside the tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "conf/conf_antenna.h"
#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "sys/sys_hw_desc.h"
#include "tests/support/fuzz_env.h"

namespace
{

void search(const uint8_t *data, size_t size, const char *maker, const char *name)
{
    static char empty = 0;
    FILE *fp = size > 0 ? fmemopen(const_cast<uint8_t *>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (fp == nullptr) {
        return;
    }
    double offset = 0;
    mng_read_xml_from_file(fp, maker, name, &offset);
    fclose(fp);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Platform 1 (the table is read from its file), antenna "A" of maker "M".
    fuzz_env_init([](json_t *root) {
        json_object_set_new(conf_node_at(root, "ModuleList.gnss"), "AntennaInfo",
                            json_pack("{s:i, s:s, s:f, s:s, s:s, s:s}", "ant_type_index", 1, "ant_method", "bottom",
                                      "ant_height", 1.5, "ant_name", "A", "ant_num", "1", "ant_factory", "M"));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    search(data, size, "KRNNav", "KRN-A9");
    search(data, size, "M", "A");
    fuzz_env_sandbox().write_file(CONF_ANTENNA_TABLE, std::string(reinterpret_cast<const char *>(data), size));
    double h = 0;
    mng_get_phase_high(&h);
    return 0;
}
