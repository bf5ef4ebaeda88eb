/*
 * Defines the field layouts that describe each packed answer and record struct to the request
 * engine, one REQ_LAYOUT per struct. Each layout lists the struct's members with REQ_F, and
 * REQ_SUB embeds the layout of a nested struct member. Family rows point at these layouts through
 * answer_layout. A row made by query() keeps a scalar accessor's own layout only when its size
 * equals the answer length. Layouts used only inside others (the channel entry, the record stream,
 * the sub-records, the firewall parts) are not declared in the header, so each must be defined
 * above the layouts that embed it.
 */
#include "cmd_parsers/req_layouts.h"

#include "action/gnss_data_query.h"
#include "action/radio_addtion.h"
#include "cmd_parsers/cgi/cgi_payloads.h"
#include "cmd_parsers/dev/dev_payloads.h"
#include "cmd_parsers/dsm/dsm_payloads.h"
#include "cmd_parsers/ui/ui_payloads.h"
#include "conf/conf_channel.h"
#include "conf/conf_record.h"
#include "conf/conf_records.h"
#include "sys/firewall_types.h"
#include "sys/sys_hw_info.h"

// clang-format off
// ---- configuration records
REQ_LAYOUT(kLayoutGprsAccount, conf_gprs_account, REQ_F(init_string), REQ_F(dial_string), REQ_F(account),
           REQ_F(password), REQ_F(apn), REQ_F(csd_num), REQ_F(csd_enable), REQ_F(csd_base));
// The base-position record. The panel answers this struct as it is, with the last found position
// put in when an automatic base has no coordinates yet.
REQ_LAYOUT(kLayoutBasePosition, conf_base_position, REQ_F(base_mode), REQ_F(b), REQ_F(l), REQ_F(h));
// Not declared in the header and only embedded: the web, device-stream and panel record-parameter
// layouts below nest it, so it has to stay above them.
REQ_LAYOUT(kLayoutRecordStream, conf_record_stream, REQ_F(recordId), REQ_F(ftpPushChannel), REQ_F(recordMethod),
           REQ_F(reserved), REQ_F(autoOpen), REQ_F(timerDayOpen), REQ_F(timerOpen), REQ_F(startTimeYear),
           REQ_F(startTimeMonth), REQ_F(startTimeDay), REQ_F(startTimeHour), REQ_F(startTimeMin),
           REQ_F(recordTimeLen), REQ_F(memSize), REQ_F(rolling), REQ_F(storeInternal), REQ_F(single),
           REQ_F(clocksharp), REQ_F(dataFrequence), REQ_F(recordVTN), REQ_F(recordVTM), REQ_F(recordVRC),
           REQ_F(recordBinex), REQ_F(recordRinex), REQ_F(recordRinexD), REQ_F(recordHigh), REQ_F(rinex_version),
           REQ_F(recordName), REQ_F(markerName), REQ_F(obsName), REQ_F(agencyName));
REQ_LAYOUT(kLayoutFtpServer, conf_ftp_server, REQ_F(Index), REQ_F(Description), REQ_F(IP), REQ_F(Port),
           REQ_F(Directory), REQ_F(UserName), REQ_F(UserPasswd), REQ_F(LocalDir));
REQ_LAYOUT(kLayoutMailAccount, conf_mail_account, REQ_F(name), REQ_F(password), REQ_F(server));
REQ_LAYOUT(kLayoutCloudPara, conf_cloud_para, REQ_F(domain), REQ_F(name), REQ_F(password));
REQ_LAYOUT(kLayoutCloudServicePara, conf_cloud_service_para, REQ_F(domain), REQ_F(port), REQ_F(user_name),
           REQ_F(user_passwd), REQ_F(mode), REQ_F(mode_interval), REQ_F(auto_open), REQ_F(anti_theft_passwd),
           REQ_F(upload_position), REQ_F(remote_control), REQ_F(anti_theft_open));
