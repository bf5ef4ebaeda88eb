/*
 * Publishes the receiver name to the shared data area, using the given OEM type when it is
 * non-empty and the platform's default name otherwise.
 */
#include "mng/mng_receiver_info.h"

#include "framework/vt_share_data.h"
#include "mng/mng_hw_desc.h"

int mng_publish_receiver_info(const char *oem_rec_type)
{
    const char *name = oem_rec_type;
    if (name == nullptr || name[0] == '\0') {
        name = hw_default_receiver_name(hw_desc_get_platform());
    }
    return publish_receiver_info_share_data_area(name);
}
