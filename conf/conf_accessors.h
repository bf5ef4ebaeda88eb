// The configuration accessors: every part of the manager reads and changes
// the configuration through these. Enumerations cross as their codes (see
// conf_schema.h), booleans as 0/1, dotted addresses as 32-bit values in network
// order, texts in the caller's buffers. Every call returns 0 on success and -1
// on failure (conf_set_com_baud: 1 for a port no entry matches). A setter
// checks everything before it touches the tree, so a failed one leaves the tree
// as it was; a successful one marks the store dirty (written within about 3 s).
// Getters of settings with a created default add them to the tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "conf/conf_records.h"
#include "conf/conf_usb.h"

// --- top level --------------------------------------------------------------------
// The group named by a top-level setting: "IpcGroup" (may attach the
// module rings) or "WebGroup" (may read the web server's private files).
int conf_get_group(const char *key, gid_t *gid);
int conf_get_log_level(uint32_t *level); // 4 debug .. 7 error
int conf_set_log_level(uint32_t level);
int conf_get_log_to_console(uint32_t *on);
int conf_set_log_to_console(uint32_t on);
int conf_get_language(uint32_t *code); // 1 zh-cn .. 7 fr-fr
int conf_set_language(uint32_t code);
int conf_get_userlog_config(uint8_t flags[CONF_USERLOG_FLAGS]);
int conf_set_userlog_config(const uint8_t flags[CONF_USERLOG_FLAGS]);

// --- ui ---------------------------------------------------------------------------
int conf_get_lcd_show_time(uint32_t *code); // 1 "5s" .. 5 "permanent"
int conf_set_lcd_show_time(uint32_t code);

// --- misc: Bluetooth, modem --------------------------------------------------------
int conf_get_bluetooth_visible(uint32_t *visible); // 1 on any failure
int conf_set_bluetooth_visible(uint32_t visible);
int conf_get_bluetooth_pin(char *pin, size_t len);
int conf_set_bluetooth_pin(const char *pin, size_t len);
int conf_get_grps_account(conf_gprs_account *acc);
int conf_set_grps_account(const conf_gprs_account *acc);
int conf_get_3g_band_mode(uint32_t *code); // 1 2g_only .. 5 2g_3g_4g_auto
int conf_set_3g_band_mode(uint32_t code);
int conf_get_3g_auto_dial(uint32_t *on);
int conf_set_3g_auto_dial(uint32_t on);
int conf_get_3g_auto_power_on(uint32_t *on);
int conf_set_3g_auto_power_on(uint32_t on);

// --- misc: radio ------------------------------------------------------------------
int conf_get_radio_power(uint32_t *code); // 1 OP1 .. 5 "2"
int conf_set_radio_power(uint32_t uPower);
int conf_get_radio_channel(uint32_t *channel);
int conf_set_radio_channel(uint32_t channel);
int conf_get_radio_air_baud(uint32_t *code); // 1 4800, 2 9600, 3 19200
int conf_set_radio_air_baud(uint32_t uAirBuad);
int conf_get_radio_stepper(uint32_t *code); // 1 configbal, 2 12p5, 3 25
int conf_set_radio_stepper(uint32_t stepper);
int conf_get_radio_protocol(uint32_t *code); // 1 velta .. 9 south
int conf_set_radio_protocol(uint32_t uProtocol);
int conf_get_radio_auto_power_on(uint32_t *on);
int conf_set_radio_auto_power_on(uint32_t on);
int conf_set_radio_sensitivity(uint32_t code); // 1 low, 2 mid, any other high
int conf_set_radio_fec(uint32_t on);
int conf_set_radio_callsign(uint32_t enable, uint32_t interval, const char *message, size_t len);
int conf_set_radio_addtion_para(uint32_t sensitivity, uint32_t fec, uint32_t callsign_enable, uint32_t interval,
                                const char *message, size_t len);
int conf_get_radio_addtion_para(uint32_t *sensitivity, uint32_t *fec, uint32_t *callsign_enable, uint32_t *interval,
                                char *message, size_t len);