REQ_LAYOUT(kLayoutBuzzerControl, conf_buzzer_control, REQ_F(buzzer_state), REQ_F(buzzer_recording), REQ_F(reserved));
// One channel entry, not exported; it exists only to describe the entries of the no-limit channel
// list on the next line.
REQ_LAYOUT(kLayoutChannelFrq, conf_channel_frq, REQ_F(frq), REQ_F(type));
// count comes before the entries, which are described by kLayoutChannelFrq rather than listed
// member by member.
REQ_LAYOUT(kLayoutChannelListNoLimit, conf_channel_list_no_limit, REQ_F(count), REQ_SUB(entry, kLayoutChannelFrq));
REQ_LAYOUT(kLayoutHwInfo, sys_hw_info, REQ_F(serial), REQ_F(hw_code), REQ_F(board), REQ_F(radio), REQ_F(modem),
           REQ_F(platform), REQ_F(nic_num));
REQ_LAYOUT(kLayoutRadioCallsign, radio_callsign, REQ_F(enable), REQ_F(interval), REQ_F(message));
// Nests kLayoutRadioCallsign, which the header also exports on its own, so the callsign has one
// description whether it is answered alone or inside the radio additions.
REQ_LAYOUT(kLayoutRadioAddtion, radio_addtion, REQ_F(sensitivity), REQ_F(fec), REQ_SUB(callsign, kLayoutRadioCallsign));
REQ_LAYOUT(kLayoutGnssDataAnswer, gnss_data_answer, REQ_F(status), REQ_F(dat_id), REQ_F(sample));

// ---- web family
REQ_LAYOUT(kLayoutCgiWifiAp, cgi_wifi_ap, REQ_F(ssid), REQ_F(password_type), REQ_F(password), REQ_F(enable));
REQ_LAYOUT(kLayoutCgiBtPin, cgi_bt_pin, REQ_F(pin));
REQ_LAYOUT(kLayoutCgiIndexedU32, cgi_indexed_u32, REQ_F(index), REQ_F(value));
// The link-IP shape recurs in the device-stream and panel families with the same members. Each
// family has its own struct, so there are three separate layouts.
REQ_LAYOUT(kLayoutCgiLinkIp, cgi_link_ip, REQ_F(link), REQ_F(ip), REQ_F(port), REQ_F(is_host), REQ_F(host));
REQ_LAYOUT(kLayoutCgiLinkSource, cgi_link_source, REQ_F(link), REQ_F(source));
REQ_LAYOUT(kLayoutCgiLinkAccount, cgi_link_account, REQ_F(link), REQ_F(name), REQ_F(password));
REQ_LAYOUT(kLayoutCgiNetserver, cgi_netserver, REQ_F(id), REQ_F(auto_open), REQ_F(type), REQ_F(port), REQ_F(name),
           REQ_F(password), REQ_F(source), REQ_F(reserved));
// The web record parameters put the stream id before the embedded stream record.
REQ_LAYOUT(kLayoutCgiRecordPara, cgi_record_para, REQ_F(id), REQ_SUB(stream, kLayoutRecordStream));
REQ_LAYOUT(kLayoutCgiEthIp, cgi_eth_ip, REQ_F(ip), REQ_F(gateway), REQ_F(mask), REQ_F(dns), REQ_F(auto_ip));
REQ_LAYOUT(kLayoutCgiPortSub, cgi_port_sub, REQ_F(io_id), REQ_F(dat_id), REQ_F(frq), REQ_F(param));
REQ_LAYOUT(kLayoutCgiMailAlertAddr, cgi_mail_alert_addr, REQ_F(addr));
REQ_LAYOUT(kLayoutCgiFtpEncrypt, cgi_ftp_encrypt, REQ_F(name), REQ_F(password));
REQ_LAYOUT(kLayoutCgiFileBaseInfo, cgi_file_base_info, REQ_F(base_name), REQ_F(base_num));
REQ_LAYOUT(kLayoutCgiAntennaInfo, cgi_antenna_info, REQ_F(type_index), REQ_F(method), REQ_F(height), REQ_F(name),
           REQ_F(num), REQ_F(factory), REQ_F(reserved));
REQ_LAYOUT(kLayoutCgiOemConfig, cgi_oem_config, REQ_F(manufacturer), REQ_F(ant_type), REQ_F(radio_protocol),
           REQ_F(rec_type));
