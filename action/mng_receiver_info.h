// Receiver identity in the shared data area: the OEM receiver type when one is
// set, else the default name of the hardware platform, with the firmware version.
#pragma once

// `oem_rec_type`: the OEM customer's receiver type, or nullptr / "" when none.
int mng_publish_receiver_info(const char *oem_rec_type);

// Store the OEM customer texts, then publish the receiver identity they imply.
// -1 when the store refuses them (nothing is published then).
int mng_store_oem_customer_info(const char *manufacturer, const char *ant_type, const char *radio_protocol,
                                const char *rec_type);
