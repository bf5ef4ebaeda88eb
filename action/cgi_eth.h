// Ethernet address of the receiver set from the web interface: stored in the
// configuration and applied to the first network interface of the hardware
// description with argument-vector commands (no shell).
#pragma once
#include <cstdint>

// Static address: 1 done, 2 refused (no interface, bad address, store failed).
uint32_t cgi_set_eth_ip(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns);
// Automatic address (DHCP client) on or off: 1 done, 2 refused.
uint32_t cgi_set_eth_auto_ip(uint32_t on);