// --- misc: Ethernet, Wi-Fi --------------------------------------------------------
int conf_get_ethernet_ip(uint32_t *ip, uint32_t *gateway, uint32_t *mask, uint32_t *dns);
int conf_set_ethernet_ip(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns);
// The setter also rewrites the access-point daemon file "/etc/hostapd.conf";
// an SSID or passphrase holding a control character is refused.
int conf_get_wifi_ap_param(char *ssid, size_t ssid_len, uint32_t *password_type, char *password, size_t password_len);
int conf_set_wifi_ap_param(const char *ssid, size_t ssid_len, uint32_t password_type, const char *password,
                           size_t password_len);
int conf_get_wifi_mode(uint32_t *mode); // 1 ap, 2 client
int conf_set_wifi_mode(uint32_t mode);
// The setter also writes "/etc/init.d/wifi_auto.cfg".
int conf_get_wifi_auto_open(uint32_t *on);
int conf_set_wifi_auto_open(uint32_t on);
int conf_get_wifi_share(uint32_t *on);
int conf_set_wifi_share(uint32_t on);
int conf_get_wifi_client_param(uint32_t *flag);
int conf_set_wifi_client_param(uint32_t flag);

// --- misc: NetMng -------------------------------------------------------------------
int conf_get_mail_alert_enable(uint32_t *on);
int conf_set_mail_alert_enable(uint32_t on);
// Bytes 0-3: power_on, ex_power, low_bat, ftp_push_fail; byte 4 is carried along.
int conf_get_mail_alert_ex_enable(uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS]);
int conf_set_mail_alert_ex_enable(const uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS]);
int conf_get_email_config(conf_mail_account *acc);
int conf_set_email_config(const conf_mail_account *acc);
int conf_get_mail_alert_addr(char *addr1, size_t len1, char *addr2, size_t len2, char *addr3, size_t len3);
int conf_set_mail_alert_addr(const char *addr1, size_t len1, const char *addr2, size_t len2, const char *addr3,
                             size_t len3);
int conf_get_ftp_encrypt(char *name, size_t name_len, char *password, size_t password_len);
int conf_set_ftp_encrypt(const char *name, size_t name_len, const char *password, size_t password_len);
int conf_get_https_enable(uint32_t *on);
int conf_set_https_enable(uint32_t on);
int conf_get_http_port(uint16_t *port);
int conf_set_http_port(uint16_t port);
int conf_get_https_port(uint16_t *port);
int conf_set_https_port(uint16_t port);
int conf_get_eth_direct_enable(uint32_t *on);
int conf_set_eth_driect_enable(uint32_t on);
int conf_get_eth_direct_ip(uint32_t *addr);
int conf_set_eth_direct_ip(uint32_t addr);

// --- misc: firewall, buzzer -----------------------------------------------------------
// `part` 1 service ports, 2 anti-attack, 3 MAC filter, 4 port filter. The lists
// of a filter block hold the black list in entries 0-9 and the white list in
// entries 10-19.
int conf_get_firewall_para(fw_para *para, uint32_t part);
int conf_set_firewall_para(const fw_para *para, uint32_t part);
int conf_get_buzzer_control(conf_buzzer_control *ctrl);
int conf_set_buzzer_control(const conf_buzzer_control *ctrl);

// --- dsm: ports and datalinks --------------------------------------------------------
int conf_get_com_baud(uint32_t index, uint32_t *baud);
int conf_set_com_baud(uint32_t index, uint32_t baud);
int conf_get_tcp_client(uint32_t io_id, uint32_t *ip, uint32_t *port, uint32_t *udp);
int conf_set_tcp_client(uint32_t io_id, uint32_t ip, uint32_t port, uint32_t udp);

// RTK: type code 1 cors-server .. 6 udp; the address, data source and account
// accessors address the entry of a type (any other code: code 2).
int conf_get_rtk_type(uint32_t *code);
int conf_set_rtk_type(uint32_t code);
int conf_get_rtk_auto_open(uint32_t *on);
int conf_set_rtk_auto_open(uint32_t on);
// Address: the stored text in `host` (a host name sets *is_host to 1), the
// dotted address as a 32-bit value (0 for a host name) and the port. The
// setter stores `host` when is_host is 1 and it is given, else `ip` in dotted form.
int conf_get_rtk_ip_info(uint32_t type, uint32_t *ip, uint32_t *port, uint32_t *is_host, char *host, size_t host_len);
int conf_set_rtk_ip_info(uint32_t type, uint32_t ip, uint32_t port, uint32_t is_host, const char *host,
                         size_t host_len);