REQ_LAYOUT(kLayoutCgiSystemTime, cgi_system_time, REQ_F(year), REQ_F(month), REQ_F(day), REQ_F(hour), REQ_F(minute),
           REQ_F(second));
REQ_LAYOUT(kLayoutCgiRunTime, cgi_run_time, REQ_F(hours), REQ_F(minutes), REQ_F(seconds));
// Same members as the panel's disk info; the two structs stay distinct, so each keeps its own
// layout.
REQ_LAYOUT(kLayoutCgiDiskInfo, cgi_disk_info, REQ_F(total_mb), REQ_F(avail_mb), REQ_F(used_mb), REQ_F(usb_total_mb),
           REQ_F(usb_avail_mb));
REQ_LAYOUT(kLayoutCgiLogFile, cgi_log_file, REQ_F(path), REQ_F(size));
REQ_LAYOUT(kLayoutCgiPushLog, cgi_push_log, REQ_F(file_size), REQ_F(text_len), REQ_F(text));
REQ_LAYOUT(kLayoutCgiPath, cgi_path, REQ_F(path));

// ---- device-stream family
REQ_LAYOUT(kLayoutDsmWifiApPara, dsm_wifi_ap_para, REQ_F(ssid), REQ_F(password_type), REQ_F(password),
           REQ_F(reserved));
REQ_LAYOUT(kLayoutDsmLinkWord, dsm_link_word, REQ_F(link), REQ_F(value));
REQ_LAYOUT(kLayoutDsmLinkIpAddr, dsm_link_ip_addr, REQ_F(link), REQ_F(ip), REQ_F(port), REQ_F(is_host), REQ_F(host));
REQ_LAYOUT(kLayoutDsmLinkDataSource, dsm_link_data_source, REQ_F(link), REQ_F(source));
REQ_LAYOUT(kLayoutDsmLinkAccount, dsm_link_account, REQ_F(link), REQ_F(name), REQ_F(password));
// Unlike the web and panel variants, the device-stream record parameters carry angle_mask after
// the embedded stream.
REQ_LAYOUT(kLayoutDsmRecordPara, dsm_record_para, REQ_F(id), REQ_SUB(stream, kLayoutRecordStream), REQ_F(angle_mask));
REQ_LAYOUT(kLayoutDsmIndexWord, dsm_index_word, REQ_F(index), REQ_F(value));
REQ_LAYOUT(kLayoutDsmSubRecord, dsm_sub_record, REQ_F(io_id), REQ_F(dat_id), REQ_F(frq), REQ_F(param));
// A counted list whose entries use kLayoutDsmSubRecord, defined on the line before.
REQ_LAYOUT(kLayoutDsmDataFeature, dsm_data_feature, REQ_F(count), REQ_SUB(entry, kLayoutDsmSubRecord));

// ---- panel family
REQ_LAYOUT(kLayoutUiEthIp, ui_eth_ip, REQ_F(ip), REQ_F(gateway), REQ_F(mask), REQ_F(dns), REQ_F(reserved));
REQ_LAYOUT(kLayoutUiDiskInfo, ui_disk_info, REQ_F(total_mb), REQ_F(avail_mb), REQ_F(used_mb), REQ_F(usb_total_mb),
           REQ_F(usb_avail_mb));
