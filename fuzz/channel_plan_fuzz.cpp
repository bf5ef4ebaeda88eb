// Arbitrary bytes as the radio channel file: the loader keeps every table
// within its bounds, numbers band entries 1..count and copies the full list
// into a frequency list record without reading past it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "conf/conf_channel.h"
#include "tests/support/sandbox.h"

namespace
{
Sandbox &sandbox()
{
    static Sandbox sb;
    return sb;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    sandbox().activate();
    // Log lines echo to stdout; keep the fuzzer's output readable.
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        return 0;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char empty = 0;
    FILE *fp = size > 0 ? fmemopen(const_cast<uint8_t *>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (fp == nullptr) {
        return 0;
    }
    conf_channel_load_stream(fp);
    fclose(fp);

    conf_radio_channel band[3][CONF_CHANNEL_BAND_MAX];
    uint32_t num[3] = {};
    conf_get_radio_channel_list(band[2], &num[2], band[1], &num[1], band[0], &num[0]);
    for (uint32_t b = 0; b < 3; ++b) {
        if (num[b] > CONF_CHANNEL_BAND_MAX) {
            abort();
        }
        for (uint32_t i = 0; i < num[b]; ++i) {
            if (band[b][i].channel != i + 1 || band[b][i].type == CONF_CHANNEL_TYPE_U || band[b][i].type > 3) {
                abort();
            }
        }
    }
    conf_channel_list_no_limit full{};
    conf_get_radio_channel_list_no_limit(&full);
    if (full.count > CONF_CHANNEL_FULL_MAX) {
        abort();
    }
    return 0;
}
