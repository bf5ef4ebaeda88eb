// USB port role: ModuleList.mng.AccessType, "usb_net" (1) or "storage" (2).
#pragma once
#include <cstdint>

enum : uint32_t {
    CONF_USB_NET = 1,
    CONF_USB_STORAGE = 2,
};

// Both create "usb_net" when the key is missing; the setter refuses codes
// other than 1 and 2 without change.
int conf_get_usb_storage_access(uint32_t *type);
int conf_set_usb_storage_access(uint32_t type);
