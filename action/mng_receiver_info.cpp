/*
 * Publishes the receiver's name to the shared data area and stores OEM customer texts ahead of
 * publishing them.
 */
#include "action/mng_receiver_info.h"

#include "conf/conf_oem.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_desc.h"

int mng_publish_receiver_info(const char *oem_rec_type)
{
    const char *name = oem_rec_type;
    // A null type and an empty type both fall back to the platform's default receiver name.
    if (name == nullptr || name[0] == '\0') {
        name = hw_default_receiver_name(hw_desc_get_platform());
    }
    return publish_receiver_info_share_data_area(name);
}

int mng_store_oem_customer_info(const char *manufacturer, const char *ant_type, const char *radio_protocol,
                                const char *rec_type)
{
    // Publishing happens only after the store has accepted all four texts.
    if (conf_set_oem_customer_info(manufacturer, ant_type, radio_protocol, rec_type) != 0) {
        return -1;
    }
    return mng_publish_receiver_info(rec_type);
}