int conf_get_rtk_data_source(uint32_t type, char *source, size_t len);
int conf_set_rtk_data_source(uint32_t type, const char *source, size_t len);
int conf_get_rtk_account(uint32_t type, char *name, size_t name_len, char *password, size_t password_len);
int conf_set_rtk_account(uint32_t type, const char *name, size_t name_len, const char *password, size_t password_len);

// Link: entry chosen by LinkId; server type code 1-8.
int conf_get_link_num(uint32_t *num);
int conf_get_link_server_type(uint32_t link, uint32_t *code);
int conf_set_link_server_type(uint32_t link, uint32_t uLinkServerType);
int conf_get_link_auto_open(uint32_t link, uint32_t *on);
int conf_set_link_auto_open(uint32_t link, uint32_t on);
int conf_get_link_ip_info(uint32_t link, uint32_t *ip, uint32_t *port, uint32_t *is_host, char *host, size_t host_len);
int conf_set_link_ip_info(uint32_t link, uint32_t ip, uint32_t port, uint32_t is_host, const char *host,
                          size_t host_len);
int conf_get_link_data_source(uint32_t link, char *source, size_t len);
int conf_set_link_data_source(uint32_t link, const char *source, size_t len);
int conf_get_link_account(uint32_t link, char *name, size_t name_len, char *password, size_t password_len);
int conf_set_link_account(uint32_t link, const char *name, size_t name_len, const char *password, size_t password_len);
int conf_get_link_mode(uint32_t *mode); // 1 radio, 2 gsm, 3 net, 4 external
int conf_set_link_mode(uint32_t uLinkMode);
// Copies link 0 into the RTK entry of the same type and makes it the RTK type.
int conf_save_link_as_rtk();

// NetServer: server id 0-4, type 1 ntrip / 2 tcp.
int conf_get_neterver(uint32_t id, uint32_t *auto_open, uint32_t *type, uint32_t *port, char *name, size_t name_len,
                      char *password, size_t password_len, char *source, size_t source_len);
int conf_set_neterver(uint32_t uServerId, uint32_t auto_open, uint32_t uServerType, uint32_t port, const char *name,
                      size_t name_len, const char *password, size_t password_len, const char *source,
                      size_t source_len);

// The manager's copy of each link's address and of each net server, refreshed
// by the Link and NetServer accessors; the web queries read it.
enum : uint32_t {
    CONF_LINK_MEM_MAX = 8,
    CONF_NETSERVER_MAX = 5,
    CONF_MEM_TEXT_SIZE = 64,
};
struct conf_link_mem {
    uint32_t valid;
    uint32_t ip; // network order, 0 for a host name
    uint32_t port;
    uint32_t is_host;
    char host[CONF_MEM_TEXT_SIZE];
};
struct conf_netserver_mem {
    uint32_t valid;
    uint32_t auto_open;
    uint32_t type;
    uint32_t port;
    char name[CONF_MEM_TEXT_SIZE];
    char password[CONF_MEM_TEXT_SIZE];
    char source[CONF_MEM_TEXT_SIZE];
};
const conf_link_mem *conf_link_mem_get(uint32_t link);         // nullptr beyond the table
const conf_netserver_mem *conf_netserver_mem_get(uint32_t id); // nullptr beyond the table

