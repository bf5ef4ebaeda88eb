#include "table/power_status.h"

#include "framework/vt_log.h"

namespace
{
uint32_t g_wifi = POWER_STATUS_OFF;
uint32_t g_radio = POWER_STATUS_OFF;

int set_status(uint32_t *slot, uint32_t s)
{
    if (s > POWER_STATUS_OFF) {
        VT_LOG(VT_LOG_ERROR, "ePowerStatus not valid value\n");
        return -1;
    }
    *slot = s;
    return 0;
}
} // namespace

int table_set_wifi_power_status(uint32_t s)
{
    return set_status(&g_wifi, s);
}

uint32_t table_get_wifi_power_status()
{
    return g_wifi;
}

int table_set_radio_power_status(uint32_t s)
{
    return set_status(&g_radio, s);
}

uint32_t table_get_radio_power_status()
{
    return g_radio;
}

void table_power_status_reset()
{
    g_wifi = POWER_STATUS_OFF;
    g_radio = POWER_STATUS_OFF;
}