// ui_read_marker_info fills this from record stream 1: the marker name, and the record height as
// the antenna height.
REQ_LAYOUT(kLayoutUiMarkerInfo, ui_marker_info, REQ_F(marker_name), REQ_F(antenna_height), REQ_F(reserved));
REQ_LAYOUT(kLayoutUiRadioChannel, ui_radio_channel, REQ_F(channel), REQ_F(frequency));
// Here stream is the number taken from the request and para is the stored record.
// ui_get_record_para answers all zeros when that record cannot be read.
REQ_LAYOUT(kLayoutUiRecordPara, ui_record_para, REQ_F(stream), REQ_SUB(para, kLayoutRecordStream));
// The panel's request and answer share this struct: ui_get_sub_gnss_data echoes io, dat_id and
// param and replaces only frq.
REQ_LAYOUT(kLayoutUiSubInfo, ui_sub_info, REQ_F(io), REQ_F(dat_id), REQ_F(frq), REQ_F(param));
REQ_LAYOUT(kLayoutUiLinkSource, ui_link_source, REQ_F(link), REQ_F(source));
REQ_LAYOUT(kLayoutUiLinkIp, ui_link_ip, REQ_F(link), REQ_F(ip), REQ_F(port), REQ_F(is_host), REQ_F(host));
// Also decoded by the panel's auto-open write, whose type member then carries the on or off flag.
REQ_LAYOUT(kLayoutUiLinkServerType, ui_link_server_type, REQ_F(link), REQ_F(type));
// rec_type comes from the OEM customer information and stays empty when that cannot be read.
REQ_LAYOUT(kLayoutUiLanguageInfo, ui_language_info, REQ_F(language), REQ_F(show_time), REQ_F(rec_type));

// ---- shared device set
REQ_LAYOUT(kLayoutDevSubRecord, dev_sub_record, REQ_F(io_id), REQ_F(dat_id), REQ_F(frq), REQ_F(param));
// Same counted shape as the device-stream data feature, over kLayoutDevSubRecord.
REQ_LAYOUT(kLayoutDevIoDataConfigList, dev_io_data_config_list, REQ_F(count), REQ_SUB(entry, kLayoutDevSubRecord));
REQ_LAYOUT(kLayoutDevNetrtkPara, dev_netrtk_para, REQ_F(type), REQ_F(ip), REQ_F(port), REQ_F(is_host), REQ_F(host),
           REQ_F(source), REQ_F(name), REQ_F(password));
REQ_LAYOUT(kLayoutDevRecentPositions, dev_recent_positions, REQ_F(count), REQ_F(tord), REQ_F(last_b), REQ_F(last_l),
           REQ_F(last_h), REQ_F(b), REQ_F(l), REQ_F(h), REQ_F(reserved));
REQ_LAYOUT(kLayoutDevVtpppRange, dev_vtppp_range, REQ_F(enable), REQ_F(range));
REQ_LAYOUT(kLayoutDevSubGnssDataList, dev_sub_gnss_data_list, REQ_F(io_id), REQ_F(frq));
REQ_LAYOUT(kLayoutFwServicePort, fw_service_port, REQ_F(telnet_enable), REQ_F(ssh_enable), REQ_F(ftp_enable),
           REQ_F(http_enable), REQ_F(https_enable));
REQ_LAYOUT(kLayoutFwAntiAttack, fw_anti_attack, REQ_F(firewall_level), REQ_F(attack_protect));
REQ_LAYOUT(kLayoutFwMacEntry, fw_mac_entry, REQ_F(enable), REQ_F(mac));
// mode is followed by the entries, each described by kLayoutFwMacEntry; the port filter below has
// the same shape.
REQ_LAYOUT(kLayoutFwMacFilter, fw_mac_filter, REQ_F(mode), REQ_SUB(entries, kLayoutFwMacEntry));
REQ_LAYOUT(kLayoutFwPortEntry, fw_port_entry, REQ_F(start_port), REQ_F(end_port), REQ_F(enable), REQ_F(protocol),
           REQ_F(ip));
REQ_LAYOUT(kLayoutFwPortFilter, fw_port_filter, REQ_F(mode), REQ_SUB(entries, kLayoutFwPortEntry));
// The whole firewall setting is made only of sub-layouts. None of the four is declared in the
// header, so each must stay above this line.
REQ_LAYOUT(kLayoutFwPara, fw_para, REQ_SUB(service_port, kLayoutFwServicePort), REQ_SUB(anti_attack, kLayoutFwAntiAttack),
           REQ_SUB(mac_filter, kLayoutFwMacFilter), REQ_SUB(port_filter, kLayoutFwPortFilter));
// The firewall answer: the nested firewall setting followed by a tail member.
REQ_LAYOUT(kLayoutDevFirewallGet, dev_firewall_get, REQ_SUB(para, kLayoutFwPara), REQ_F(tail));
// clang-format on