// --- dsm: cloud, sensor, protocol response ----------------------------------------------
int conf_get_cloud_para(conf_cloud_para *para);
int conf_set_cloud_para(const conf_cloud_para *para);
// The setter also writes the anti-theft password to "/data/app/conf/cloud_passwd";
// the getter reads it from there.
int conf_get_cloud_service_para(conf_cloud_service_para *para);
int conf_set_cloud_service_para(const conf_cloud_service_para *para);
// Info accessors carry every field but the command and the status.
int conf_get_ptu_info(conf_ptu_info *info);
int conf_set_ptu_info(const conf_ptu_info *info);
int conf_get_ptu_info_domestic(conf_ptu_info_domestic *info);
int conf_set_ptu_info_domestic(const conf_ptu_info_domestic *info);
int conf_get_ptu_command(char *command, size_t len);
int conf_set_ptu_command(const char *command, size_t len);
int conf_get_ptu_command_domestic(char *command, size_t len);
int conf_set_ptu_command_domestic(const char *command, size_t len);
int conf_get_ptu_status(uint32_t *status);
int conf_set_ptu_status(uint32_t status);
int conf_set_ptu_status_domestic(uint32_t status);
int conf_get_vt_protocal_response_para(uint32_t *senior_mode, uint32_t *boot_recovery);
int conf_set_vt_protocal_response_para(uint32_t senior_mode, uint32_t boot_recovery);

// --- gnss ----------------------------------------------------------------------------
int conf_get_base_position(conf_base_position *pos);
int conf_set_base_position(const conf_base_position *pos);
// The copy of the base position kept by the two accessors above.
const conf_base_position *conf_base_position_mem();
int conf_get_angle_mask(int32_t *mask);
int conf_set_angle_mask(int32_t mask);
int conf_get_pdop_mask(int32_t *mask);
int conf_set_pdop_mask(int32_t mask);
int conf_get_difference_data_id(uint32_t *code); // 1 "" .. 10 novatelx
int conf_set_difference_data_id(uint32_t code);
int conf_get_tord(double *tord);
int conf_set_tord(double tord);
// GPS, GLONASS, BEIDOU, SBAS, GALILEO, GPSL2C, E5AB.
int conf_get_satellite_able(int32_t able[CONF_SATELLITE_ITEMS]);
int conf_set_satellite_able(const int32_t able[CONF_SATELLITE_ITEMS]);
// GPS 1-4, SBAS 1-2, GLONASS 1-4, GALILEO 1-4, BDS 1-2, QZSS 1-4.
int conf_get_signal_tracking_status(uint8_t flags[CONF_SIGNAL_TRACK_FLAGS]);
int conf_set_signal_tracking_status(const uint8_t flags[CONF_SIGNAL_TRACK_FLAGS]);
int conf_add_recent_position(double b, double l, double h);
int conf_modify_recent_position_by_index(uint32_t index, double b, double l, double h);
int conf_del_recent_position_by_index(uint32_t index);
int conf_set_recent_position(const double *b, const double *l, const double *h, uint32_t count);
// Arrays of CONF_RECENT_POSITION_MAX.
int conf_get_recent_position(double *b, double *l, double *h, uint32_t *count);
int conf_set_last_position(double b, double l, double h);
int conf_get_last_position(double *b, double *l, double *h);
int conf_get_vtppp_range(int32_t *range);
int conf_set_vtppp_range(int32_t range);
int conf_get_vtppp_enable(uint32_t *on);
int conf_set_vtppp_enable(uint32_t on);
int conf_get_1pps_stat(uint32_t *on);
int conf_set_1pps_ctrl(uint32_t on);
// Work mode code 1 ROVER_CORS .. 11 OTHER.
int conf_get_new_work_mode(uint32_t *h_datalink, uint32_t *s_datalink, uint32_t *work_mode);
int conf_set_new_work_mode(uint32_t h_datalink, uint32_t s_datalink, uint32_t work_mode);

// --- mng ---------------------------------------------------------------------------
// USB role: conf/conf_usb.h

// --- cgi ---------------------------------------------------------------------------
int conf_get_siganl_to_noise_ratio_enable(uint32_t flags[CONF_SNR_FLAGS]); // L1, L2, L5
int conf_set_siganl_to_noise_ratio_enable(const uint32_t flags[CONF_SNR_FLAGS]);
// GPS, SBAS, GLONASS, BDS, GALLIEO.
int conf_get_satellite_type_enable(uint32_t flags[CONF_SATELLITE_TYPE_FLAGS]);
int conf_set_satellite_type_enable(const uint32_t flags[CONF_SATELLITE_TYPE_FLAGS]);
int conf_get_oem_config_to_cgi(char *velta_protocol_show, size_t len1, char *rec_type, size_t len2);
int conf_set_oem_config_to_cgi(const char *velta_protocol_show, size_t len1, const char *rec_type, size_t len2);
