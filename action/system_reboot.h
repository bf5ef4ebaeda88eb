// Requests that end the running system: the configuration is saved first.
#pragma once
#include <cstdint>

// Saves the configuration, writes "System reboot" to the user log (when the
// power user-log switch is on) and runs "reboot". 0, or the failed step's -1.
int system_reboot_now();
// Ethernet address set of a request: refused (2) when the board has no
// network interface, else stored (1, or 2 when storing failed).
uint32_t eth_ip_set(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns);
// Web server port of a request: 0 is refused; the port goes into the web
// server's configuration, then into the configuration store. 1 or 2.
uint32_t http_port_set(uint16_t port);
// After the answer of a port change: wait 500 ms, restart the web server.
void http_port_restart_server();
